#include "protocol/uplink/TextFormat.h"
#include "protocol/uplink/DecoderTexts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace varno::uplink;

namespace {

template <class... Args> std::string Printf(const char* format, Args... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

struct NumberCase {
    const char* format;
    long long value;
};

class TextFormatNumbers : public ::testing::TestWithParam<NumberCase> {};

// The decoder's texts were filled in by printf: the same characters, whatever the value.
TEST_P(TextFormatNumbers, FillsInAsPrintfDoes) {
    const NumberCase& c = GetParam();
    const std::string ours = Format(c.format, static_cast<int>(c.value));
    EXPECT_EQ(ours, Printf(c.format, static_cast<int>(c.value))) << c.format << " " << c.value;
}

INSTANTIATE_TEST_SUITE_P(Cases, TextFormatNumbers,
                         ::testing::Values(NumberCase{"%d", 0}, NumberCase{"%d", 7}, NumberCase{"%d", -1},
                                           NumberCase{"%d", 2147483647}, NumberCase{"%02d", 5},
                                           NumberCase{"%02d", -1}, NumberCase{"%02d", 123},
                                           NumberCase{"%04d", 37}, NumberCase{"%4d", 37}, NumberCase{"%X", 0},
                                           NumberCase{"%X", 0xAB}, NumberCase{"%X", -1},
                                           NumberCase{"%02X", 0x0F}, NumberCase{"%04X", 0x1A2},
                                           NumberCase{"%08X", 0x6B3A86E1}, NumberCase{"可填充包数%d", 12},
                                           NumberCase{"100%%=%d", 3}));

TEST(TextFormat, TextsAndSeveralValues) {
    EXPECT_EQ(Format(text::kMFirstPacket, 3, "21"), Printf(text::kMFirstPacket, 3, "21"));
    EXPECT_EQ(Format(text::kSerialTail, 6, 7, 8, 9, 0x0A), Printf(text::kSerialTail, 6, 7, 8, 9, 0x0A));
    EXPECT_EQ(Format(text::kTimeStamp, 0x6B3A86E1u, 20), Printf(text::kTimeStamp, 0x6B3A86E1u, 20));
    EXPECT_EQ(Format("%5s|", "ab"), Printf("%5s|", "ab"));
}

// The byte text, which the decoder writes by a path of its own for a report.s data bytes.
TEST(TextFormat, EveryByteAsPrintfWritesIt) {
    for (int b = 0; b < 256; ++b)
        ASSERT_EQ(Format(text::kByte, b), Printf(text::kByte, b));
}

TEST(TextFormat, EveryDecoderTextUsesOnlyWhatTheFormatterTakes) {
    for (const NamedText& t : DecoderTexts())
        EXPECT_TRUE(FormatSupported(t.text)) << t.name;
    EXPECT_FALSE(FormatSupported("%5.2f"));
    EXPECT_FALSE(FormatSupported("%lu"));
}

} // namespace
