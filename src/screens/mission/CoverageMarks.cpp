#include "CoverageMarks.h"

#include <QPainter>
#include <QTransform>

CoverageMarks::CoverageMarks(QQuickItem *parent) : PaintedMapMarks(parent) {}

void CoverageMarks::setCoverage(CoverageCheckModel *coverage)
{
    if (m_coverage == coverage)
        return;
    if (m_coverage)
        m_coverage->disconnect(this);
    m_coverage = coverage;
    if (coverage)
        connect(coverage, &CoverageCheckModel::changed, this, &CoverageMarks::refresh);
    Q_EMIT coverageChanged();
    refresh();
}

void CoverageMarks::paint(QPainter *painter)
{
    if (!hasMarks() || !m_coverage->result())
        return;
    const QImage &image = m_coverage->image();
    const auto &corners = m_coverage->result()->map.corners;
    QPolygonF to;
    for (const zeltrin::Coordinate &c : corners)
        to << pointOf(c.latitude, c.longitude);
    const QPolygonF from{QPointF(0, 0), QPointF(image.width(), 0), QPointF(image.width(), image.height()),
                         QPointF(0, image.height())}; // four corners, as quadToQuad wants
    QTransform t;
    if (!QTransform::quadToQuad(from, to, t))
        return;
    painter->setTransform(t, true);
    painter->drawImage(QPointF(0, 0), image);
}
