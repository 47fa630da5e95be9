// Texts and records of what the terminals send through the gateway.
#include "protocol/UplinkFrames.h"
#include "protocol/uplink/UplinkDecoder.h"

#include <gtest/gtest.h>

using namespace varno;
using namespace varno::test;

namespace {

constexpr auto kNoRecord = std::nullopt;

struct TerminalCase {
    const char* name;
    Bytes frame;
    std::string expected;             // after the time stamp line
    std::optional<RecordKind> record; // the record's kind; its text is the frame's text
    int id;                           // the record's terminal ID
};

void PrintTo(const TerminalCase& c, std::ostream* os) {
    *os << c.name;
}

class TerminalFrame : public testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalFrame, ReadsExactlyAndIsRecordedAsItsKind) {
    const TerminalCase& c = GetParam();
    const DecodeResult result = DecodeUplinkFrame(c.frame, DecoderState{});
    EXPECT_EQ(result.text, kStamp + c.expected);
    ASSERT_EQ(result.record.has_value(), c.record.has_value());
    if (!result.record)
        return;
    EXPECT_EQ(result.record->kind, *c.record);
    EXPECT_EQ(result.record->id, c.id);
    EXPECT_EQ(result.record->text, kStamp + c.expected);
}

// Terminal 5 in bytes 10-11.
const Patch kTerminal5{10, {0x05, 0x00}};

const TerminalCase kCases[] = {
    // Terminal ID: byte 10, then bits 1-3 of byte 11.
    {"HighestId", Frame(0x0B, {{10, {0xFF, 0x0F}}}), "ID=2047   唤醒", kNoRecord, 0},
    {"IdIgnoresBit0OfByte11", Frame(0x0B, {{10, {0xFF, 0x01}}}), "ID=0255   唤醒", kNoRecord, 0},
    {"IdIgnoresHighNibbleOfByte11", Frame(0x0C, {{10, {0xFF, 0xF1}}}), "ID=0255   休眠", kNoRecord, 0},
    {"IdBit8", Frame(0x0C, {{10, {0x03, 0x02}}}), "ID=0259   休眠", kNoRecord, 0},
    // P packets.
    {"PPacket", Frame(0x02, {{7, {0x34, 0x12}}, kTerminal5, {16, Counting(0x10, 16)}}),
     "ID=0005  类型=上行P包  正计数=1234 " + DashedHex(0x10, 16), RecordKind::P, 5},
    {"PPacketFiller", Frame(0x02, {{7, {0x01, 0x00}}, {10, {0xFF, 0x0F, 0x03}}, {16, Counting(0x10, 16)}}),
     "ID=2047  类型=上行P包  正计数=0001 无效填充数据", RecordKind::P, 2047},
    // M packets: the packet number's hex digits are swapped.
    {"MPacketFirst", Frame(0x04, {{7, {0x12, 0x80}}, kTerminal5, {16, Counting(0x20, 16)}}),
     "ID=0005  类型=上行M包(首包)  包号=21 " + DashedHex(0x20, 16), RecordKind::M, 5},
    {"MPacketFollowing", Frame(0x04, {{7, {0x12, 0x08}}, kTerminal5, {16, Counting(0x20, 16)}}),
     "ID=0005  类型=上行M包  包号=21 " + DashedHex(0x20, 16), RecordKind::M, 5},
    {"MPacketNumber80", Frame(0x04, {{7, {0x80, 0x00}}, kTerminal5, {12, {0x03}}}),
     "ID=0005  类型=上行M包  包号=08 无效包", RecordKind::M, 5},
    {"MPacketNumberAB", Frame(0x04, {{7, {0xAB, 0x80}}, kTerminal5, {12, {0x01}}}),
     "ID=0005  类型=上行M包(首包)  包号=BA 无效包", RecordKind::M, 5},
    // U packets: source by byte 16 (second-level only when byte 12 is 1-32), kind by byte 17.
    {"UPacketFirstLevel", Frame(0x06, {kTerminal5, {16, {0x00, 0x00}}, {20, Counting(0x40, 12)}}),
     "ID=0005   一级终端SF 上行U包 " + DashedHex(0x40, 12), RecordKind::U, 5},
    {"UPacketRouterHeartbeat", Frame(0x06, {kTerminal5, {16, {0x3F, 0x01}}, {20, Counting(0x40, 12)}}),
     "ID=0005     路由SR 上行心跳 " + DashedHex(0x40, 12), RecordKind::U, 5},
    {"UPacketSecondLevelArchive",
     Frame(0x06, {kTerminal5, {12, {3}}, {16, {0x05, 0x02}}, {20, Counting(0x40, 12)}}),
     "ID=0005   二级终端SS ID=05 上行档案 " + DashedHex(0x40, 12), RecordKind::U, 5},
    {"UPacketSecondLevelAt32",
     Frame(0x06, {kTerminal5, {12, {32}}, {16, {0x3E, 0x03}}, {20, Counting(0x40, 12)}}),
     "ID=0005   二级终端SS ID=62 上行应答 " + DashedHex(0x40, 12), RecordKind::U, 5},
    {"UPacketNoSourceWhenByte12Is0",
     Frame(0x06, {kTerminal5, {12, {0}}, {16, {0x05, 0x04}}, {20, Counting(0x40, 12)}}),
     "ID=0005   上行属性 " + DashedHex(0x40, 12), RecordKind::U, 5},
    {"UPacketNoSourceWhenByte12Is33",
     Frame(0x06, {kTerminal5, {12, {33}}, {16, {0x05, 0x00}}, {20, Counting(0x40, 12)}}),
     "ID=0005   上行U包 " + DashedHex(0x40, 12), RecordKind::U, 5},
    {"UPacketUnlistedKind", Frame(0x06, {kTerminal5, {16, {0x00, 0x09}}, {20, Counting(0x40, 12)}}),
     "ID=0005   一级终端SF" + DashedHex(0x40, 12), RecordKind::U, 5},
    // Reports.
    {"NormalReport", Frame(0x07, {kTerminal5, {16, Counting(0x60, 16)}}),
     "ID=0005  类型=终端常态报告  数据=" + DashedHex(0x60, 16), RecordKind::None, 5},
    {"UrgentState", Frame(0x08, {kTerminal5, {16, Counting(0x70, 16)}}),
     "ID=0005  类型=上行急态   状态=" + DashedHex(0x70, 16), RecordKind::None, 5},
    // Requests: kind in the high nibble of byte 14, resource in that of byte 13.
    {"RequestOpenU", Frame(0x0A, {kTerminal5, {13, {0x3F, 0x1F}}}), "类型=上行U包开启申请  资源申请=03",
     RecordKind::None, 5},
    {"RequestOpenM", Frame(0x0A, {kTerminal5, {13, {0xC0, 0x20}}}), "类型=上行M包开启申请  资源申请=12",
     RecordKind::None, 5},
    {"RequestOpenP", Frame(0x0A, {kTerminal5, {13, {0x00, 0x30}}}), "类型=上行P包开启申请  资源申请=00",
     RecordKind::None, 5},
    {"RequestCloseU", Frame(0x0A, {kTerminal5, {13, {0x30, 0x40}}}), "类型=上行U包关闭申请  ",
     RecordKind::None, 5},
    {"RequestCloseM", Frame(0x0A, {kTerminal5, {14, {0x50}}}), "类型=上行M包关闭申请  ", RecordKind::None, 5},
    {"RequestCloseP", Frame(0x0A, {kTerminal5, {14, {0x60}}}), "类型=上行P包关闭申请  ", RecordKind::None, 5},
    {"RequestJoin", Frame(0x0A, {kTerminal5, {14, {0xA0}}}), "类型=组网申请  ", RecordKind::None, 5},
    {"RequestManagement", Frame(0x0A, {kTerminal5, {14, {0xB0}}}), "通讯管理包  ", RecordKind::None, 5},
    {"RequestJoinR", Frame(0x0A, {{10, {0x01, 0x0E}}, {14, {0xC0}}}), "类型=组网R包申请  ", RecordKind::None,
     1793},
    {"RequestUnlistedKeepsStampOnly", Frame(0x0A, {kTerminal5, {14, {0x70}}}), "", RecordKind::None, 5},
    // Static attributes.
    {"StaticAttributes", Frame(0x27, {kTerminal5, {21, {0xAB, 0xCD}}, {23, Counting(1, 8)}, {31, {0x3C}}}),
     "ID=0005 类型=终端静态属性 数据=屏蔽位:ABCD 序列号:01-02-03-04-05-06-07-08- 业务/功耗服务类别:03/0C",
     RecordKind::None, 5},
    // Shown but never in the data view.
    {"Woken", Frame(0x0B, {kTerminal5}), "ID=0005   唤醒", kNoRecord, 0},
    {"Asleep", Frame(0x0C, {kTerminal5}), "ID=0005   休眠", kNoRecord, 0},
    {"ManagementPacket", Frame(0x29, {kTerminal5}), "通讯管理包", kNoRecord, 0},
};
INSTANTIATE_TEST_SUITE_P(Frames, TerminalFrame, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TerminalCase>& info) { return info.param.name; });

// Channel answers keep only part of their text, filed under the terminal in bytes 30-31.
TEST(ChannelAnswerRecord, OpenUplinkUKeepsItsStatus) {
    const DecodeResult result = DecodeUplinkFrame(Frame(0x60, {{7, {0x0F, 0x00}}, {30, {0x05, 0x00}}}), {});
    ASSERT_TRUE(result.record);
    EXPECT_EQ(result.record->id, 5);
    EXPECT_EQ(result.record->kind, RecordKind::None);
    EXPECT_EQ(result.record->text, kStamp + "--开启正常--");
}

TEST(ChannelAnswerRecord, CloseUplinkUKeepsItsStampOnly) {
    const DecodeResult result =
        DecodeUplinkFrame(Frame(0x60, {{7, {0x19, 0x01, 0x01}}, {30, {0x02, 0x01}}}), {});
    ASSERT_TRUE(result.record);
    EXPECT_EQ(result.record->id, 258);
    EXPECT_EQ(result.record->kind, RecordKind::None);
    EXPECT_EQ(result.record->text, kStamp);
}

TEST(ChannelAnswerRecord, OtherAnswersKeepNone) {
    for (std::uint8_t code : {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x14, 0x15, 0x16, 0x17, 0x18, 0x28, 0x34, 0x35}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(DecodeUplinkFrame(Frame(0x60, {{7, {code}}, {30, {0x05}}}), {}).record);
    }
    EXPECT_FALSE(DecodeUplinkFrame(Frame(0x60, {{7, {'O', 'W'}}}), {9, PacketKind::U, {}}).record);
    EXPECT_FALSE(DecodeUplinkFrame(Frame(0x50, {{7, {0xF2}}}), {}).record);
}

} // namespace
