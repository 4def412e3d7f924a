#include "CoverageCheck.h"

#include "LocalPlane.h"
#include "SurveyDrape.h"
#include "SurveyFlight.h"

#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal.h>
#include <gdal_alg.h>
#include <ogr_api.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>

// The cells are counted, opened and outlined by GDAL (rasterize, proximity, polygonize) rather
// than by hand: it is already here for elevation models and does each in one pass.
namespace zeltrin::survey {

namespace {

constexpr double kMaxCells = 1.0e6;   // about 20 MB of working bands at most
constexpr double kMaxNadirOff = 15.0; // ° from straight down still mapped

struct Quad {
    std::array<PlanePoint, 4> p;
};

struct DatasetCloser {
    void operator()(void *h) const { GDALClose(h); }
};
using Dataset = std::unique_ptr<void, DatasetCloser>;
struct GeometryDestroyer {
    void operator()(void *g) const { OGR_G_DestroyGeometry(static_cast<OGRGeometryH>(g)); }
};
using Geometry = std::unique_ptr<void, GeometryDestroyer>;

void registerDrivers()
{
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

// Silences GDAL on this thread for the check's span; what matters is returned.
struct QuietErrors {
    QuietErrors() { CPLPushErrorHandler(CPLQuietErrorHandler); }
    ~QuietErrors() { CPLPopErrorHandler(); }
    QuietErrors(const QuietErrors &) = delete;
    QuietErrors &operator=(const QuietErrors &) = delete;
};

// The corners of a footprint `length` along `heading` and `width` across, about `c`: front left,
// front right, back right, back left.
Quad footprintAt(PlanePoint c, double heading, double length, double width)
{
    const double t = heading * std::numbers::pi / 180.0;
    const PlanePoint f{std::sin(t) * length / 2.0, std::cos(t) * length / 2.0};
    const PlanePoint r{std::cos(t) * width / 2.0, -std::sin(t) * width / 2.0};
    return {{PlanePoint{c.east + f.east - r.east, c.north + f.north - r.north},
             PlanePoint{c.east + f.east + r.east, c.north + f.north + r.north},
             PlanePoint{c.east - f.east + r.east, c.north - f.north + r.north},
             PlanePoint{c.east - f.east - r.east, c.north - f.north - r.north}}};
}

OGRGeometryH polygonOf(std::span<const PlanePoint> points)
{
    OGRGeometryH ring = OGR_G_CreateGeometry(wkbLinearRing);
    for (const PlanePoint &p : points)
        OGR_G_AddPoint_2D(ring, p.east, p.north);
    OGR_G_AddPoint_2D(ring, points.front().east, points.front().north);
    OGRGeometryH poly = OGR_G_CreateGeometry(wkbPolygon);
    OGR_G_AddGeometryDirectly(poly, ring);
    return poly;
}

bool finite(PlanePoint p)
{
    return std::isfinite(p.east) && std::isfinite(p.north);
}

// Adds 1 (or sets 1) in `band` over each polygon.
bool burn(GDALDatasetH ds, int band, const std::vector<Geometry> &shapes, bool add)
{
    if (shapes.empty())
        return true;
    std::vector<OGRGeometryH> handles;
    handles.reserve(shapes.size());
    for (const Geometry &g : shapes)
        handles.push_back(static_cast<OGRGeometryH>(g.get()));
    const std::vector<double> values(shapes.size(), 1.0);
    char **options = add ? CSLSetNameValue(nullptr, "MERGE_ALG", "ADD") : nullptr;
    const CPLErr e = GDALRasterizeGeometries(ds, 1, &band, int(handles.size()), handles.data(), nullptr, nullptr,
                                             values.data(), options, nullptr, nullptr);
    CSLDestroy(options);
    return e == CE_None;
}

bool readBand(GDALDatasetH ds, int band, std::vector<float> &out, int cols, int rows)
{
    out.resize(size_t(cols) * size_t(rows));
    return GDALRasterIO(GDALGetRasterBand(ds, band), GF_Read, 0, 0, cols, rows, out.data(), cols, rows, GDT_Float32, 0,
                        0)
        == CE_None;
}

bool writeBand(GDALDatasetH ds, int band, std::vector<float> &in, int cols, int rows)
{
    return GDALRasterIO(GDALGetRasterBand(ds, band), GF_Write, 0, 0, cols, rows, in.data(), cols, rows, GDT_Float32, 0,
                        0)
        == CE_None;
}

// Distances in cells from each cell to the nearest whose value in `from` is `value`, into `to`;
// those farther than `max` get a larger figure.
bool proximity(GDALDatasetH ds, int from, int to, const char *value, int max)
{
    char **o = CSLSetNameValue(nullptr, "VALUES", value);
    o = CSLSetNameValue(o, "DISTUNITS", "PIXEL");
    o = CSLSetNameValue(o, "MAXDIST", QByteArray::number(max + 1).constData());
    o = CSLSetNameValue(o, "NODATA", "1e9");
    const CPLErr e = GDALComputeProximity(GDALGetRasterBand(ds, from), GDALGetRasterBand(ds, to), o, nullptr, nullptr);
    CSLDestroy(o);
    return e == CE_None;
}

// The footprints of the photos, on the ground they saw.
std::vector<Quad> flownFootprints(const CoverageInput &in, const ImageGeometry &image, const LocalPlane &plane,
                                  CoverageResult &r)
{
    QList<SurveyPhoto> photos;
    QList<double> heights;
    std::vector<PlanePoint> centres;
    for (const CoveragePhoto &p : in.photos) {
        if (std::isfinite(p.gimbalPitch) && std::abs(p.gimbalPitch + 90.0) > kMaxNadirOff) {
            ++r.photosNotDown;
            continue;
        }
        const PlanePoint c = plane.toPlane(p.position);
        if (!finite(c) || !std::isfinite(p.heading) || !(p.height > 0))
            continue;
        const Quad q = footprintAt(c, p.heading, image.footprintLength, image.footprintWidth);
        SurveyPhoto s;
        s.centre = p.position;
        s.heading = p.heading;
        s.gsdAcross = s.gsdAlong = 1.0;
        for (size_t k = 0; k < 4; ++k)
            s.footprint[k] = plane.toGeo(q.p[k]);
        photos.append(s);
        heights.append(p.height);
        centres.push_back(c);
    }
    r.photosUsed = int(photos.size());
    if (in.ground && in.takeOffAltitude) {
        qsizetype i = 0;
        const double base = *in.takeOffAltitude;
        // drapePhotos visits the photos in order, so the height goes with its photo.
        drapePhotos(photos, image.height, *in.ground,
                    [&](const SurveyPhoto &) { return std::optional<double>(base + heights[i++]); });
    } else {
        for (SurveyPhoto &s : photos)
            s.gsdAcross = std::numeric_limits<double>::quiet_NaN();
    }
    std::vector<Quad> quads;
    quads.reserve(size_t(photos.size()));
    for (qsizetype i = 0; i < photos.size(); ++i) {
        const SurveyPhoto &s = photos[i];
        Quad q;
        if (std::isfinite(s.gsdAcross)) {
            for (size_t k = 0; k < 4; ++k)
                q.p[k] = plane.toPlane(s.footprint[k]);
        } else { // over flat ground at its height above the take-off point
            ++r.photosFlatGround;
            const double scale = heights[i] / image.height;
            q = footprintAt(centres[size_t(i)], s.heading, image.footprintLength * scale, image.footprintWidth * scale);
        }
        if (std::all_of(q.p.begin(), q.p.end(), finite))
            quads.push_back(q);
    }
    return quads;
}

} // namespace

CoverageResult checkCoverage(const CoverageInput &in)
{
    CoverageResult r;
    const auto fail = [&r](const QString &why) {
        r.error = why;
        return r;
    };
    const std::optional<ImageGeometry> image = imageGeometry(in.spec);
    if (!image)
        return fail(specProblem(in.spec));
    if (in.spec.polygon.size() < 3)
        return fail(QStringLiteral("The survey has no area to check."));
    const SurveyFlight planned = planSurvey(in.spec);
    if (!planned.ok())
        return fail(planned.error);
    const LocalPlane plane(centreOf(in.spec.polygon));
    if (!plane.isValid())
        return fail(plane.error());

    std::vector<PlanePoint> area(size_t(in.spec.polygon.size()));
    plane.toPlane(std::span(in.spec.polygon.constData(), area.size()), area);
    double west = HUGE_VAL, east = -HUGE_VAL, south = HUGE_VAL, north = -HUGE_VAL;
    for (const PlanePoint &p : area) {
        if (!finite(p))
            return fail(QStringLiteral("The survey's area could not be placed on the map."));
        west = std::min(west, p.east), east = std::max(east, p.east);
        south = std::min(south, p.north), north = std::max(north, p.north);
    }
    // A quarter of the closer photo spacing, coarser only for a vast area.
    const double spacing = std::min(image->triggerDistance, image->lineSpacing);
    const double cell = std::max(spacing / 4.0, std::sqrt((east - west) * (north - south) / kMaxCells));
    const int cols = std::max(1, int(std::ceil((east - west) / cell)));
    const int rows = std::max(1, int(std::ceil((north - south) / cell)));
    const int radius = std::max(1, int(spacing / 2.0 / cell)); // narrower shortfalls are no hole

    registerDrivers();
    QuietErrors quiet;
    // Bands: 1 photos flown, 2 photos planned, 3 the area, 4 and 5 work.
    Dataset ds(GDALCreate(GDALGetDriverByName("MEM"), "", cols, rows, 5, GDT_Float32, nullptr));
    if (!ds)
        return fail(
            QStringLiteral("The coverage could not be worked out: %1").arg(QString::fromUtf8(CPLGetLastErrorMsg())));
    double transform[6] = {west, cell, 0.0, north, 0.0, -cell};
    GDALSetGeoTransform(ds.get(), transform);

    std::vector<Geometry> flown, plannedShapes, areaShape;
    for (const Quad &q : flownFootprints(in, *image, plane, r))
        flown.emplace_back(polygonOf(q.p));
    for (const SurveyPhoto &s : planned.photos) {
        Quad q;
        for (size_t k = 0; k < 4; ++k)
            q.p[k] = plane.toPlane(s.footprint[k]);
        plannedShapes.emplace_back(polygonOf(q.p));
    }
    areaShape.emplace_back(polygonOf(area));
    if (!burn(ds.get(), 1, flown, true) || !burn(ds.get(), 2, plannedShapes, true)
        || !burn(ds.get(), 3, areaShape, false))
        return fail(
            QStringLiteral("The coverage could not be worked out: %1").arg(QString::fromUtf8(CPLGetLastErrorMsg())));

    std::vector<float> seen, due, inside, work;
    readBand(ds.get(), 1, seen, cols, rows);
    readBand(ds.get(), 2, due, cols, rows);
    readBand(ds.get(), 3, inside, cols, rows);
    const double lost = 1.0 - in.spec.frontOverlap / 100.0; // photos per line that a drift may lose
    const size_t n = size_t(cols) * size_t(rows);
    std::vector<bool> under(n);
    work.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const double p = due[i];
        const double need = std::max(1.0, p - std::ceil(p * lost));
        under[i] = inside[i] > 0 && seen[i] < need;
        work[i] = under[i] ? 1.0f : 0.0f; // a strip along the area's edge is no hole either
    }
    // Opening by a disc: keep what lies in a disc of `radius` cells all short, and that disc.
    writeBand(ds.get(), 4, work, cols, rows);
    proximity(ds.get(), 4, 5, "0", radius);
    readBand(ds.get(), 5, work, cols, rows);
    for (size_t i = 0; i < n; ++i)
        work[i] = work[i] > float(radius) ? 1.0f : 0.0f;
    writeBand(ds.get(), 4, work, cols, rows);
    proximity(ds.get(), 4, 5, "1", radius);
    readBand(ds.get(), 5, work, cols, rows);

    r.map.columns = cols;
    r.map.rows = rows;
    r.map.cellSize = cell;
    r.map.cells.resize(n);
    size_t areaCells = 0, holeCells = 0, shortCells = 0;
    for (size_t i = 0; i < n; ++i) {
        CoverageCell c = CoverageCell::Outside;
        if (inside[i] > 0) {
            ++areaCells;
            const bool hole = under[i] && work[i] <= float(radius);
            holeCells += hole;
            shortCells += under[i];
            c = hole ? CoverageCell::Hole : under[i] ? CoverageCell::Thin : CoverageCell::Covered;
        }
        r.map.cells[i] = c;
        work[i] = c == CoverageCell::Hole ? 1.0f : 0.0f;
    }
    const double e = west + cols * cell, s = north - rows * cell;
    r.map.corners = {plane.toGeo({west, north}), plane.toGeo({e, north}), plane.toGeo({e, s}), plane.toGeo({west, s})};
    r.area = double(areaCells) * cell * cell;
    r.coveredShare = areaCells ? 1.0 - double(shortCells) / double(areaCells) : 0.0;
    if (holeCells == 0)
        return r;

    // Each hole's outline, simplified to within a cell.
    writeBand(ds.get(), 4, work, cols, rows);
    Dataset vector(GDALCreate(GDALGetDriverByName("Memory"), "", 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayerH layer = vector ? GDALDatasetCreateLayer(vector.get(), "holes", nullptr, wkbPolygon, nullptr) : nullptr;
    if (!layer)
        return fail(QStringLiteral("The coverage's holes could not be outlined."));
    OGRFieldDefnH field = OGR_Fld_Create("hole", OFTInteger);
    OGR_L_CreateField(layer, field, TRUE);
    OGR_Fld_Destroy(field);
    GDALRasterBandH holes = GDALGetRasterBand(ds.get(), 4);
    char **o = CSLSetNameValue(nullptr, "8CONNECTED", "8");
    const CPLErr pe = GDALPolygonize(holes, holes, layer, 0, o, nullptr, nullptr);
    CSLDestroy(o);
    if (pe != CE_None)
        return fail(QStringLiteral("The coverage's holes could not be outlined."));
    OGR_L_ResetReading(layer);
    while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
        OGRGeometryH g = OGR_F_GetGeometryRef(f);
        Geometry simple(g ? OGR_G_SimplifyPreserveTopology(g, cell) : nullptr);
        OGRGeometryH use = simple ? static_cast<OGRGeometryH>(simple.get()) : g;
        OGRGeometryH ring = use ? OGR_G_GetGeometryRef(use, 0) : nullptr;
        if (ring && OGR_G_GetPointCount(ring) >= 4) {
            CoverageHole h;
            h.area = OGR_G_Area(g);
            const int count = OGR_G_GetPointCount(ring) - 1; // the last repeats the first
            for (int k = 0; k < count; ++k)
                h.outline.append(plane.toGeo({OGR_G_GetX(ring, k), OGR_G_GetY(ring, k)}));
            r.holes.append(h);
        }
        OGR_F_Destroy(f);
    }
    std::sort(r.holes.begin(), r.holes.end(),
              [](const CoverageHole &a, const CoverageHole &b) { return a.area > b.area; });
    return r;
}

QList<SurveySettings> gapSurveys(const SurveySettings &spec, const CoverageResult &result)
{
    QList<SurveySettings> out;
    for (const CoverageHole &h : result.holes) {
        SurveySettings s = spec;
        s.polygon = h.outline;
        out.append(s);
    }
    return out;
}

} // namespace zeltrin::survey
