#pragma once

#include "CoverageCheck.h"

#include <QImage>
#include <QObject>
#include <QQmlEngine>

class FlightPlanModel;

// The coverage check of the survey in the planner, from the photos the logbook kept of it: every
// flight of the mission when they were flown from here, else the last flight. Shows the covered
// share and the holes, and "Re-fly Gaps" puts a mission over the holes in the planner.
class CoverageCheckModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The planner's own")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool checked READ checked NOTIFY checkedChanged)
    Q_PROPERTY(QString shareText READ shareText NOTIFY changed)
    Q_PROPERTY(QString holesText READ holesText NOTIFY changed)
    Q_PROPERTY(QString sourceText READ sourceText NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(int holeCount READ holeCount NOTIFY changed)
    // The cells' extent, in degrees, for the map to show them.
    Q_PROPERTY(double south READ south NOTIFY changed)
    Q_PROPERTY(double west READ west NOTIFY changed)
    Q_PROPERTY(double north READ north NOTIFY changed)
    Q_PROPERTY(double east READ east NOTIFY changed)
public:
    explicit CoverageCheckModel(FlightPlanModel *plan);

    bool shown() const { return m_shown; }
    bool checked() const { return m_result.has_value() && m_result->ok(); }
    QString shareText() const;
    QString holesText() const;
    QString sourceText() const { return m_source; }
    QString errorText() const { return m_error; }
    int holeCount() const { return checked() ? int(m_result->holes.size()) : 0; }
    double south() const { return m_bounds[0]; }
    double west() const { return m_bounds[1]; }
    double north() const { return m_bounds[2]; }
    double east() const { return m_bounds[3]; }
    const std::optional<zeltrin::survey::CoverageResult> &result() const { return m_result; }
    // The cells, a pixel each (row 0 north), coloured by what they are; null when unchecked.
    const QImage &image() const { return m_image; }

    // Checks the planner's survey against the photos kept of it, and shows the result.
    Q_INVOKABLE void check();
    // The same for photos given here (the tour, tests).
    void checkPhotos(const QList<zeltrin::survey::CoveragePhoto> &photos, std::optional<double> takeOffAltitude,
                     const QString &source);
    Q_INVOKABLE void close();
    // Puts a mission over the holes in the planner; the check closes.
    Q_INVOKABLE void reflyGaps();

Q_SIGNALS:
    void changed();
    // A result came, or went (after `changed`).
    void checkedChanged();

private:
    void show(zeltrin::survey::CoverageResult result, const QString &source);

    FlightPlanModel *m_plan;
    bool m_shown = false;
    std::optional<zeltrin::survey::CoverageResult> m_result;
    zeltrin::survey::SurveySettings m_spec;
    QImage m_image;
    std::array<double, 4> m_bounds{}; // south, west, north, east
    QString m_source;
    QString m_error;
};
