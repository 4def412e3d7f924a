#pragma once

#include "ElevationSource.h"
#include "SurveySettings.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

// Whether a flown survey saw its area as planned, from the photos the aircraft reported. Each
// photo's footprint is laid on the elevation model from where the camera really was; the area
// is cut into cells, and a cell counts as covered when about as many photos saw it as the plan's
// own photos would have: one photo fewer per photo line over it is allowed, for the few metres a
// real flight is off its plan. What falls short, in patches wider than a photo spacing, is a hole.
namespace zeltrin::survey {

// A photo as the aircraft reported it. A value it did not give is NaN.
struct CoveragePhoto {
    Coordinate position;
    double height = std::numeric_limits<double>::quiet_NaN();      // m above the take-off point
    double heading = std::numeric_limits<double>::quiet_NaN();     // ° clockwise from north
    double gimbalPitch = std::numeric_limits<double>::quiet_NaN(); // °: -90 straight down
};

struct CoverageInput {
    SurveySettings spec; // the area, camera and overlaps the photos were planned with
    QList<CoveragePhoto> photos;
    // The ground at the take-off point, m above sea level: with it and `ground`, footprints lie
    // on the ground under each photo. Without, each photo's height is taken over flat ground.
    std::optional<double> takeOffAltitude;
    const ElevationSource *ground = nullptr;
};

enum class CoverageCell : std::uint8_t {
    Outside, // not in the area
    Hole,    // part of a hole
    Thin,    // seen by fewer photos than planned, in a strip too narrow to be a hole
    Covered, // at the planned overlap
};

// The cells, on the survey's local plane about the area's centre: `columns` × `rows` squares of
// `cellSize` metres, row by row from the north-west corner.
struct CoverageMap {
    int columns = 0;
    int rows = 0;
    double cellSize = 0.0;
    std::array<Coordinate, 4> corners{}; // north-west, north-east, south-east, south-west
    std::vector<CoverageCell> cells;
};

struct CoverageHole {
    QList<Coordinate> outline; // corners in order, the first not repeated
    double area = 0.0;         // m²
};

struct CoverageResult {
    QString error; // why nothing was checked; empty when checked
    double area = 0.0;
    double coveredShare = 0.0; // of the area at the planned overlap, 0 to 1 (thin strips fall short)
    QList<CoverageHole> holes; // largest first
    int photosUsed = 0;        // pointing down, with a position and heading
    int photosNotDown = 0;     // the camera not within 15° of straight down: left out
    int photosFlatGround = 0;  // laid on flat ground at their height: the ground was unknown
    CoverageMap map;
    bool ok() const { return error.isEmpty(); }
};

CoverageResult checkCoverage(const CoverageInput &input);

// "Re-fly Gaps": a survey of each hole, with the area's camera, height (so its ground
// resolution), overlaps and line angle.
QList<SurveySettings> gapSurveys(const SurveySettings &spec, const CoverageResult &result);

} // namespace zeltrin::survey
