// The simulator's own checksum and hex text, held against worked examples rather than against
// the console's code.
#include "sim/Wire.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using varno::sim::Bytes;

struct ChecksumCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    Bytes covered;
    std::uint8_t expected;
};

class SimChecksum : public ::testing::TestWithParam<ChecksumCase> {};

// The fold is an exclusive or over the bytes, then one is added within eight bits. 02, 00, 04, 03
// fold to 05 and give 06; F0 and 0F fold to FF, which wraps to 00.
TEST_P(SimChecksum, FoldsTheCoveredBytesAndAddsOne) {
    EXPECT_EQ(varno::sim::Checksum(GetParam().covered), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimChecksum,
    ::testing::Values(ChecksumCase{"GetWirelessAttributes", {0x02, 0x00, 0x04, 0x03}, 0x06},
                      ChecksumCase{"GetCurrentTime", {0x02, 0x00, 0x04, 0x01}, 0x08},
                      ChecksumCase{"FoldsToFFWrapsToZero", {0xF0, 0x0F}, 0x00},
                      ChecksumCase{
                          "CloneReadAtOne128", {0x06, 0x00, 0x0B, 0x03, 0x01, 0x00, 0x80, 0x00}, 0x90}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimHexText, TwoUpperCaseDigitsAndABlankPerByte) {
    // The blank follows the last byte too.
    EXPECT_EQ(varno::sim::HexText(Bytes{0x00, 0x0A, 0xED, 0xFF}), "00 0A ED FF ");
    EXPECT_EQ(varno::sim::HexText(Bytes{}), "");
}

} // namespace
