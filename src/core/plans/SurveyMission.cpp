#include "SurveyMission.h"

#include "LocalPlane.h"

#include <ogr_api.h>

#include <cmath>
#include <numbers>

namespace zeltrin {

bool addSurveyCameraActions(DJIWaypointMission &mission, const MissionPlan::Survey &survey)
{
    const std::optional<survey::ImageGeometry> image = survey::imageGeometry(survey.spec);
    if (!image || !(image->triggerDistance > 0) || !std::isfinite(image->triggerDistance)
        || mission.waypoints.isEmpty())
        return false;
    qsizetype after = -1; // runs follow each other without sharing a waypoint
    for (const survey::PhotoRun &run : survey.photoRuns) {
        if (run.first <= after || run.last < run.first || run.last >= mission.waypoints.size())
            return false;
        after = run.last;
    }
    // Down first, so the first run's photos look at the ground.
    mission.waypoints.front().actions.prepend(DJISetGimbalPitch{-90.0});
    for (const survey::PhotoRun &run : survey.photoRuns) {
        mission.waypoints[run.first].actions.append(DJIStartDistancePhotos{image->triggerDistance});
        mission.waypoints[run.last].actions.append(DJIStopDistancePhotos{});
    }
    return true;
}

DJIWaypointMission surveyAircraftMission(const survey::SurveySettings &spec, const survey::SurveyFlight &flight,
                                         double speed)
{
    DJIWaypointMission mission;
    mission.speed = speed;
    if (!flight.ok())
        return mission;
    mission.waypoints.reserve(flight.waypoints.size());
    for (const survey::SurveyWaypoint &w : flight.waypoints) {
        DJIWaypoint d;
        d.latitude = w.position.latitude;
        d.longitude = w.position.longitude;
        d.height = flight.figures.image.height;
        d.heightReference = DJIHeightReference::aboveTakeOff;
        mission.waypoints.append(d);
    }
    addSurveyCameraActions(mission, MissionPlan::Survey{spec, flight.runs});
    return mission;
}

namespace {

// The convex outline round every gap, worked on the gaps' own plane.
QList<Coordinate> outlineRound(const QList<survey::SurveySettings> &gaps)
{
    QList<Coordinate> all;
    for (const survey::SurveySettings &g : gaps)
        all += g.polygon;
    if (gaps.size() == 1)
        return all;
    const survey::LocalPlane plane(survey::centreOf(std::span(all.constData(), size_t(all.size()))));
    OGRGeometryH points = OGR_G_CreateGeometry(wkbMultiPoint);
    for (const Coordinate &c : all) {
        const survey::PlanePoint p = plane.toPlane(c);
        OGRGeometryH point = OGR_G_CreateGeometry(wkbPoint);
        OGR_G_SetPoint_2D(point, 0, p.east, p.north);
        OGR_G_AddGeometryDirectly(points, point);
    }
    OGRGeometryH hull = OGR_G_ConvexHull(points);
    OGR_G_DestroyGeometry(points);
    OGRGeometryH ring = hull ? OGR_G_GetGeometryRef(hull, 0) : nullptr;
    QList<Coordinate> out;
    for (int k = 0; ring && k + 1 < OGR_G_GetPointCount(ring); ++k)
        out.append(plane.toGeo({OGR_G_GetX(ring, k), OGR_G_GetY(ring, k)}));
    if (hull)
        OGR_G_DestroyGeometry(hull);
    return out.size() >= 3 ? out : all;
}

double distanceSquared(Coordinate a, Coordinate b)
{
    const double dx = (a.longitude - b.longitude) * std::cos(a.latitude * std::numbers::pi / 180.0),
                 dy = a.latitude - b.latitude;
    return dx * dx + dy * dy;
}

} // namespace

MissionPlan gapMissionPlan(const QList<survey::SurveySettings> &gaps, double speed, QString *error)
{
    QList<survey::SurveyFlight> flights;
    QString why;
    for (const survey::SurveySettings &g : gaps) {
        survey::SurveyFlight f = survey::planSurvey(g);
        if (f.ok() && !f.waypoints.isEmpty())
            flights.append(std::move(f));
        else if (why.isEmpty())
            why = f.error;
    }
    if (flights.isEmpty()) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("There are no gaps to fly.") : why;
        return {};
    }
    MissionPlan plan = surveyMissionPlan(gaps.front(), flights.front(), speed);
    flights.removeFirst();
    while (!flights.isEmpty()) {
        const Coordinate at = plan.waypoints.back();
        const auto next = std::min_element(flights.begin(), flights.end(), [&](const auto &a, const auto &b) {
            return distanceSquared(at, a.waypoints.front().position)
                < distanceSquared(at, b.waypoints.front().position);
        });
        const qsizetype offset = plan.waypoints.size();
        for (const survey::SurveyWaypoint &w : next->waypoints)
            plan.waypoints.append(w.position);
        for (const survey::PhotoRun &run : next->runs)
            plan.survey->photoRuns.append({run.first + offset, run.last + offset});
        flights.erase(next);
    }
    plan.survey->spec.polygon = outlineRound(gaps);
    return plan;
}

} // namespace zeltrin
