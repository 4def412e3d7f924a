#pragma once

// What the logbook store's files share: the breakpoint columns and how doubles are kept.
#include <QVariant>

#include <cmath>

namespace flightstore {

inline constexpr char kBreakpointColumns[] =
    "plan_hash, name, part, part_count, leg, fraction, photos, photo_leg,"
    " photo_fraction, photo_lat, photo_lon, trigger_distance, gimbal_pitch, finished,"
    " updated_ms";

// SQLite answers only finite doubles back as numbers; a NaN would come back as NULL.
inline double finiteOr0(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// Unknown stays unknown: NULL in the file, NaN when read back.
inline QVariant orNull(double v)
{
    return std::isfinite(v) ? QVariant(v) : QVariant();
}
inline double orNaN(const QVariant &v)
{
    return v.isNull() ? std::nan("") : v.toDouble();
}

} // namespace flightstore
