// Raw frames are paired with the answer their buttons await, as the dissector pairs them.
#include "protocol/HexBytes.h"

#include "protocol/AwaitedAnswer.h"
#include "protocol/Codes.h"

#include <gtest/gtest.h>

namespace {

// An empty pending means no answer is awaited; the test then skips responseTimer, so its value
// there has no effect.
struct RawCase {
    const char* name;
    const char* hex;
    std::optional<int> pending;
    bool responseTimer;
};

// In the rows that await an answer, the byte before 47 is the XOR of the bytes after 59, plus one:
// for the version query 02^00^04^09 = 0F, so 10. The second byte is the frame size less five, here
// 7 - 5 = 2.
const RawCase kCases[] = {
    {"version query", "59 02 00 04 09 10 47", varno::kQueryVersion, true},
    {"wireless query", "59 02 00 04 03 06 47", varno::kQueryWireless, true},
    {"anomaly query", "59 06 00 04 06 03 00 05 00 03 47", varno::kQueryAnomaly, true},
    {"no answer awaited", "59 02 00 04 01 08 47", std::nullopt, false},
    {"wrong checksum", "59 02 00 04 09 11 47", std::nullopt, false},
    {"wrong length", "59 03 00 04 09 10 47", std::nullopt, false},
    {"with the UDP prefix", "4E 54 55 59 02 00 04 09 10 47", std::nullopt, false},
    {"too short", "59 47", std::nullopt, false},
    {"text", "41 54 0D 0A", std::nullopt, false},
};

} // namespace

TEST(AwaitedAnswer, RawFramesAwaitWhatTheirButtonsAwait) {
    for (const RawCase& c : kCases) {
        const std::optional<varno::AwaitedAnswer> awaited = varno::AnswerAwaitedBy(Hex(c.hex));
        // Ends the test at the first wrong row, so an empty c.pending is not dereferenced below.
        ASSERT_EQ(awaited.has_value(), c.pending.has_value()) << c.name;
        if (!awaited)
            continue;
        EXPECT_EQ(awaited->pendingKind, *c.pending) << c.name;
        EXPECT_EQ(awaited->responseTimer, c.responseTimer) << c.name;
    }
}
