/*
 * Runs the traffic generator against one gateway on a simulated clock, so minutes of traffic pass
 * without waiting. Commands go to the gateway first and change its state; each later poll hands
 * that gateway to the generator, which returns the replies due by then. The cases then sort the
 * frames by their type in byte 6 and check rates, per-terminal counters, periods and silence.
 */
#include "SimHex.h"

#include "sim/TrafficGenerator.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace varno;
using namespace varno::sim;
using varno::sim::testing::Command;

namespace {

// Milliseconds: Run adds 1000 per second to it. Generator and gateway are given times on this same
// scale.
constexpr std::uint64_t kStart = 1'700'000'000'000;

class TrafficTest : public ::testing::Test {
protected:
    TrafficTest() : gateway(GatewayConfig{8, 1000, "V"}, CloneImage::Generated()) {}

    // Every frame the generator produces over `seconds`, polled every 10 ms.
    std::vector<UplinkFrame> Run(TrafficGenerator& traffic, int seconds, std::uint64_t from = kStart) {
        std::vector<UplinkFrame> frames;
        // Both ends are polled, so a 10 s run makes 1001 polls and a frame due exactly at the last
        // moment still counts.
        for (std::uint64_t t = from; t <= from + 1000ULL * seconds; t += 10) {
            for (const Reply& reply : traffic.Poll(gateway, t))
                frames.push_back(reply.frame);
        }
        return frames;
    }

    static std::map<std::uint8_t, int> CountByType(const std::vector<UplinkFrame>& frames) {
        std::map<std::uint8_t, int> counts;
        for (const UplinkFrame& frame : frames)
            ++counts[frame[6]];
        return counts;
    }

    Gateway gateway;
};

TEST_F(TrafficTest, TerminalsReportEveryKindAtTheConfiguredRate) {
    // The rate is shared by the terminals together: 10 reports a second for 10 s gives about 100
    // frames in all, not 100 from each.
    TrafficGenerator traffic({10.0, 0, false}, kStart);
    const std::vector<UplinkFrame> frames = Run(traffic, 10);
    const auto counts = CountByType(frames);
    for (std::uint8_t type : {0x02, 0x04, 0x06, 0x07, 0x08, 0x0A, 0x0B, 0x0C, 0x27, 0x60})
        EXPECT_GT(counts.count(type), 0U) << std::hex << int(type);
    int terminalFrames = 0;
    std::set<int> ids;
    for (const UplinkFrame& frame : frames) {
        EXPECT_EQ(frame[0], 0xED);
        if (frame[6] == 0x60)
            continue; // channel answers that follow requests
        ++terminalFrames;
        ids.insert(GetTerminalId(frame));
    }
    EXPECT_NEAR(terminalFrames, 100, 2);
    // Terminal 7 has lost contact and stays silent; the others all speak.
    EXPECT_EQ(ids, (std::set<int>{1, 2, 3, 4, 5, 6, 8}));
}

// The console reads the P packets' up-counter and the M packets' numbers for loss, so each
// terminal counts its own, one step per report, and the M number goes in low nibble first.
TEST_F(TrafficTest, EachTerminalCountsItsOwnPAndMPackets) {
    // About 1000 reports in 20 s. Spread evenly over seven terminals and ten kinds that is some 14
    // of each, enough for the check for more than 10 below.
    TrafficGenerator traffic({50.0, 0, false}, kStart);
    std::map<int, std::vector<int>> upCounters;
    std::map<int, std::vector<int>> packetNumbers;
    for (const UplinkFrame& frame : Run(traffic, 20)) {
        if (frame[6] == 0x02)
            upCounters[GetTerminalId(frame)].push_back(GetU16(frame, 7));
        // Swaps the nibbles back: a byte 0x21 reads as 0x12, packet number 18.
        if (frame[6] == 0x04)
            packetNumbers[GetTerminalId(frame)].push_back(((frame[7] & 0x0F) << 4) | (frame[7] >> 4));
    }
    // Stops here if a terminal is absent, since the loops below look only at the terminals that
    // were recorded.
    ASSERT_EQ(upCounters.size(), 7U);
    ASSERT_EQ(packetNumbers.size(), 7U);
    for (const auto* counters : {&upCounters, &packetNumbers}) {
        for (const auto& [id, values] : *counters) {
            ASSERT_GT(values.size(), 10U) << id;
            // The first report carries 1, not 0. The M number is one byte and returns to 0 at its
            // 256th report, while the P counter runs on to 65535.
            for (std::size_t i = 0; i < values.size(); ++i)
                EXPECT_EQ(values[i], static_cast<int>((i + 1) % (counters == &upCounters ? 65536 : 256)))
                    << "terminal " << id << " report " << i;
        }
    }
}

TEST_F(TrafficTest, NotesNameTheCountersSoDropsCanBeCompared) {
    TrafficGenerator traffic({50.0, 0, false}, kStart);
    std::set<std::string> notes;
    // Polls by hand because Run keeps only the frames and drops the notes.
    for (std::uint64_t t = kStart; t <= kStart + 2000; t += 10)
        for (const Reply& reply : traffic.Poll(gateway, t))
            notes.insert(reply.note);
    EXPECT_TRUE(notes.count("uplink P packet, terminal 0003, up-counter 1")) << *notes.begin();
    EXPECT_TRUE(notes.count("uplink M packet (first), terminal 0004, packet number 1"));
}

TEST_F(TrafficTest, HeartbeatFollowsTheGatewaysPeriodAndProbesTheirOwn) {
    TrafficGenerator traffic({0.0, 5, true}, kStart);
    gateway.Handle(ParseDownlinkFrame(Command("04 00 01 08", "0A 00")), kStart); // period 10 s
    const std::vector<UplinkFrame> frames = Run(traffic, 60);
    const auto counts = CountByType(frames);
    // A probe every 5 s makes 12 in 60 s. With both ends polled, a first probe at 0 s would have
    // made 13, so the first one comes a full period after the start.
    EXPECT_EQ(counts.at(0x70), 12);
    EXPECT_EQ(counts.at(0x50), 7); // at 0, 10, ..., 60 s
    for (const UplinkFrame& frame : frames) {
        if (frame[6] == 0x50) {
            EXPECT_EQ(frame[7], 0x48);
            EXPECT_EQ(frame[9], 10);
        }
    }
}

TEST_F(TrafficTest, SilentWhenReportsAreOffOrTheNetworkIsEmpty) {
    TrafficGenerator traffic({20.0, 0, false}, kStart);
    gateway.Handle(ParseDownlinkFrame(Command("04 00 01 02", "02 00")), kStart);
    EXPECT_TRUE(Run(traffic, 2).empty());
    // Reports are switched on again before the network is emptied, so the second silence can't be
    // owed to the first command.
    gateway.Handle(ParseDownlinkFrame(Command("04 00 01 02", "01 00")), kStart);
    gateway.Handle(ParseDownlinkFrame(Command("02 00 02 05")), kStart);
    // Starts after the first run's last poll at 2 s, so the generator's clock doesn't go
    // backwards.
    EXPECT_TRUE(Run(traffic, 2, kStart + 3000).empty());
}

TEST_F(TrafficTest, NothingConfiguredMeansNothingDue) {
    TrafficGenerator traffic({0.0, 0, false}, kStart);
    EXPECT_FALSE(traffic.NextDue());
    EXPECT_TRUE(Run(traffic, 5).empty());
}

TEST_F(TrafficTest, AStallDoesNotFlood) {
    TrafficGenerator traffic({10.0, 0, false}, kStart);
    // One poll an hour late: 36,000 reports would have fallen due, yet at most two may come out.
    // The next due time must also lie beyond this poll, or the backlog would only be spread over
    // the following ones.
    const std::vector<Reply> late = traffic.Poll(gateway, kStart + 3'600'000);
    EXPECT_LE(late.size(), 2U);
    EXPECT_GT(*traffic.NextDue(), kStart + 3'600'000);
}

} // namespace
