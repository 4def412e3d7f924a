#include "CoverageCheck.h"
#include "SurveyMission.h"
#include "SurveyShapes.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>

using namespace zeltrin::survey;
using namespace surveyshapes;

namespace {

// Ground 300 m above sea level with a 30 m high plateau, 120 m square, in the middle; or rising
// 10 % eastward from 300 m at the middle.
struct Ground : ElevationSource {
    LocalPlane plane{kOrigin};
    bool plateau = true;
    std::optional<double> heightAt(double latitude, double longitude) const override
    {
        const PlanePoint p = plane.toPlane({latitude, longitude});
        if (!plateau)
            return 300.0 + 0.1 * p.east;
        return std::abs(p.east) < 60 && std::abs(p.north) < 60 ? 330.0 : 300.0;
    }
};

SurveySettings field()
{
    SurveySettings s;
    s.polygon = rectangle(); // 410 × 300 m
    s.camera = *builtInCameraProfile(QStringLiteral("1-inch 20 MP"));
    s.height = 60;
    return s;
}

// The planned photos as the aircraft reports them, each off its place by up to `drift` metres
// and turned by up to a tenth of that in degrees.
QList<CoveragePhoto> flown(const QList<SurveyPhoto> &photos, double drift, double height = 60)
{
    QRandomGenerator rng(7);
    const LocalPlane plane(kOrigin);
    QList<CoveragePhoto> out;
    for (const SurveyPhoto &s : photos) {
        PlanePoint p = plane.toPlane(s.centre);
        p.east += (rng.generateDouble() * 2 - 1) * drift;
        p.north += (rng.generateDouble() * 2 - 1) * drift;
        out.append({plane.toGeo(p), height, s.heading + (rng.generateDouble() * 2 - 1) * drift / 10, -90});
    }
    return out;
}

Polygon shape(const QList<Coordinate> &corners)
{
    const LocalPlane plane(kOrigin);
    Polygon poly;
    for (const Coordinate &c : corners) {
        const PlanePoint p = plane.toPlane(c);
        poly.outer().push_back({p.east, p.north});
    }
    bg::correct(poly);
    return poly;
}

} // namespace

class TestCoverageCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Flown as planned, or with the drift and yaw of a real flight: no hole, every cell counted.
    void plannedFlightHasNoHole_data()
    {
        QTest::addColumn<double>("drift");
        QTest::newRow("on its marks") << 0.0;
        QTest::newRow("3 m off, 0.3° turned") << 3.0;
    }
    void plannedFlightHasNoHole()
    {
        QFETCH(double, drift);
        const SurveySettings s = field();
        const CoverageResult r = checkCoverage({s, flown(planSurvey(s).photos, drift)});
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.holes.size(), 0);
        // Drift leaves strips a little short of the overlap along the footprints' edges: thin, no hole.
        QVERIFY2(drift > 0 ? r.coveredShare > 0.99 : r.coveredShare == 1.0,
                 qPrintable(QString::number(r.coveredShare)));
        QVERIFY(std::abs(r.area - 410.0 * 300.0) < 0.02 * 410 * 300);
        QCOMPARE(r.photosUsed, planSurvey(s).photos.size());
    }

    // The camera failed for twelve photos of a line: one hole, in the ground those photos would
    // have seen and over the middle of the stretch; "Re-fly Gaps" plans a survey that closes it.
    void failedStretchIsAHoleAndReflyClosesIt()
    {
        const SurveySettings s = field();
        const QList<SurveyPhoto> planned = planSurvey(s).photos;
        QList<SurveyPhoto> kept;
        MultiPolygon missing;
        int middle = -1, line = planned[planned.size() / 2].run, seenOnLine = 0;
        for (const SurveyPhoto &p : planned) {
            const bool dropped = p.run == line && seenOnLine >= 4 && seenOnLine < 16;
            seenOnLine += p.run == line;
            if (!dropped) {
                kept.append(p);
                continue;
            }
            middle = seenOnLine == 10 ? int(&p - planned.data()) : middle;
            MultiPolygon grown;
            bg::union_(missing, shape(QList<Coordinate>(p.footprint.begin(), p.footprint.end())), grown);
            missing = grown;
        }
        QVERIFY(middle >= 0);
        const CoverageResult r = checkCoverage({s, flown(kept, 0)});
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.holes.size(), 1);
        const Polygon hole = shape(r.holes[0].outline);
        const PlanePoint centre = LocalPlane(kOrigin).toPlane(planned[middle].centre);
        QVERIFY(bg::within(Point(centre.east, centre.north), hole));
        // Outlined to within a cell of the missing footprints.
        MultiPolygon outside;
        bg::difference(hole, missing, outside);
        QVERIFY2(bg::area(outside) < 0.02 * bg::area(hole), qPrintable(QString::number(bg::area(outside))));
        QVERIFY(r.coveredShare < 1.0 && r.coveredShare > 0.8);

        QString error;
        const zeltrin::MissionPlan refly = zeltrin::gapMissionPlan(gapSurveys(s, r), 8, &error);
        QVERIFY2(!refly.waypoints.isEmpty(), qPrintable(error));
        QVERIFY(refly.survey && refly.survey->spec.height == s.height && refly.survey->spec.camera == s.camera);
        QList<SurveyPhoto> again = kept;
        for (const SurveySettings &gap : gapSurveys(s, r))
            again += planSurvey(gap).photos;
        const CoverageResult after = checkCoverage({s, flown(again, 0)});
        QCOMPARE(after.holes.size(), 0);
        QCOMPARE(after.coveredShare, 1.0);
    }

    // Flown 60 m over the take-off point across a 30 m plateau: over it the photos see half as
    // far, so the plateau is a hole (its outline within half a footprint of the cliff: a footprint
    // laid on the ground is a quadrilateral, and one across the cliff is cut short). Flown 60 m
    // over a slope, as terrain follow flies it, there is none. Without the ground, the photos lie
    // on flat ground and the plateau goes unseen.
    void groundUnderThePhotos_data()
    {
        QTest::addColumn<bool>("plateau");
        QTest::addColumn<bool>("followed");
        QTest::addColumn<bool>("groundKnown");
        QTest::addColumn<bool>("hole");
        QTest::newRow("fixed height over the plateau") << true << false << true << true;
        QTest::newRow("terrain followed up a slope") << false << true << true << false;
        QTest::newRow("ground unknown: flat") << true << false << false << false;
    }
    void groundUnderThePhotos()
    {
        QFETCH(bool, plateau);
        QFETCH(bool, followed);
        QFETCH(bool, groundKnown);
        QFETCH(bool, hole);
        const SurveySettings s = field();
        Ground ground;
        ground.plateau = plateau;
        QList<CoveragePhoto> photos = flown(planSurvey(s).photos, 0);
        for (CoveragePhoto &p : photos)
            p.height += followed ? *ground.heightAt(p.position.latitude, p.position.longitude) - 300 : 0;
        const CoverageResult r = checkCoverage({s, photos, 300.0, groundKnown ? &ground : nullptr});
        QCOMPARE(r.photosFlatGround, groundKnown ? 0 : photos.size());
        QCOMPARE(!r.holes.isEmpty(), hole);
        if (hole) {
            const Polygon near = shape(corners({{-90, -90}, {90, -90}, {90, 90}, {-90, 90}}));
            for (const CoverageHole &h : r.holes)
                QVERIFY(bg::within(shape(h.outline), near));
            QVERIFY(r.holes[0].area > 0.8 * 120 * 120);
        }
    }

    // Photos not looking down, without a heading or height, are left out; no photos, all holes.
    void photosThatCannotCount()
    {
        const SurveySettings s = field();
        QList<CoveragePhoto> photos = flown(planSurvey(s).photos, 0);
        photos[0].gimbalPitch = 0;
        photos[1].heading = std::nan("");
        photos[2].height = std::nan("");
        photos[3].gimbalPitch = std::nan(""); // unknown is taken as down
        const CoverageResult r = checkCoverage({s, photos});
        QCOMPARE(r.photosNotDown, 1);
        QCOMPARE(r.photosUsed, photos.size() - 3);
        const CoverageResult none = checkCoverage({s, {}});
        QCOMPARE(none.coveredShare, 0.0);
        QCOMPARE(none.holes.size(), 1);
        SurveySettings bad = s;
        bad.polygon.resize(2);
        QVERIFY(!checkCoverage({bad, photos}).ok());
    }
};

QTEST_GUILESS_MAIN(TestCoverageCheck)
#include "tst_coveragecheck.moc"
