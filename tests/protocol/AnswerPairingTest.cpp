// A recorded step's expect is the answer the dissector pairs with its command, nothing else.
#include "protocol/UplinkFrames.h"

#include "protocol/AnswerPairing.h"
#include "protocol/Codes.h"
#include "protocol/ExpectPattern.h"
#include "protocol/commandbar/CommandFrame.h"

#include <gtest/gtest.h>

namespace {

using namespace varno;
using test::Frame;

Bytes Command(std::uint8_t commandClass, std::uint8_t code) {
    return commandbar::BuildCommandFrame(commandClass, code, {});
}

Bytes Letters(char first, char second) {
    return Frame(frame_type::kAnswer,
                 {{7, {static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second)}}});
}

struct PairingCase {
    const char* name;
    Bytes command;
    Bytes uplink;
    bool answers;
};

class AnswerPairing : public testing::TestWithParam<PairingCase> {};

TEST_P(AnswerPairing, PairsAsTheDissector) {
    EXPECT_EQ(IsAnswerTo(GetParam().command, GetParam().uplink), GetParam().answers) << GetParam().name;
}

const Bytes kVersionQuery = Command(command_class::kQuery, 0x09);
const Bytes kPowerLevel = Command(command_class::kConfiguration, command_code::configuration::kPowerLevel);
const Bytes kOwnSearch = Command(command_class::kNetwork, command_code::network::kOwnFrequencySearch);
const Bytes kChannelAnswer = Frame(frame_type::kAnswer, {{7, {answer_code::kOpenUplinkU}}});
const Bytes kSearchEnded = Frame(frame_type::kIndication, {{7, {indication::kEnded}}});

INSTANTIATE_TEST_SUITE_P(
    Recorder, AnswerPairing,
    testing::Values(
        PairingCase{"query and its data answer", kVersionQuery, Letters('O', 'W'), true},
        PairingCase{"query and a basic answer", kVersionQuery, Letters('O', 'K'), false},
        PairingCase{"query refused", kVersionQuery, Letters('E', 'Q'), true},
        PairingCase{"query and a terminal's channel answer", kVersionQuery, kChannelAnswer, false},
        PairingCase{"setting and its basic answer", kPowerLevel, Letters('O', 'K'), true},
        PairingCase{"setting busy", kPowerLevel, Letters('B', 'Y'), true},
        PairingCase{"setting and a terminal's channel answer", kPowerLevel, kChannelAnswer, false},
        PairingCase{"setting and a normal report", kPowerLevel, Frame(frame_type::kNormalReport), false},
        PairingCase{"search and its end", kOwnSearch, kSearchEnded, true},
        PairingCase{"search and its basic answer", kOwnSearch, Letters('O', 'K'), false},
        PairingCase{"text row", Bytes{0x41, 0x42}, Letters('O', 'K'), false},
        PairingCase{"short uplink", kPowerLevel, Bytes{0xED, 0x05}, false}));

TEST(ExpectPattern, EscapesAndOptionallyLoosensNumbers) {
    EXPECT_EQ(ExpectPattern("版本号:VGW-SIM V1.0.3 (a+b)", false), "版本号:VGW-SIM V1\\.0\\.3 \\(a\\+b\\)");
    EXPECT_EQ(ExpectPattern("版本号:VGW-SIM V1.0.3", true), "版本号:VGW-SIM V\\d+\\.\\d+\\.\\d+");
    EXPECT_EQ(ExpectPattern("频率:480000KHz 功率等级:3", true), "频率:\\d+KHz 功率等级:\\d+");
    EXPECT_EQ(ExpectPattern("基本应答--OK--", true), "基本应答--OK--");
}

} // namespace
