// The terminal overview's bookkeeping: what each decoded frame adds to its terminal's
// row, the gateway's marks, silence on an injected clock, and the traffic per second.
#include "protocol/overview/TerminalRoster.h"
#include "UplinkFrames.h"
#include "protocol/DownlinkFrame.h"
#include "protocol/overview/RosterColumns.h"

#include <gtest/gtest.h>

using namespace varno;
using namespace varno::overview;
using namespace varno::test;

namespace {

constexpr std::int64_t kStart = 1'700'000'000'000; // any wall-clock time will do

// A terminal frame of `type` from terminal 5 (byte 10), with more patches.
Bytes FromTerminal5(std::uint8_t type, std::initializer_list<Patch> patches = {}) {
    Bytes frame = Frame(type, patches);
    // Set after the patches, so a patch to byte 10 would be overwritten. Tests that need another
    // ID call Frame directly.
    frame[10] = 5;
    return frame;
}

void Feed(TerminalRoster& roster, const Bytes& frame, std::int64_t nowMs, DecoderState state = {}) {
    // The state tells the decoder which query an answer belongs to; the same bytes can mark
    // different things under different states. No port is passed, so the row is the one that
    // Find(5) returns without a port.
    roster.OnFrameReceived(DecodeUplinkFrame(frame, state), nowMs);
}

Bytes Heartbeat() {
    // A type 06 frame counts as a heartbeat when byte 17 is 01; it remains a U packet as well.
    return FromTerminal5(0x06, {{17, {0x01}}});
}

// Counts of a row in one line, for table comparisons.
struct Counts {
    // The tables fill these by position, so this order and the one in CountsOf must stay the same.
    int u, p, m, reports, heartbeats, requests, others;
    bool operator==(const Counts&) const = default;
};

Counts CountsOf(const TerminalRow& row) {
    return {row.uPackets,   row.pPackets, row.mPackets, row.normalReports,
            row.heartbeats, row.requests, row.others};
}

struct KindCase {
    const char* name;
    Bytes frame;
    Counts counts;
    // The plot has its own grouping: a heartbeat adds to both u and heartbeats in the row but is
    // plotted only as Heartbeat, and an urgent state is one of the others in the row but plotted
    // as Report.
    InKind plotKind;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// KindCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class RosterKinds : public testing::TestWithParam<KindCase> {};

TEST_P(RosterKinds, CountsTheFrameOnceUnderItsKind) {
    const KindCase& c = GetParam();
    TerminalRoster roster;
    Feed(roster, c.frame, kStart);
    // The 1500 ms step puts the second frame in a later second, so the row counts double while the
    // last plotted second holds just one.
    Feed(roster, c.frame, kStart + 1500);
    ASSERT_EQ(roster.rows().size(), 1u);
    const TerminalRow& row = roster.rows()[0];
    EXPECT_EQ(row.id, 5);
    const Counts twice{c.counts.u * 2,       c.counts.p * 2,          c.counts.m * 2,
                       c.counts.reports * 2, c.counts.heartbeats * 2, c.counts.requests * 2,
                       c.counts.others * 2};
    EXPECT_EQ(CountsOf(row), twice);
    EXPECT_EQ(row.firstSeenMs, kStart);
    EXPECT_EQ(row.lastSeenMs, kStart + 1500);
    EXPECT_EQ(row.lastHeardMs, kStart + 1500);
    EXPECT_EQ(row.gatewayStamp, 0x12345678u);
    EXPECT_EQ(row.gatewayHundredths, 5);
    // rfind with position 0 tests for a prefix. The stamp is shown in hex, followed by the
    // hundredths in two digits.
    EXPECT_EQ(row.lastText.rfind("T=12345678.05  ", 0), 0u) << row.lastText;
    EXPECT_EQ(roster.traffic().In(c.plotKind, kStart + 1500).back(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    EachReport, RosterKinds,
    testing::Values(
        KindCase{"U_data", FromTerminal5(0x06), {1, 0, 0, 0, 0, 0, 0}, InKind::U},
        KindCase{"U_heartbeat", Heartbeat(), {1, 0, 0, 0, 1, 0, 0}, InKind::Heartbeat},
        KindCase{"P_packet", FromTerminal5(0x02), {0, 1, 0, 0, 0, 0, 0}, InKind::P},
        KindCase{"M_packet", FromTerminal5(0x04, {{8, {0x80}}}), {0, 0, 1, 0, 0, 0, 0}, InKind::M},
        KindCase{"normal_report", FromTerminal5(0x07), {0, 0, 0, 1, 0, 0, 0}, InKind::Report},
        KindCase{"urgent_state", FromTerminal5(0x08), {0, 0, 0, 0, 0, 0, 1}, InKind::Report},
        KindCase{"request", FromTerminal5(0x0A, {{14, {0x10}}}), {0, 0, 0, 0, 0, 1, 0}, InKind::Request},
        KindCase{"woken", FromTerminal5(0x0B), {0, 0, 0, 0, 0, 0, 1}, InKind::Other},
        KindCase{"asleep", FromTerminal5(0x0C), {0, 0, 0, 0, 0, 0, 1}, InKind::Other},
        KindCase{"static_attributes", FromTerminal5(0x27), {0, 0, 0, 0, 0, 0, 1}, InKind::Other}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalRoster, HighIdBitsAndOrderOfFirstSight) {
    TerminalRoster roster;
    // The ID is the low 11 bits of bytes 10 and 11, low byte first: 0x0FFF gives 2047. That row
    // stays first although its ID is the larger and it is heard again last, because rows keep the
    // order of first sight.
    Feed(roster, Frame(0x07, {{10, {0xFF, 0x0F}}}), kStart);
    Feed(roster, FromTerminal5(0x07), kStart + 1);
    Feed(roster, Frame(0x07, {{10, {0xFF, 0x0F}}}), kStart + 2);
    ASSERT_EQ(roster.rows().size(), 2u);
    EXPECT_EQ(roster.rows()[0].id, 2047);
    EXPECT_EQ(roster.rows()[0].normalReports, 2);
    EXPECT_EQ(roster.rows()[1].id, 5);
}

TEST(TerminalRoster, SecondLevelIdOnlyWhereTheFrameCarriesOne) {
    TerminalRoster roster;
    Feed(roster, FromTerminal5(0x06, {{12, {0x00}}, {16, {0x09}}}), kStart); // byte 12 = 0: no number
    EXPECT_FALSE(roster.Find(5)->secondLevelId);
    // A nonzero byte 12 makes byte 16 count as the second-level ID. The 3F sent next must not
    // overwrite the 9.
    Feed(roster, FromTerminal5(0x06, {{12, {0x03}}, {16, {0x09}}}), kStart + 1);
    EXPECT_EQ(roster.Find(5)->secondLevelId, 9);
    Feed(roster, FromTerminal5(0x06, {{12, {0x03}}, {16, {0x3F}}}), kStart + 2); // the router: kept
    EXPECT_EQ(roster.Find(5)->secondLevelId, 9);
}

TEST(TerminalRoster, HeartbeatPeriodAndSilenceOnTheInjectedClock) {
    TerminalRoster roster;
    Feed(roster, Heartbeat(), kStart);
    // One heartbeat gives no interval, so the period stays 0 until the second arrives.
    EXPECT_EQ(roster.Find(5)->heartbeatPeriodMs, 0);
    Feed(roster, Heartbeat(), kStart + 30000);
    const TerminalRow& row = *roster.Find(5);
    EXPECT_EQ(row.heartbeatPeriodMs, 30000);
    EXPECT_EQ(row.lastHeartbeatMs, kStart + 30000);
    // The limit is three periods, 3 * 30000 = 90000 ms, and reaching it exactly is not yet
    // silence.
    EXPECT_FALSE(roster.IsSilent(row, kStart + 30000 + 90000));
    EXPECT_TRUE(roster.IsSilent(row, kStart + 30000 + 90001));
    Feed(roster, FromTerminal5(0x07), kStart + 100000); // any frame of its own ends the silence
    // Silence runs from the last frame of any kind. Measured from the last heartbeat at 30000,
    // this moment would be 160000 ms later and well past the limit.
    EXPECT_FALSE(roster.IsSilent(row, kStart + 100000 + 90000));
}

TEST(TerminalRoster, UnknownPeriodUsesTheSetting) {
    TerminalRoster roster;
    Feed(roster, FromTerminal5(0x07), kStart);
    const TerminalRow& row = *roster.Find(5);
    // Without a measured period the configured limit applies, again with the exact value still
    // allowed. A changed setting takes effect for rows that already exist.
    EXPECT_FALSE(roster.IsSilent(row, kStart + TerminalRoster::kDefaultSilenceMs));
    EXPECT_TRUE(roster.IsSilent(row, kStart + TerminalRoster::kDefaultSilenceMs + 1));
    roster.SetSilenceMs(10000);
    EXPECT_TRUE(roster.IsSilent(row, kStart + 10001));
    EXPECT_FALSE(roster.IsSilent(row, kStart + 10000));
}

// Data answers: ID in bytes 9-10, terminal class in 29, total in 30-31.
Bytes CountAnswer(std::uint16_t total) {
    // ID and total are stored low byte first. Only the low byte of total is written and the high
    // one is 0, so this helper serves totals up to 255.
    return Frame(0x60, {{7, {'O', 'W', 5, 0}}, {29, {0x01, static_cast<std::uint8_t>(total), 0}}});
}

TEST(TerminalRoster, GatewayMarksFromAnomalyLostContactAndStatusAnswers) {
    TerminalRoster roster;
    // The pending query decides which mark the answer sets: the same kind of frame means anomalous
    // here and lost contact under kQueryLostContact.
    Feed(roster, CountAnswer(2), kStart, {kQueryAnomaly});
    const TerminalRow* row = roster.Find(5);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->anomalous);
    EXPECT_FALSE(row->lostContact);
    // Named by the gateway only: seen, but never heard, so never silent.
    EXPECT_EQ(row->lastHeardMs, kNever);
    EXPECT_FALSE(roster.IsSilent(*row, kStart + 10'000'000));

    Feed(roster, CountAnswer(1), kStart, {kQueryLostContact});
    EXPECT_TRUE(roster.Find(5)->lostContact);

    // In a status answer the ID sits in bytes 30-31 and the status in byte 29: 00 clears the lost
    // contact mark and FE sets it again.
    const Bytes status = Frame(0x60, {{7, {'O', 'W'}}, {29, {0x00, 5, 0}}});
    Feed(roster, status, kStart, {kQueryTerminalStatus});
    EXPECT_FALSE(roster.Find(5)->lostContact);
    Bytes lost = status;
    lost[29] = 0xFE;
    Feed(roster, lost, kStart, {kQueryTerminalStatus});
    EXPECT_TRUE(roster.Find(5)->lostContact);
    // Answers about a terminal come from the gateway, so they must not count as frames of the
    // terminal itself.
    EXPECT_EQ(CountsOf(*roster.Find(5)), (Counts{0, 0, 0, 0, 0, 0, 0}));
}

TEST(TerminalRoster, ACountOfZeroNamesNoTerminal) {
    TerminalRoster roster;
    // Bytes 9-10 still hold ID 5 here; the total of 0 alone keeps the row from being created.
    Feed(roster, CountAnswer(0), kStart, {kQueryAnomaly});
    EXPECT_TRUE(roster.rows().empty());
}

TEST(TerminalRoster, FailedPacketsByTerminalOrUnattributed) {
    TerminalRoster roster;
    // Open uplink U answer for terminal 5: status 1 fails, status 0 does not.
    Feed(roster, Frame(0x60, {{7, {0x0F, 0x01}}, {30, {5, 0}}}), kStart);
    Feed(roster, Frame(0x60, {{7, {0x0F, 0x00}}, {30, {5, 0}}}), kStart);
    // Byte 8 is the status, so of the two answers only the one with 01 adds a failure.
    EXPECT_EQ(roster.Find(5)->failedPackets, 1);
    // Open downlink P answer: names no terminal; counted by the packet kind selector.
    Feed(roster, Frame(0x60, {{7, {0x0A, 0x01}}}), kStart, {kQueryNone, PacketKind::P});
    EXPECT_EQ(roster.unattributedFailures().p, 1);
    EXPECT_EQ(roster.unattributedFailures().u, 0);
    // The row count stays at one: a failure that names no terminal must not create a row.
    EXPECT_EQ(roster.rows().size(), 1u);
}

// Two gateways on one host: terminal 5 behind each is a row of its own, the ID cell says
// which port, and the two sort side by side.
TEST(TerminalRoster, SameTerminalBehindAnotherPortIsARowOfItsOwn) {
    TerminalRoster roster;
    roster.OnFrameReceived(DecodeUplinkFrame(Heartbeat(), {}), kStart);
    // The port is part of a row's identity. The first call leaves it out, so that row has a plain
    // ID cell and is found by ID alone.
    roster.OnFrameReceived(DecodeUplinkFrame(Heartbeat(), {}), kStart, 3105);
    roster.OnFrameReceived(DecodeUplinkFrame(Heartbeat(), {}), kStart + 10, 3105);
    ASSERT_EQ(roster.rows().size(), 2u);
    EXPECT_EQ(roster.Find(5)->heartbeats, 1);
    EXPECT_EQ(roster.Find(5, 3105)->heartbeats, 2);
    EXPECT_EQ(roster.Find(5, 3106), nullptr);
    EXPECT_EQ(CellText(roster, *roster.Find(5), Column::Id, kStart), "5");
    EXPECT_EQ(CellText(roster, *roster.Find(5, 3105), Column::Id, kStart), "5 [端口 3105]");
    const double plain = CellSortKey(roster, *roster.Find(5), Column::Id, kStart);
    const double other = CellSortKey(roster, *roster.Find(5, 3105), Column::Id, kStart);
    EXPECT_LT(plain, other);
    // The key for another port lies between 5 and 6, which keeps both rows of terminal 5 ahead of
    // any terminal 6.
    EXPECT_LT(other, 6.0);
}

TEST(TerminalRoster, DamagedInputAddsNothing) {
    TerminalRoster roster;
    Feed(roster, Bytes(10, 0xED), kStart);
    Bytes badLead = FromTerminal5(0x07);
    badLead[0] = 0x00;
    Feed(roster, badLead, kStart);
    EXPECT_TRUE(roster.rows().empty());
    // A frame that fails to decode is not even plotted as Other.
    EXPECT_EQ(roster.traffic().In(InKind::Other, kStart).back(), 0);
}

TEST(TerminalRoster, SentFramesByKind) {
    // The last two header bytes select the kind: 06 0E is U, 06 10 is P and 06 0C is M. What
    // matches none of them is a Command, including the two-byte fragment below, which is too short
    // to hold a header.
    const CommandHeader uPacket{0x16, 0x00, 0x06, 0x0E};
    const CommandHeader pPacket{0x16, 0x00, 0x06, 0x10};
    const CommandHeader mPacket{0x16, 0x00, 0x06, 0x0C};
    const CommandHeader query{0x03, 0x00, 0x01, 0x02};
    const Bytes payload(20, 0);
    EXPECT_EQ(OutKindOf(BuildDownlinkFrame(uPacket, payload)), OutKind::U);
    EXPECT_EQ(OutKindOf(BuildDownlinkFrame(pPacket, payload)), OutKind::P);
    EXPECT_EQ(OutKindOf(BuildDownlinkFrame(mPacket, payload)), OutKind::M);
    EXPECT_EQ(OutKindOf(BuildDownlinkFrame(query, payload)), OutKind::Command);
    EXPECT_EQ(OutKindOf(Bytes{0x4E, 0x54}), OutKind::Command);

    TerminalRoster roster;
    roster.OnFrameSent(BuildDownlinkFrame(uPacket, payload), kStart);
    roster.OnFrameSent(BuildDownlinkFrame(query, payload), kStart + 100);
    EXPECT_EQ(roster.traffic().Out(OutKind::U, kStart + 100).back(), 1);
    EXPECT_EQ(roster.traffic().Out(OutKind::Command, kStart + 100).back(), 1);
}

// The decoder hands on the P up-counter (bytes 7-8) and the M packet number as shown (byte 7,
// low nibble first); the row's loss share counts the gaps in both.
TEST(TerminalRoster, LossFromTheCountersTheReportsCarry) {
    TerminalRoster roster;
    std::int64_t now = kStart;
    for (std::uint8_t counter : {0x01, 0x02, 0x05}) // 3 and 4 lost
        Feed(roster, FromTerminal5(0x02, {{7, {counter, 0x01}}}), now += 1000);
    for (std::uint8_t byte7 : {0x90, 0xA0, 0x01, 0x21}) // 09, 0A, 10: 0B-0F lost; 12: 11 lost
        Feed(roster, FromTerminal5(0x04, {{7, {byte7}}}), now += 1000);
    const TerminalRow& row = *roster.Find(5);
    // The P counters read 0x0101, 0x0102 and 0x0105, so five were expected and three received.
    EXPECT_EQ(row.health.upCounter.missing(), 2);
    // Hex 09 to 12 spans ten numbers, of which four arrived. Together with the P counter that
    // makes 2 + 6 = 8 missing of 5 + 10 = 15, or 53.3 percent, shown without decimals.
    EXPECT_EQ(row.health.packetNumber.missing(), 6);
    EXPECT_EQ(CellText(roster, row, Column::MissingShare, now), "53%"); // 8 of 15
    EXPECT_EQ(CellText(roster, row, Column::MissingLastMinute, now), "53%");
}

TEST(TrafficHistory, AnHourPerSecondThenGone) {
    TrafficHistory history;
    history.CountIn(InKind::P, kStart);
    // This is the last millisecond of the second that holds kStart, so both counts land in the
    // same entry.
    history.CountIn(InKind::P, kStart + 999 - kStart % 1000);
    history.CountIn(InKind::P, kStart + 5000);
    std::vector<int> series = history.In(InKind::P, kStart + 5000);
    ASSERT_EQ(series.size(), static_cast<std::size_t>(TrafficHistory::kSeconds));
    EXPECT_EQ(series.back(), 1);
    // The last entry is the second asked for, so five seconds earlier is size() - 6.
    EXPECT_EQ(series[series.size() - 6], 2);
    EXPECT_EQ(series[series.size() - 2], 0);
    // Read later, the counts slide left; a ten-minute read loses them after ten minutes,
    // the history after an hour.
    EXPECT_EQ(history.In(InKind::P, kStart + 65000)[series.size() - 61], 1);
    EXPECT_EQ(history.In(InKind::P, kStart + 604000, 600).size(), 600u);
    // A 600-second read at second 604 covers seconds 5 to 604, so the count made at second 5 is
    // just at the front. One second later it has dropped out. The hour works the same way with
    // 3604 - 3599 = 5.
    EXPECT_EQ(history.In(InKind::P, kStart + 604000, 600).front(), 1);
    EXPECT_EQ(history.In(InKind::P, kStart + 605000, 600).front(), 0);
    EXPECT_EQ(history.In(InKind::P, kStart + 3604000).front(), 1);
    EXPECT_EQ(history.In(InKind::P, kStart + 3605000).front(), 0);
    // Counting another kind after more than an hour must not bring old P counts back into view, so
    // the P series has to be zero throughout.
    history.CountIn(InKind::U, kStart + 3606000);
    const std::vector<int> later = history.In(InKind::P, kStart + 3606000);
    EXPECT_EQ(std::count(later.begin(), later.end(), 0), TrafficHistory::kSeconds);
}

TEST(ActivityStrip, TenSecondBuckets) {
    TerminalRoster roster;
    // Rounding down to a full ten seconds makes the bucket edges known: start and start + 9999
    // share a bucket, and start + 10000 opens the next.
    const std::int64_t start = kStart - kStart % 10000;
    Feed(roster, FromTerminal5(0x07), start);
    Feed(roster, FromTerminal5(0x07), start + 9999);
    Feed(roster, FromTerminal5(0x07), start + 10000);
    const std::vector<int> strip = roster.Find(5)->activity.Series(start + 10000);
    ASSERT_EQ(strip.size(), static_cast<std::size_t>(ActivityStrip::kBuckets));
    EXPECT_EQ(strip.back(), 1);
    EXPECT_EQ(strip[strip.size() - 2], 2);
}

} // namespace
