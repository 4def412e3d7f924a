#pragma once

#include "CoverageCheckModel.h"
#include "PaintedMapMarks.h"

#include <QPointer>

// The coverage check's cells over the map while its card shows: holes red, strips short of the
// overlap gold, the rest of the area green.
class CoverageMarks : public PaintedMapMarks
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CoverageCheckModel *coverage READ coverage WRITE setCoverage NOTIFY coverageChanged)
public:
    explicit CoverageMarks(QQuickItem *parent = nullptr);

    CoverageCheckModel *coverage() const { return m_coverage; }
    void setCoverage(CoverageCheckModel *coverage);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void coverageChanged();

private:
    bool hasMarks() const override { return m_coverage && m_coverage->shown() && !m_coverage->image().isNull(); }
    QPointer<CoverageCheckModel> m_coverage;
};
