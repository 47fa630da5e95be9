#include "session/transcript/LineTime.h"

#include "platform/LocalTime.h"

namespace varno {

namespace {

constexpr std::int64_t kMinuteMs = 60 * 1000;
constexpr std::int64_t kDayMs = 24 * 3600 * 1000;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    const std::int64_t era = FloorDiv(year, 400);
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// How far local time is ahead of UTC at the given second.
std::int64_t OffsetMsAt(std::int64_t utcSeconds) {
    const std::tm local = platform::LocalTime(static_cast<std::time_t>(utcSeconds));
    const std::int64_t days =
        DaysFromCivil(std::int64_t{local.tm_year} + 1900, static_cast<unsigned>(local.tm_mon + 1),
                      static_cast<unsigned>(local.tm_mday));
    const std::int64_t localSeconds = days * 86400 + local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    return (localSeconds - utcSeconds) * 1000;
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
