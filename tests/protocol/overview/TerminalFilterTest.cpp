// The overview's filter box and its CSV export.
#include "protocol/overview/TerminalFilter.h"
#include "protocol/overview/RosterColumns.h"
#include "protocol/overview/RosterCsv.h"
#include "support/PinnedTimeZone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace varno;
using namespace varno::overview;

namespace {

struct FilterCase {
    const char* filter;
    int id;
    const char* text;
    bool accepted;
};

TEST(TerminalFilter, RangesAndWords) {
    const FilterCase cases[] = {
        {"", 7, "", true},
        {"2-30", 2, "", true},
        {"2-30", 30, "", true},
        {"2-30", 31, "", false},
        {"2-30", 1, "", false},
        {"30-2", 17, "", true}, // either order
        {"5 7", 7, "", true},   // single IDs, blank separated
        {"5,7", 6, "", false},  // comma separated
        {"5，7", 7, "", true},  // full-width comma
        {"2-30,100-200", 150, "", true},
        {"失联?", 9, "失联? ID=0009", true},
        {"失联?", 9, "ID=0009", false},
        {"2-30 心跳", 9, "上行心跳", true}, // range and word both hold
        {"2-30 心跳", 40, "上行心跳", false},
        {"sf", 3, " 一级终端SF", true}, // ASCII letters ignore case
        {"-5", 5, "", false},           // not a range: a word that is not in the text
        {"a-b", 5, "x a-b y", true},
    };
    for (const FilterCase& c : cases) {
        EXPECT_EQ(TerminalFilter(c.filter).Accepts(c.id, c.text), c.accepted)
            << "filter '" << c.filter << "' id " << c.id << " text '" << c.text << "'";
    }
}

// Times in the CSV are local: pin the zone.
class RosterCsvTest : public testing::Test {
    PinnedTimeZone m_zone{"UTC"};
};

DecodeResult Report(int id, std::string text, TerminalEvent event) {
    DecodeResult result;
    result.status = FrameStatus::Frame;
    result.text = std::move(text);
    TerminalFacts facts;
    facts.id = id;
    facts.event = event;
    facts.gatewayStamp = 0x0000ABCD;
    facts.gatewayHundredths = 7;
    result.terminal = facts;
    return result;
}

constexpr std::int64_t kNoon = 1'765'800'000'000; // 2025-12-15 12:00:00 UTC

TEST_F(RosterCsvTest, BomTitlesRowsAndQuoting) {
    TerminalRoster roster;
    roster.OnFrameReceived(Report(12, "\r\nT=0000ABCD.07  ID=0012  上行心跳 ", TerminalEvent::Heartbeat),
                           kNoon);
    roster.OnFrameReceived(Report(12, "\r\nT=0000ABCD.07  ID=0012  上行心跳 ", TerminalEvent::Heartbeat),
                           kNoon + 30000);
    roster.OnFrameReceived(Report(3, "say \"hi\", then\r\nbye", TerminalEvent::NormalReport), kNoon + 1000);
    const std::vector<const TerminalRow*> rows = {roster.Find(3), roster.Find(12)};

    const std::string csv = RosterCsv(roster, rows, kNoon + 200000);
    const std::string expected =
        "\xEF\xBB\xBF"
        "ID,二级ID,首次出现,最后出现,网关时间T=,U包,P包,M包,常态报告,心跳,申请,其他,心跳周期(秒),"
        "距上次心跳(秒),包失败,丢包率,近1分钟丢包率,命令时延(ms),距上次收到(秒),状态,最后解析\r\n"
        "3,,2025-12-15 12:00:01,2025-12-15 12:00:01,0000ABCD.07,0,0,0,1,0,0,0,,,0,,,,199.0,失联?,"
        "\"say \"\"hi\"\", then\r\nbye\"\r\n"
        "12,,2025-12-15 12:00:00,2025-12-15 "
        "12:00:30,0000ABCD.07,2,0,0,0,2,0,0,30.0,170.0,0,71%,,,170.0,失联?,"
        "T=0000ABCD.07  ID=0012  上行心跳 \r\n";
    EXPECT_EQ(csv, expected);
}

TEST_F(RosterCsvTest, EmptyRosterIsTitlesOnly) {
    TerminalRoster roster;
    const std::string csv = RosterCsv(roster, {}, kNoon);
    EXPECT_EQ(csv.rfind("\xEF\xBB\xBFID,", 0), 0u);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1);
}

} // namespace
