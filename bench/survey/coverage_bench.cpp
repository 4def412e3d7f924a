// Coverage check benchmark: the photos of a survey of about 1,000 photos, as an aircraft reports
// them (a few metres off their marks, twenty lost in a row), laid on rolling ground and checked
// against the plan. Prints a Markdown table of median and 95th percentile, wall and thread CPU.
// Usage: coverage-bench [repeats]
#include "CommandLine.h"
#include "CoverageCheck.h"
#include "LocalPlane.h"
#include "SurveyFlight.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

using namespace zeltrin;
using namespace zeltrin::survey;

namespace {

const Coordinate kCentre{43.0, -84.0};

// Hills 20 m high, 400 m from crest to crest, on ground 250 m above sea level.
struct Rolling : ElevationSource {
    LocalPlane plane{kCentre};
    std::optional<double> heightAt(double latitude, double longitude) const override
    {
        const PlanePoint p = plane.toPlane({latitude, longitude});
        return 260
            + 10 * std::sin(p.east / 400 * 2 * std::numbers::pi) * std::cos(p.north / 400 * 2 * std::numbers::pi);
    }
};

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double percentile(std::vector<double> v, int pct)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * size_t(pct) / 100)];
}

} // namespace

int main(int argc, char **argv)
{
    cli::CommandLine cli(argc, argv,
                         QStringLiteral("The coverage check of a 1,000-photo survey (prints a Markdown table)."));
    cli.parser().addPositionalArgument(QStringLiteral("repeats"),
                                       QStringLiteral("Checks timed (at least 5, default 30)."),
                                       QStringLiteral("[repeats]"));
    cli.parseOrExit(1);
    const int repeats = std::max(5,
                                 cli.wholeNumber(QStringLiteral("repeats"), cli.positional(0, QStringLiteral("30"))));

    // A square at 60 m, grown until it takes about 1,000 photos.
    SurveySettings spec;
    spec.camera = *builtInCameraProfile(QStringLiteral("1-inch 20 MP"));
    spec.height = 60;
    const LocalPlane plane(kCentre);
    SurveyFlight planned;
    for (double side = 200; planned.photos.size() < 1000; side += 10) {
        spec.polygon = {plane.toGeo({-side / 2, -side / 2}), plane.toGeo({side / 2, -side / 2}),
                        plane.toGeo({side / 2, side / 2}), plane.toGeo({-side / 2, side / 2})};
        planned = planSurvey(spec);
    }
    const Rolling ground;
    QRandomGenerator rng(1);
    QList<CoveragePhoto> photos;
    for (qsizetype i = 0; i < planned.photos.size(); ++i) {
        if (i >= 500 && i < 520)
            continue;
        const SurveyPhoto &s = planned.photos[i];
        PlanePoint p = plane.toPlane(s.centre);
        p.east += rng.generateDouble() * 4 - 2;
        p.north += rng.generateDouble() * 4 - 2;
        const double under = *ground.heightAt(s.centre.latitude, s.centre.longitude);
        photos.append({plane.toGeo(p), under + 60 - 250, s.heading, -90});
    }
    const CoverageInput input{spec, photos, 250.0, &ground};
    std::vector<double> wall, cpu;
    CoverageResult r;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        const double c0 = threadCpuMs();
        r = checkCoverage(input);
        cpu.push_back(threadCpuMs() - c0);
        wall.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    if (!r.ok()) {
        std::fprintf(stderr, "not checked: %s\n", qPrintable(r.error));
        return 1;
    }
    std::printf("| Photos | Cells | Holes | Covered | Median ms | p95 ms | CPU median ms | CPU p95 ms |\n"
                "|---|---|---|---|---|---|---|---|\n");
    std::printf("| %d | %d × %d | %d | %.1f %% | %.1f | %.1f | %.1f | %.1f |\n", r.photosUsed, r.map.columns,
                r.map.rows, int(r.holes.size()), r.coveredShare * 100, percentile(wall, 50), percentile(wall, 95),
                percentile(cpu, 50), percentile(cpu, 95));
    return 0;
}
