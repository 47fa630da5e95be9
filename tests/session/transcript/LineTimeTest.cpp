// Line stamps from the once-a-minute zone look-up agree with Qt's own local time, across the
// day's end and the zones' clock changes.
#include "session/transcript/LineTime.h"

#include <QDateTime>
#include <optional>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

struct ZoneCase {
    const char* zone;
    const char* utc; // ISO 8601, UTC
};

class LineTimeTest : public testing::TestWithParam<ZoneCase> {
protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        m_oldZone = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("TZ", GetParam().zone, 1);
        tzset();
    }
    void TearDown() override {
        if (m_oldZone)
            setenv("TZ", m_oldZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_oldZone;
};

QString QtStamp(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms).time().toString(QStringLiteral("HH:mm:ss.zzz "));
}

// Every millisecond-ish step over two minutes on each side of the moment, with one look-up
// object carried through, as a day's file does.
TEST_P(LineTimeTest, AgreesWithQtAroundTheMoment) {
    const qint64 at =
        QDateTime::fromString(QString::fromLatin1(GetParam().utc), Qt::ISODateWithMs).toMSecsSinceEpoch();
    ASSERT_GT(at, 0);
    varno::LocalTimeOfDay clock;
    for (qint64 ms = at - 120'000; ms <= at + 120'000; ms += 997)
        ASSERT_EQ(varno::TimeOfDayText(clock.MsOfDay(ms)), QtStamp(ms)) << ms;
}

INSTANTIATE_TEST_SUITE_P(
    Zones, LineTimeTest,
    testing::Values(ZoneCase{"UTC", "2027-01-03T23:59:30.000Z"},
                    ZoneCase{"Asia/Shanghai", "2027-01-03T15:59:59.500Z"},       // local midnight
                    ZoneCase{"Europe/Berlin", "2027-03-28T01:00:00.000Z"},       // clocks go forward
                    ZoneCase{"Europe/Berlin", "2027-10-31T01:00:00.000Z"},       // and back
                    ZoneCase{"Australia/Lord_Howe", "2027-04-03T15:00:00.000Z"}, // half an hour
                    ZoneCase{"America/St_Johns", "2027-03-14T05:30:00.000Z"}),
    [](const testing::TestParamInfo<ZoneCase>& info) {
        std::string name = info.param.zone + std::to_string(info.index);
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(TimeOfDayText, PadsEveryField) {
    EXPECT_EQ(varno::TimeOfDayText(0), QStringLiteral("00:00:00.000 "));
    EXPECT_EQ(varno::TimeOfDayText(((9 * 60 + 5) * 60 + 7) * 1000 + 42), QStringLiteral("09:05:07.042 "));
    EXPECT_EQ(varno::TimeOfDayText(86'399'999), QStringLiteral("23:59:59.999 "));
}

} // namespace
