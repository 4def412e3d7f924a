#include "CoverageCheckModel.h"

#include "FlightPlanModel.h"
#include "FlightStore.h"
#include "MissionBreakpoint.h"
#include "NumberFormat.h"
#include "Palette.h"
#include "SurveyMission.h"

#include <cmath>

using namespace zeltrin::survey;

CoverageCheckModel::CoverageCheckModel(FlightPlanModel *plan) : QObject(plan), m_plan(plan)
{
    // A new plan is not what was checked.
    connect(plan, &FlightPlanModel::surveyChanged, this, [this] {
        if (m_shown && (!m_plan->survey() || m_plan->survey()->spec != m_spec))
            close();
    });
}

QString CoverageCheckModel::shareText() const
{
    if (!checked())
        return {};
    // Never rounded up to a whole area that has a hole.
    return zeltrin::format("%.1f %%", std::floor(m_result->coveredShare * 1000.0) / 10.0);
}

QString CoverageCheckModel::holesText() const
{
    if (!checked())
        return {};
    const qsizetype n = m_result->holes.size();
    if (n == 0)
        return QStringLiteral("No holes");
    double area = 0;
    for (const CoverageHole &h : m_result->holes)
        area += h.area;
    const QString size = area < 1000 ? zeltrin::format("%.0f m²", area) : zeltrin::format("%.2f ha", area / 10000.0);
    return n == 1 ? QStringLiteral("1 hole · %1").arg(size) : QStringLiteral("%1 holes · %2").arg(n).arg(size);
}

void CoverageCheckModel::check()
{
    const auto refuse = [this](const QString &why) {
        const bool was = checked();
        m_result.reset();
        m_image = {};
        m_error = why;
        m_shown = true;
        Q_EMIT changed();
        if (was)
            Q_EMIT checkedChanged();
    };
    if (!m_plan->survey())
        return refuse(QStringLiteral("Plan a survey to check its coverage."));
    FlightStore *store = m_plan->multiBattery() ? m_plan->multiBattery()->store() : nullptr;
    if (!store || !store->isOpen())
        return refuse(QStringLiteral("The logbook cannot be read."));
    QList<QUuid> flights = store->missionFlights(missionHash(m_plan->aircraftMission()));
    const bool ofMission = !flights.isEmpty();
    if (!ofMission)
        for (const zeltrin::FlightRecord &f : store->flights(0, 1))
            flights.append(f.log.id);
    const ElevationSource *ground = m_plan->ground();
    QList<CoveragePhoto> photos;
    std::optional<double> base; // the first flight's take-off ground: every height is put over it
    bool groundKnown = ground != nullptr;
    for (const QUuid &id : flights) {
        const std::optional<zeltrin::FlightRecord> f = store->flight(id);
        const std::optional<double> takeOff = f && ground ? ground->heightAt(f->takeoffLatitude, f->takeoffLongitude)
                                                          : std::nullopt;
        groundKnown = groundKnown && takeOff;
        if (takeOff && !base)
            base = takeOff;
        const double lift = takeOff && base ? *takeOff - *base : 0.0;
        for (const zeltrin::PhotoRecord &p : store->photos(id))
            photos.append({{p.latitude, p.longitude}, p.height + lift, p.heading, p.gimbalPitch});
    }
    if (photos.isEmpty())
        return refuse(QStringLiteral("No photos of this survey are in the logbook."));
    const QString source = !ofMission ? zeltrin::format("From %d photos of the last flight", int(photos.size()))
        : flights.size() == 1
        ? zeltrin::format("From %d photos of 1 flight of this mission", int(photos.size()))
        : zeltrin::format("From %d photos of %d flights of this mission", int(photos.size()), int(flights.size()));
    checkPhotos(photos, groundKnown ? base : std::nullopt, source);
}

void CoverageCheckModel::checkPhotos(const QList<CoveragePhoto> &photos, std::optional<double> takeOffAltitude,
                                     const QString &source)
{
    if (!m_plan->survey())
        return;
    m_spec = m_plan->survey()->spec;
    show(checkCoverage({m_spec, photos, takeOffAltitude, takeOffAltitude ? m_plan->ground() : nullptr}), source);
}

void CoverageCheckModel::show(CoverageResult result, const QString &source)
{
    m_error = result.error;
    m_source = source;
    if (result.ok() && result.photosFlatGround > 0)
        m_source += zeltrin::format(" · %d over unknown ground, taken as flat", result.photosFlatGround);
    m_image = {};
    if (result.ok()) {
        const zeltrin::Palette &p = zeltrin::palette();
        const auto tint = [](QColor c, double alpha) {
            c.setAlphaF(float(alpha));
            return c.rgba();
        };
        const QRgb colours[] = {0, tint(p.themeRed, 0.6), tint(p.themeGold, 0.4), tint(p.themeGreen, 0.3)};
        m_image = QImage(result.map.columns, result.map.rows, QImage::Format_ARGB32);
        for (int y = 0; y < result.map.rows; ++y) {
            auto *line = reinterpret_cast<QRgb *>(m_image.scanLine(y));
            for (int x = 0; x < result.map.columns; ++x)
                line[x] = colours[int(result.map.cells[size_t(y) * size_t(result.map.columns) + size_t(x)])];
        }
    }
    if (result.ok()) {
        m_bounds = {90, 180, -90, -180};
        for (const zeltrin::Coordinate &c : result.map.corners)
            m_bounds = {std::min(m_bounds[0], c.latitude), std::min(m_bounds[1], c.longitude),
                        std::max(m_bounds[2], c.latitude), std::max(m_bounds[3], c.longitude)};
    }
    const bool was = checked();
    m_result = std::move(result);
    m_shown = true;
    Q_EMIT changed();
    if (was || checked())
        Q_EMIT checkedChanged();
}

void CoverageCheckModel::close()
{
    if (!m_shown)
        return;
    const bool was = checked();
    m_shown = false;
    m_result.reset();
    m_image = {};
    m_error.clear();
    Q_EMIT changed();
    if (was)
        Q_EMIT checkedChanged();
}

void CoverageCheckModel::reflyGaps()
{
    if (!checked() || m_result->holes.isEmpty())
        return;
    QString error;
    zeltrin::MissionPlan plan = zeltrin::gapMissionPlan(gapSurveys(m_spec, *m_result), m_plan->missionSpeed(), &error);
    if (plan.waypoints.isEmpty()) {
        m_error = error;
        Q_EMIT changed();
        return;
    }
    if (m_plan->terrainFollowEnabled()) { // flown as the survey was: over the ground
        plan.altitudeReference = zeltrin::HeightReference::Ground;
        plan.terrainFollow = true;
    }
    close();
    m_plan->applyMissionPlan(plan);
}
