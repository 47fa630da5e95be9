// The fault options as the command line gives them, and how the gateway treats what it
// receives: silence after a number of frames, refusals.
#include "SimHex.h"

#include "sim/AnswerFaults.h"
#include "sim/FaultOptions.h"
#include "sim/Gateway.h"

#include <gtest/gtest.h>

using namespace varno;
using namespace varno::sim;
using varno::sim::testing::Command;
using varno::sim::testing::Hex;

namespace {

// front() needs a non-empty list. Each frame used here is one datagram, and a damaged one still
// yields a verdict, so kBroken can take the same path as the good frames.
DownlinkParse Parsed(const Bytes& frame) {
    return ParseDatagram(frame).front();
}

const Bytes kWireless = Command("02 00 04 03");
const Bytes kVersion = Command("02 00 04 09");
const Bytes kPowerLevel = Command("04 00 01 0C", "03 00");
const Bytes kBroken = Hex("4E 54 55 59 02 00 04 03 07 47"); // checksum off by one

} // namespace

TEST(FaultOptions, ValuesAreCheckedBeforeTheyAreTaken) {
    struct Case {
        const char* option;
        const char* value;
        bool taken;
    };
    // The rows sit on the edges of what is accepted. Probabilities include both 0 and 1, but not
    // 1.5, a negative number, nan or a number with trailing text. A delay is one number or
    // low-high, so 300-100 and the half-open 100- are refused. A refused command takes four hex
    // digits, and a trailing comma is an error. The accepted seed is the largest 64-bit value.
    const Case cases[] = {
        {"--drop", "0", true},          {"--drop", "1", true},
        {"--drop", "0.25", true},       {"--drop", "1.5", false},
        {"--drop", "-0.1", false},      {"--drop", "half", false},
        {"--drop", "", false},          {"--corrupt", "0.1", true},
        {"--truncate", "nan", false},   {"--duplicate", "1.0", true},
        {"--reorder", "0.5x", false},   {"--delay", "200", true},
        {"--delay", "100-300", true},   {"--delay", "300-100", false},
        {"--delay", "-5", false},       {"--delay", "100-", false},
        {"--delay", "600001", false},   {"--silent-after", "0", true},
        {"--silent-after", "12", true}, {"--silent-after", "-1", false},
        {"--refuse", "0403", true},     {"--refuse", "0403,0b03", true},
        {"--refuse", "403", false},     {"--refuse", "0403,", false},
        {"--refuse", "04 03", false},   {"--refuse", "0x03", false},
        {"--busy-for", "5", true},      {"--busy-for", "3601", false},
        {"--busy-for", "1.5", false},   {"--seed", "18446744073709551615", true},
        {"--seed", "seed", false},      {"--port", "1", false},
    };
    for (const Case& c : cases) {
        // A fresh object for each row, so a value taken earlier cannot influence the next result.
        FaultOptions faults;
        EXPECT_EQ(ApplyFaultOption(faults, c.option, c.value), c.taken) << c.option << ' ' << c.value;
    }
    EXPECT_FALSE(IsFaultOption("--refuse-query")); // takes no value
    EXPECT_FALSE(IsFaultOption("--rate"));
}

TEST(FaultOptions, TakenValuesLandWhereTheySay) {
    FaultOptions faults;
    // Default options count as no faults at all; any() must turn true only once something has been
    // set, as checked at the end.
    EXPECT_FALSE(faults.any());
    ASSERT_TRUE(ApplyFaultOption(faults, "--delay", "100-300"));
    ASSERT_TRUE(ApplyFaultOption(faults, "--refuse", "0403,0B03"));
    ASSERT_TRUE(ApplyFaultOption(faults, "--busy-for", "4"));
    ASSERT_TRUE(ApplyFaultOption(faults, "--reorder", "0.5"));
    EXPECT_EQ(faults.link.delay.lowMs, 100U);
    EXPECT_EQ(faults.link.delay.highMs, 300U);
    // Four digits split into class and code, so 0403 becomes {0x04, 0x03}. Upper-case hex is read
    // like the lower-case 0b03 in the table above, and the order of the list is kept.
    EXPECT_EQ(faults.answers.refuse, (std::vector<CommandCode>{{0x04, 0x03}, {0x0B, 0x03}}));
    // The option is given in seconds and stored in milliseconds: 4 becomes 4000.
    EXPECT_EQ(faults.busyForMs, 4000U);
    EXPECT_EQ(faults.link.reorder, 0.5);
    EXPECT_TRUE(faults.any());
}

TEST(FaultOptions, CountsAreNamedInOneLine) {
    FaultCounts a;
    a.dropped = 2;
    a.refusedQueries = 1;
    FaultCounts b;
    b.dropped = 1;
    b.prolonged = 4;
    // The sum goes field by field: dropped is 2 + 1 = 3, while prolonged is 0 + 4 and is printed
    // as "kept busy". The process tests search this wording by name, so a changed label breaks
    // them too.
    EXPECT_EQ(DescribeFaultCounts(a + b),
              "faults: dropped 3, delayed 0, corrupted 0, truncated 0, duplicated 0, reordered 0, refused 0, "
              "refused queries 1, unanswered 0, kept busy 4");
}

// Every received frame counts towards the silence, broken ones too.
TEST(AnswerFaults, SilentOnceItsShareOfFramesArrived) {
    // With a limit of 2, the second frame is still handled normally, although silent() is true
    // right after it. The third frame is the first to go unanswered.
    AnswerFaults faults(AnswerFaultOptions{2, {}, false});
    EXPECT_FALSE(faults.silent());
    EXPECT_EQ(faults.OnReceived(Parsed(kBroken)), AnswerFault::None);
    EXPECT_EQ(faults.OnReceived(Parsed(kWireless)), AnswerFault::None);
    EXPECT_TRUE(faults.silent());
    EXPECT_EQ(faults.OnReceived(Parsed(kWireless)), AnswerFault::Silent);
    EXPECT_EQ(faults.OnReceived(Parsed(kVersion)), AnswerFault::Silent);
    EXPECT_EQ(faults.counts().unanswered, 2U);

    // Zero means silent before the first frame arrives. It differs from the empty value in the
    // table below, which sets no limit.
    AnswerFaults atOnce(AnswerFaultOptions{0, {}, false});
    EXPECT_TRUE(atOnce.silent());
    EXPECT_EQ(atOnce.OnReceived(Parsed(kWireless)), AnswerFault::Silent);
}

TEST(AnswerFaults, RefusesTheNamedCommandsAndTheQueries) {
    struct Case {
        AnswerFaultOptions options;
        const Bytes& frame;
        AnswerFault fault;
    };
    const std::vector<CommandCode> wireless{{0x04, 0x03}};
    const Case cases[] = {
        {{{}, wireless, false}, kWireless, AnswerFault::Refuse},
        {{{}, wireless, false}, kVersion, AnswerFault::None},
        {{{}, wireless, true}, kWireless, AnswerFault::Refuse}, // named refusal first
        {{{}, {}, true}, kVersion, AnswerFault::RefuseQuery},
        {{{}, {}, true}, kPowerLevel, AnswerFault::None}, // a setting, not a query
        {{{}, {{0x01, 0x0C}}, false}, kPowerLevel, AnswerFault::Refuse},
        {{{}, wireless, true}, kBroken, AnswerFault::None}, // answered as broken, as always
    };
    for (const Case& c : cases) {
        // New faults for each row, so the counters start at zero and one frame can raise them to 1
        // at most.
        AnswerFaults faults(c.options);
        EXPECT_EQ(faults.OnReceived(Parsed(c.frame)), c.fault) << BytesToHexText(c.frame);
        // A refusal goes to one counter only: a named refusal must not also count as a refused
        // query, even with both options on.
        EXPECT_EQ(faults.counts().refused, c.fault == AnswerFault::Refuse ? 1U : 0U);
        EXPECT_EQ(faults.counts().refusedQueries, c.fault == AnswerFault::RefuseQuery ? 1U : 0U);
    }
}

// A reset with the gateway kept busy longer: --BY-- past the usual end, the end and the
// restart indications only after the extra time.
TEST(GatewayBusyFor, AProcedureEndsOnlyAfterTheExtraTime) {
    constexpr std::uint64_t kStart = 1'700'000'000'000;
    constexpr std::uint32_t kProcedureMs = 1000;
    constexpr std::uint32_t kBusyForMs = 3000;
    Gateway gateway(GatewayConfig{8, kProcedureMs, "V", kBusyForMs}, CloneImage::Generated());
    // Bytes 6 to 8 follow the time stamp and tell the replies apart, so the comparisons do not
    // depend on the clock value.
    const auto kind = [](const Reply& reply) {
        return Bytes(reply.frame.begin() + 6, reply.frame.begin() + 9);
    };
    // Time is passed in by the caller, so the test steps through four seconds without sleeping.
    const std::vector<Reply> started = gateway.Handle(Parsed(Command("02 00 03 0A")), kStart);
    ASSERT_EQ(started.size(), 1U);
    EXPECT_EQ(kind(started[0]), Hex("50 F1 00"));
    // The extra time is added to the normal duration, not used in its place: 1000 + 3000 puts the
    // end 4000 ms after the start.
    const std::uint64_t end = kStart + kProcedureMs + kBusyForMs;
    EXPECT_EQ(gateway.NextDue(), end);
    // This is the moment the procedure would end without the extra time. 42 59 is BY in ASCII, so
    // the gateway still reports busy.
    EXPECT_EQ(kind(gateway.Handle(Parsed(kWireless), kStart + kProcedureMs).front()), Hex("60 42 59"));
    EXPECT_EQ(kind(gateway.Handle(Parsed(kWireless), end - 1).front()), Hex("60 42 59"));
    // The end is exact: nothing is due one millisecond earlier, and the indication comes at the
    // end itself.
    EXPECT_TRUE(gateway.TakeDue(end - 1).empty());
    const std::vector<Reply> ended = gateway.TakeDue(end);
    ASSERT_EQ(ended.size(), 1U);
    EXPECT_EQ(kind(ended[0]), Hex("50 F2 00"));
    // 4F 57 is OW in ASCII. The same query gets its ordinary answer once TakeDue has delivered the
    // end.
    EXPECT_EQ(kind(gateway.Handle(Parsed(kWireless), end).front()), Hex("60 4F 57"));
    // The restart indication is a separate, later event; it was not among the replies due at the
    // end, and asking ten seconds on collects it.
    const std::vector<Reply> restarted = gateway.TakeDue(end + 10'000);
    ASSERT_EQ(restarted.size(), 1U);
    EXPECT_EQ(kind(restarted[0]), Hex("50 F0 00"));
}
