#pragma once

#include <QString>

#include <cstdint>
#include <limits>

namespace varno {

// Local time of day for line stamps. The zone's offset is looked up once a minute: lines come
// by the thousand within one, and a local conversion re-reads the zone file on every call.
class LocalTimeOfDay {
public:
    // Milliseconds since local midnight of the moment utcMs (since 1970).
    std::int64_t MsOfDay(std::int64_t utcMs);

private:
    std::int64_t m_minute = std::numeric_limits<std::int64_t>::min();
    std::int64_t m_offsetMs = 0;
};

// "HH:MM:SS.mmm " of a time of day.
QString TimeOfDayText(std::int64_t msOfDay);

} // namespace varno
