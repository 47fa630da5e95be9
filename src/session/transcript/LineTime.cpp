#include "session/transcript/LineTime.h"

#include <QDateTime>

namespace varno {

namespace {

constexpr std::int64_t kMinuteMs = 60 * 1000;
constexpr std::int64_t kDayMs = 24 * 3600 * 1000;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// How far local time is ahead of UTC at the given second. Through Qt, which keeps every use of
// the C library's zone state under its own lock.
std::int64_t OffsetMsAt(std::int64_t utcSeconds) {
    return std::int64_t{QDateTime::fromSecsSinceEpoch(utcSeconds).offsetFromUtc()} * 1000;
}

void PutDigits(char16_t* at, std::int64_t value, int digits) {
    for (int i = digits - 1; i >= 0; --i, value /= 10)
        at[i] = static_cast<char16_t>(u'0' + value % 10);
}

} // namespace

std::int64_t LocalTimeOfDay::MsOfDay(std::int64_t utcMs) {
    // Zones change their offset on a whole minute.
    const std::int64_t minute = FloorDiv(utcMs, kMinuteMs);
    if (minute != m_minute) {
        m_minute = minute;
        m_offsetMs = OffsetMsAt(minute * 60);
    }
    const std::int64_t local = utcMs + m_offsetMs;
    return local - FloorDiv(local, kDayMs) * kDayMs;
}

QString TimeOfDayText(std::int64_t msOfDay) {
    char16_t text[] = u"00:00:00.000 ";
    PutDigits(text, msOfDay / 3600000, 2);
    PutDigits(text + 3, msOfDay / 60000 % 60, 2);
    PutDigits(text + 6, msOfDay / 1000 % 60, 2);
    PutDigits(text + 9, msOfDay % 1000, 3);
    return QString::fromUtf16(text, 13);
}

} // namespace varno
