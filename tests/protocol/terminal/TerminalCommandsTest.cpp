// Button -> payload tables of the terminal pages' commands.
#include "protocol/HexBytes.h"
#include "protocol/terminal/FirstLevelCommands.h"
#include "protocol/terminal/PacketCommands.h"
#include "protocol/terminal/RouterCommands.h"
#include "protocol/terminal/SecondLevelCommands.h"
#include "protocol/terminal/Terminal2Page.h"
#include "support/UdpFramed.h"

#include <gtest/gtest.h>

#include <functional>

using namespace varno;
using namespace varno::terminal;

namespace {

std::string Zeros(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "00 ";
    return text;
}

// n bytes of hex text "01 02 ..." (cycling through 00-FF).
std::string DataText(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += BytesToHexText(Bytes{static_cast<std::uint8_t>(i & 0xFF)});
    return text;
}

page::Outcome Row(const CommandRow& row, std::vector<page::Field> fields, Bytes block = {}) {
    return page::Outcome::Send(BuildFromRow(row, fields, block));
}

ParameterInputs Parameters(std::array<bool, 5> ticked, std::array<const char*, 5> values) {
    ParameterInputs inputs;
    inputs.ticked = ticked;
    for (std::size_t i = 0; i < values.size(); ++i)
        inputs.values[i] = {std::string(kTerminal2Parameters.values[i]), values[i]};
    return inputs;
}

struct SentCase {
    const char* name;
    std::function<page::Outcome()> build;
    std::string header;
    std::string payload;
    std::string label;
    std::vector<page::Rewrite> rewrites;
    std::optional<int> pendingKind;
};

void PrintTo(const SentCase& c, std::ostream* os) {
    *os << c.name;
}

class SentCommand : public testing::TestWithParam<SentCase> {};

TEST_P(SentCommand, BuildsHeaderPayloadLabelAndRewrites) {
    const SentCase& c = GetParam();
    const page::Outcome outcome = c.build();
    ASSERT_TRUE(outcome.send) << outcome.refusal;
    const OutgoingCommand& command = outcome.send->command;
    EXPECT_EQ(Bytes(command.header.begin(), command.header.end()), Hex(c.header));
    EXPECT_EQ(command.payload, Hex(c.payload));
    EXPECT_EQ(command.label, c.label);
    EXPECT_EQ(outcome.send->rewrites, c.rewrites);
    EXPECT_EQ(command.post.pendingKind, c.pendingKind);
}

const std::string kConfigurationLabel = "\r\n发送指令：发送配置令 ";

INSTANTIATE_TEST_SUITE_P(
    FirstLevelPage, SentCommand,
    testing::Values(
        SentCase{"ReservedId2020PassesUnclamped",
                 [] {
                     return Row(first_level::kSingleQuick,
                                {{"terminal1.quick-id", "2020"}, {"terminal1.quick-command", "3"}});
                 },
                 "06 00 03 01 ",
                 "E4 07 03 00 ",
                 "\r\n发送指令：单终端快捷令 命令：3",
                 {}},
        SentCase{"Id2500AndCommand9AreClamped",
                 [] {
                     return Row(first_level::kSingleQuick,
                                {{"terminal1.quick-id", "2500"}, {"terminal1.quick-command", "9"}});
                 },
                 "06 00 03 01 ",
                 "D0 07 08 00 ",
                 "\r\n发送指令：单终端快捷令 命令：9",
                 {{"terminal1.quick-id", "2000"}, {"terminal1.quick-command", "8"}}},
        SentCase{"CategoryBIsItsHexValue",
                 [] {
                     return Row(first_level::kCategoryQuick, {{"terminal1.quick-category", "B"},
                                                              {"terminal1.quick-category-command", "4"}});
                 },
                 "06 00 03 02 ",
                 "0B 00 04 00 ",
                 "\r\n发送指令：同类别终端快捷令 命令：4",
                 {}},
        SentCase{"SingleWakeBeforeHiddenModeCarriesCommand0",
                 [] {
                     return Row(first_level::kSingleWake, {{"terminal1.single-wake-id", "0001"},
                                                           {"terminal1.single-wake-command", "0"}});
                 },
                 "06 00 03 14 ",
                 "01 00 00 00 ",
                 "\r\n发送指令：单终端唤醒令 命令：0",
                 {}},
        SentCase{"PowerClassAbove8IsClamped",
                 [] {
                     return Row(first_level::kClassWake,
                                {{"terminal1.power-class", "9"}, {"terminal1.class-wake-command", "2"}});
                 },
                 "06 00 03 17 ",
                 "08 00 02 00 ",
                 "\r\n发送指令：同类型唤醒令 命令：2",
                 {{"terminal1.power-class", "8"}}},
        SentCase{"CountdownIsNotClamped",
                 [] {
                     return Row(first_level::kBroadcastWake,
                                {{"terminal1.countdown", "15"}, {"terminal1.broadcast-wake-command", "1"}});
                 },
                 "06 00 03 16 ",
                 "0F 00 01 00 ",
                 "\r\n发送指令：广播唤醒令 命令：1",
                 {}},
        SentCase{"WakeAll",
                 [] {
                     return Row(first_level::kWakeAll, {{"terminal1.wake-all-command", "7"}});
                 },
                 "04 00 03 15 ",
                 "07 00 ",
                 "\r\n发送指令：全部唤醒令 命令：7",
                 {}},
        SentCase{"WakeStartIdIsNotClamped",
                 [] {
                     return Row(first_level::kWakeStart, {{"terminal1.async-wake-id", "3000"}});
                 },
                 "04 00 03 07 ",
                 "B8 0B ",
                 "\r\n发送指令：终端唤醒启动 命令：3000",
                 {}},
        SentCase{"WakeStopHasNoPayload",
                 [] { return Row(first_level::kWakeStop, {}); },
                 "02 00 03 08 ",
                 "",
                 "\r\n发送指令：终端唤醒停止 命令：",
                 {}},
        SentCase{"TwoEntriesThenMultiQuick",
                 [] {
                     return BuildMultiTerminal(first_level::kMultiQuick, {"terminal1.quick-count", "0002"},
                                               {"terminal1.quick-data-box", " 01 01 00  01 02 00 "});
                 },
                 "0A 00 03 04 ",
                 "02 00 01 01 00 01 02 00 ",
                 "\r\n发送指令：多终端快捷令 命令： 01 01 00  01 02 00 ",
                 {}},
        SentCase{"CountNeedNotMatchEntries",
                 [] {
                     return BuildMultiTerminal(first_level::kMultiWake, {"terminal1.wake-count", "1"},
                                               {"terminal1.wake-data-box", "01 01 00 02 02 00"});
                 },
                 "0A 00 03 05 ",
                 "01 00 01 01 00 02 02 00 ",
                 "\r\n发送指令：多终端唤醒令 命令：01 01 00 02 02 00",
                 {}},
        SentCase{"NegativeCountIsSentAsItsLowBytes",
                 [] {
                     return BuildMultiTerminal(first_level::kMultiWake, {"terminal1.wake-count", "-1"},
                                               {"terminal1.wake-data-box", ""});
                 },
                 "04 00 03 05 ",
                 "FF FF ",
                 "\r\n发送指令：多终端唤醒令 命令：",
                 {}}));

INSTANTIATE_TEST_SUITE_P(
    RouterPage, SentCommand,
    testing::Values(
        SentCase{
            "QuickLabelAsWritten",
            [] {
                return Row(router::kSingleQuick, {{"router.quick-id", "5"}, {"router.quick-command", "2"}});
            },
            "06 00 03 01 ",
            "05 00 02 00 ",
            "\r\n发送指令：单终終端快捷令 ",
            {}},
        SentCase{"CategoryQuickWithoutCommandText",
                 [] {
                     return Row(router::kCategoryQuick,
                                {{"router.quick-category", "F"}, {"router.quick-category-command", "8"}});
                 },
                 "06 00 03 02 ",
                 "0F 00 08 00 ",
                 "\r\n发送指令：同类别快捷令 ",
                 {}},
        SentCase{"MultiQuickWithoutBoxText",
                 [] {
                     return BuildMultiTerminal(router::kMultiQuick, {"router.quick-count", "0001"},
                                               {"router.quick-data-box", " 01 01 00 "});
                 },
                 "07 00 03 04 ",
                 "01 00 01 01 00 ",
                 "\r\n发送指令：多终端快捷令 ",
                 {}},
        SentCase{"ControlRestoreFactorySettings",
                 [] {
                     return Row(router::kControl, {{"router.control-id", "0001"},
                                                   {"router.control-quality", "1"},
                                                   {"router.control-type", "恢复出厂设置"}});
                 },
                 "16 00 06 0E ",
                 "01 00 01 00 3F 0D 00 00 02 " + Zeros(11),
                 "\r\n发送指令：发送控制令 恢复出厂设置",
                 {}},
        SentCase{"ControlOtherTextIsType3",
                 [] {
                     return Row(router::kControl, {{"router.control-id", "2"},
                                                   {"router.control-quality", "1"},
                                                   {"router.control-type", "设置二级单终端组网模式"}});
                 },
                 "16 00 06 0E ",
                 "02 00 01 00 3F 0D 00 00 03 " + Zeros(11),
                 "\r\n发送指令：发送控制令 设置二级单终端组网模式",
                 {}},
        SentCase{"ActivationId2Above32",
                 [] {
                     return Row(router::kActivation, {{"router.activation-id", "0001"},
                                                      {"router.activation-quality", "1"},
                                                      {"router.activation-id2", "40"}});
                 },
                 "16 00 06 0E ",
                 "01 00 01 00 3F 0F 00 20 " + Zeros(12),
                 "\r\n发送指令：发送激活令 40",
                 {{"router.activation-id2", "32"}},
                 401},
        SentCase{"LogoutId2Zero",
                 [] {
                     return Row(router::kLogout, {{"router.logout-id", "1"},
                                                  {"router.logout-quality", "1"},
                                                  {"router.logout-id2", "0"}});
                 },
                 "16 00 06 0E ",
                 "01 00 01 00 3F 02 00 00 " + Zeros(12),
                 "\r\n发送指令：发送注销令 0",
                 {}},
        SentCase{"ArchiveIndexAbove32",
                 [] {
                     return Row(router::kArchiveQuery, {{"router.archive-id", "1"},
                                                        {"router.archive-quality", "20"},
                                                        {"router.archive-index", "33"}});
                 },
                 "16 00 06 0E ",
                 "01 00 0F 00 3F 0E 00 20 " + Zeros(12),
                 "\r\n发送指令：发送查询档案令 ",
                 {{"router.archive-quality", "15"}, {"router.archive-index", "32"}}},
        SentCase{"AttributesEchoTheQuality",
                 [] {
                     return Row(router::kAttributes,
                                {{"router.attributes-id", "1"}, {"router.attributes-quality", "1"}});
                 },
                 "16 00 06 0E ",
                 "01 00 01 00 3F 0C " + Zeros(14),
                 "\r\n发送指令：发送获取属性令 1",
                 {}},
        SentCase{"ConfigurationFrequency3Retransmissions2",
                 [] {
                     const Bytes block = BuildParameterBlock(
                         Parameters({true, false, false, true, false}, {"3", "1", "0", "2", "0"}));
                     return Row(router::kConfiguration,
                                {{"router.config-id", "1"}, {"router.config-quality", "1"}}, block);
                 },
                 "16 00 06 0E ",
                 "01 00 01 00 3F 01 00 00 09 03 00 00 02 00 00 " + Zeros(5),
                 kConfigurationLabel,
                 {}}));

INSTANTIATE_TEST_SUITE_P(
    SecondLevelPage, SentCommand,
    testing::Values(SentCase{"ConfigurationHeartbeatOnly",
                             [] {
                                 const Bytes block = BuildParameterBlock(Parameters(
                                     {false, false, false, false, true}, {"1", "1", "0", "0", "43200"}));
                                 return Row(second_level::kConfiguration,
                                            {{"terminal2.config-id1", "1"},
                                             {"terminal2.config-quality", "1"},
                                             {"terminal2.config-id2", "1"},
                                             {"terminal2.config-category", "0"}},
                                            block);
                             },
                             "16 00 06 0E ",
                             "01 00 01 00 01 01 00 00 10 00 00 00 00 C0 A8 00 00 00 00 00 ",
                             kConfigurationLabel,
                             {}},
                    SentCase{"ConfigurationNothingTicked",
                             [] {
                                 const Bytes block = BuildParameterBlock(Parameters(
                                     {false, false, false, false, false}, {"8", "7", "7", "9", "43200"}));
                                 return Row(second_level::kConfiguration,
                                            {{"terminal2.config-id1", "2"},
                                             {"terminal2.config-quality", "3"},
                                             {"terminal2.config-id2", "4"},
                                             {"terminal2.config-category", "B"}},
                                            block);
                             },
                             "16 00 06 0E ",
                             "02 00 03 00 04 B1 00 00 " + Zeros(12),
                             kConfigurationLabel,
                             {}},
                    SentCase{"LogoutIndexAbove5AndCategoryA",
                             [] {
                                 return Row(second_level::kLogout, {{"terminal2.logout-id1", "1"},
                                                                    {"terminal2.logout-quality", "1"},
                                                                    {"terminal2.logout-id2", "3"},
                                                                    {"terminal2.logout-category", "A"},
                                                                    {"terminal2.logout-index", "9"}});
                             },
                             "16 00 06 0E ",
                             "01 00 01 00 03 A2 00 05 " + Zeros(12),
                             "\r\n发送指令：发送注销令 ",
                             {{"terminal2.logout-index", "5"}}},
                    SentCase{"ArchiveQueryIndexAbove4",
                             [] {
                                 return Row(second_level::kArchiveQuery, {{"terminal2.archive-id1", "1"},
                                                                          {"terminal2.archive-quality", "1"},
                                                                          {"terminal2.archive-id2", "1"},
                                                                          {"terminal2.archive-index", "7"}});
                             },
                             "16 00 06 0E ",
                             "01 00 01 00 01 0E 00 04 " + Zeros(12),
                             "\r\n发送指令：发送档案查询令 ",
                             {{"terminal2.archive-index", "4"}}},
                    SentCase{"AttributesQualityAndId2Clamped",
                             [] {
                                 return Row(second_level::kAttributes,
                                            {{"terminal2.attributes-id1", "300"},
                                             {"terminal2.attributes-quality", "20"},
                                             {"terminal2.attributes-id2", "40"}});
                             },
                             "16 00 06 0E ",
                             "2C 01 0F 00 20 0C " + Zeros(14),
                             "\r\n发送指令：发送获取属性令 ",
                             {{"terminal2.attributes-quality", "15"}, {"terminal2.attributes-id2", "32"}}}));

// --- refusals --------------------------------------------------------------------------

struct RefusedCase {
    const char* name;
    std::function<page::Outcome()> build;
    std::string message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedCommand : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedCommand, ShowsTheMessageAndBuildsNothing) {
    const page::Outcome outcome = GetParam().build();
    EXPECT_FALSE(outcome.send);
    EXPECT_EQ(outcome.refusal, GetParam().message);
}

const page::Field kId{"terminal1.u-id", "0001"};
const page::Field kQuality{"terminal1.u-quality", "1"};

INSTANTIATE_TEST_SUITE_P(
    AllPages, RefusedCommand,
    testing::Values(
        RefusedCase{"MultiCountZero",
                    [] {
                        return BuildMultiTerminal(first_level::kMultiWake, {"terminal1.wake-count", "0000"},
                                                  {"terminal1.wake-data-box", " 01 01 00 "});
                    },
                    "客包数量有误！"},
        RefusedCase{"MultiCountAbove512",
                    [] {
                        return BuildMultiTerminal(router::kMultiQuick, {"router.quick-count", "513"},
                                                  {"router.quick-data-box", " 01 01 00 "});
                    },
                    "客包数量有误！"},
        RefusedCase{"MultiBoxNotHex",
                    [] {
                        return BuildMultiTerminal(first_level::kMultiQuick, {"terminal1.quick-count", "1"},
                                                  {"terminal1.quick-data-box", " 01 0x 00 "});
                    },
                    "异常字符，请更正！"},
        RefusedCase{"MultiBoxLongerThanOneFrameCarries",
                    [] {
                        return BuildMultiTerminal(first_level::kMultiQuick, {"terminal1.quick-count", "512"},
                                                  {"terminal1.quick-data-box", DataText(1601)});
                    },
                    "输入长度1601超出最大数据长度1600!"},
        RefusedCase{"UDataNotHex",
                    [] {
                        return BuildUPacket(kFirstLevelPackets, kId, kQuality, {"terminal1.u-data", "01 0G"});
                    },
                    "异常字符，请更正！"},
        RefusedCase{
            "UData13Bytes",
            [] {
                return BuildUPacket(kFirstLevelPackets, kId, kQuality, {"terminal1.u-data", DataText(13)});
            },
            "数据长度超出16，请更正！"},
        RefusedCase{"PDataAbove128",
                    [] {
                        return BuildPPacket(kFirstLevelPackets, kId, {"terminal1.p-count", "8"},
                                            {"terminal1.p-data", DataText(129)});
                    },
                    "输入长度129超出最大数据长度128!"},
        RefusedCase{"PData20BytesWithCount1",
                    [] {
                        return BuildPPacket(kRouterPackets, kId, {"router.p-count", "1"},
                                            {"router.p-data", DataText(20)});
                    },
                    "输入长度20超出客包总数1*16!"},
        RefusedCase{
            "PDataNotHex",
            [] {
                return BuildPPacket(kRouterPackets, kId, {"router.p-count", "1"}, {"router.p-data", "-1"});
            },
            "异常字符，请更正！"},
        RefusedCase{
            "MDataAbove1024",
            [] {
                return BuildMPacket(kFirstLevelPackets, kId, kQuality, {"terminal1.m-data", DataText(1025)});
            },
            "输入长度1025超出最大数据长度1024!"}));

// --- downlink packets ------------------------------------------------------------------

TEST(UPacket, EmptyDataIsTwelveZeroBytesWithThePagesAddress) {
    const page::Outcome first = BuildUPacket(kFirstLevelPackets, {"terminal1.u-id", "0007"},
                                             {"terminal1.u-quality", "3"}, {"terminal1.u-data", ""});
    ASSERT_TRUE(first.send);
    EXPECT_EQ(first.send->command.payload, Hex("07 00 03 00 00 00 00 00 " + Zeros(12)));
    EXPECT_EQ(first.send->command.label, "\r\n发送指令：发送下行U包 ");
    EXPECT_EQ(first.send->command.post.pendingKind, 201);
    EXPECT_EQ(first.send->countedKind, PacketKind::U);
    EXPECT_EQ(first.send->note->line, "\n网关SG向 一级终端SF ID=7 下行U包 数据：");
    EXPECT_EQ(first.send->note->id, 7);

    const page::Outcome router = BuildUPacket(kRouterPackets, {"router.u-id", "7"}, {"router.u-quality", "3"},
                                              {"router.u-data", "AB"});
    ASSERT_TRUE(router.send);
    EXPECT_EQ(router.send->command.payload, Hex("07 00 03 00 3F 00 00 00 AB " + Zeros(11)));
    EXPECT_EQ(router.send->command.label, "\r\n发送指令：发送U包 ");
    EXPECT_EQ(router.send->note->line, "\n网关SG向   路由SR ID=7 下行U包 数据：AB");
}

TEST(UPacket, TwelveBytesFitAndATrailingSingleDigitIsIgnored) {
    const page::Outcome full =
        BuildUPacket(kFirstLevelPackets, kId, kQuality, {"terminal1.u-data", DataText(12)});
    ASSERT_TRUE(full.send);
    EXPECT_EQ(full.send->command.payload.size(), 20u);
    EXPECT_EQ(full.send->command.payload.back(), 0x0B);

    const page::Outcome digits =
        BuildUPacket(kFirstLevelPackets, kId, kQuality, {"terminal1.u-data", "1 2 3"});
    ASSERT_TRUE(digits.send);
    EXPECT_EQ(digits.send->command.payload, Hex("01 00 01 00 00 00 00 00 01 02 " + Zeros(10)));
}

TEST(PPacket, SeventeenBytesWithCount2BecomeTwoPieces) {
    const std::string data = DataText(17);
    const page::Outcome outcome = BuildPPacket(kFirstLevelPackets, {"terminal1.p-id", "0005"},
                                               {"terminal1.p-count", "2"}, {"terminal1.p-data", data});
    ASSERT_TRUE(outcome.send);
    const page::PageSend& send = *outcome.send;
    EXPECT_EQ(Bytes(send.command.header.begin(), send.command.header.end()), Hex("26 00 06 10 "));
    EXPECT_EQ(send.command.payload, Hex("05 00 02 00 " + data + Zeros(15)));
    EXPECT_EQ(send.command.label, "\r\n发送指令：发送P包 ");
    EXPECT_FALSE(send.countedKind);
    EXPECT_EQ(send.note->kind, PacketKind::P);
    EXPECT_EQ(send.note->line, "\n网关SG向 一级终端SF ID=5 下行P包 数据：" + data);
}

TEST(PPacket, CountAbove8IsClampedAndTheIdIsNot) {
    const page::Outcome outcome = BuildPPacket(kRouterPackets, {"router.p-id", "5000"},
                                               {"router.p-count", "0012"}, {"router.p-data", ""});
    ASSERT_TRUE(outcome.send);
    EXPECT_EQ(outcome.send->command.payload, Hex("88 13 08 00 " + Zeros(16)));
    EXPECT_EQ(outcome.send->rewrites, (std::vector<page::Rewrite>{{"router.p-count", "8"}}));
    EXPECT_EQ(outcome.send->note->line, "\n网关SG向    路由SR ID=5000 下行P包 数据：");
}

TEST(PPacket, EmptyDataWithCount0SendsOneZeroPiece) {
    const page::Outcome outcome =
        BuildPPacket(kFirstLevelPackets, kId, {"terminal1.p-count", "0000"}, {"terminal1.p-data", ""});
    ASSERT_TRUE(outcome.send);
    EXPECT_EQ(outcome.send->command.payload, Hex("01 00 00 00 " + Zeros(16)));
    EXPECT_EQ(outcome.send->command.header[0], 0x16);
}

TEST(MPacket, ExactlyMaximumLength) {
    const std::string data = DataText(1024);
    const page::Outcome outcome = BuildMPacket(kFirstLevelPackets, {"terminal1.m-id", "2500"},
                                               {"terminal1.m-quality", "1"}, {"terminal1.m-data", data});
    ASSERT_TRUE(outcome.send);
    const page::PageSend& send = *outcome.send;
    EXPECT_EQ(Bytes(send.command.header.begin(), send.command.header.end()), Hex("06 04 06 0C "));
    EXPECT_EQ(send.command.payload, Hex("D0 07 01 00 " + data));
    EXPECT_EQ(send.rewrites, (std::vector<page::Rewrite>{{"terminal1.m-id", "2000"}}));
    EXPECT_EQ(send.countedKind, PacketKind::M);
    EXPECT_EQ(send.note->id, 2000);
    EXPECT_EQ(send.command.label, "\r\n发送指令：发送下行M包 ");
}

TEST(PChannel, OpenClampsTheIdAndCountsAsPCloseCountsNothing) {
    const page::Outcome open =
        BuildOpenPChannel(kFirstLevelPackets, {"terminal1.p-id", "5000"}, {"terminal1.p-quality", "2"});
    ASSERT_TRUE(open.send);
    EXPECT_EQ(Bytes(open.send->command.header.begin(), open.send->command.header.end()), Hex("06 00 06 0A "));
    EXPECT_EQ(open.send->command.payload, Hex("D0 07 02 00 "));
    EXPECT_EQ(open.send->rewrites, (std::vector<page::Rewrite>{{"terminal1.p-id", "2000"}}));
    EXPECT_EQ(open.send->countedKind, PacketKind::P);
    EXPECT_FALSE(open.send->note);
    EXPECT_EQ(BuildOpenPChannel(kRouterPackets, kId, kQuality).send->command.label,
              "\r\n发送指令：启动下行P包通道 ");
    EXPECT_EQ(open.send->command.label, "\r\n发送指令：开启下行P包通道 ");

    const page::Outcome close = BuildClosePChannel({"router.p-id", "3"}, {"router.p-quality", "1"});
    ASSERT_TRUE(close.send);
    EXPECT_EQ(Bytes(close.send->command.header.begin(), close.send->command.header.end()),
              Hex("06 00 06 14 "));
    EXPECT_EQ(close.send->command.payload, Hex("03 00 01 00 "));
    EXPECT_FALSE(close.send->countedKind);
    EXPECT_EQ(close.send->command.label, "\r\n发送指令：关闭下行P包通道 ");
}

TEST(DataEditingArea, BoxesAreNormalisedToTwoCharacters) {
    EXPECT_EQ(NormalisedBoxText(""), "00");
    EXPECT_EQ(NormalisedBoxText("7"), "07");
    EXPECT_EQ(NormalisedBoxText("AB"), "AB");
    const std::vector<std::string> boxes{"1", "", "FF"};
    EXPECT_EQ(JoinBoxTexts(boxes), "01 00 FF ");
    EXPECT_EQ(NextPieceCount({"terminal1.p-count", "0000"}), "0001");
    EXPECT_EQ(NextPieceCount({"terminal1.p-count", "0099"}), "0100");
}

TEST(CommandDataBox, EntriesAreLowerCaseHexAndTheCountHasFourDigits) {
    const CommandEntry first =
        WriteCommandEntry({"terminal1.quick-entry-command", "3"}, {"terminal1.quick-entry-id", "1000"},
                          {"terminal1.quick-count", "0000"});
    EXPECT_EQ(first.appended, " 03 e8 03 ");
    EXPECT_EQ(first.count, "0001");
    EXPECT_TRUE(first.rewrites.empty());
    // Entries clamp every ID above 2000, the reserved one included.
    const CommandEntry clamped =
        WriteCommandEntry({"terminal1.wake-entry-command", "0"}, {"terminal1.wake-entry-id", "2020"},
                          {"terminal1.wake-count", "0009"});
    EXPECT_EQ(clamped.appended, " 00 d0 07 ");
    EXPECT_EQ(clamped.count, "0010");
    EXPECT_EQ(clamped.rewrites, (std::vector<page::Rewrite>{{"terminal1.wake-entry-id", "2000"}}));
}

TEST(DownlinkFrame, WakeStopChecksumCoversTheHeaderOnly) {
    const page::Outcome stop = Row(first_level::kWakeStop, {});
    const OutgoingCommand& command = stop.send->command;
    EXPECT_EQ(UdpFramed(BuildDownlinkFrame(command.header, command.payload)),
              Hex("4E 54 55 59 02 00 03 08 0A 47 "));
    EXPECT_EQ(BuildDownlinkFrame(command.header, command.payload), Hex("59 02 00 03 08 0A 47 "));
}

// --- second-level U packet and its sequence memory ---------------------------------------

second_level::UPacketFields UFields(const char* id2, const char* category, const char* sequence) {
    second_level::UPacketFields fields{{"terminal2.u-id1", "0001"},        {"terminal2.u-quality", "1"},
                                       {"terminal2.u-id2", id2},           {"terminal2.u-category", category},
                                       {"terminal2.u-sequence", sequence}, {}};
    for (std::size_t i = 0; i < terminal2_keys::kUHexBoxes.size(); ++i)
        fields.boxes[i] = {std::string(terminal2_keys::kUHexBoxes[i]), "00"};
    return fields;
}

TEST(SecondLevelUPacket, FirstPacketAdvancesTheSequence) {
    page::SequenceMemory memory;
    const page::Outcome outcome = second_level::BuildUPacket(UFields("1", "0", "1"), memory);
    ASSERT_TRUE(outcome.send);
    const page::PageSend& send = *outcome.send;
    EXPECT_EQ(send.command.payload, Hex("01 00 01 00 01 00 02 00 " + Zeros(12)));
    EXPECT_EQ(send.rewrites, (std::vector<page::Rewrite>{{"terminal2.u-sequence", "2"}}));
    EXPECT_EQ(memory.Entry(1), 2);
    EXPECT_EQ(memory.Entry(3), 1);
    EXPECT_EQ(send.command.post.pendingKind, 201);
    EXPECT_EQ(send.countedKind, PacketKind::U);
    EXPECT_EQ(send.command.label, "\r\n发送指令：发送U包 ");
    EXPECT_EQ(
        send.note->line,
        "\n网关SG向 二级终端SS ID1=1 ID2=1 流水数=2 下行U包 数据：00 00 00 00 00 00 00 00 00 00 00 00 ");
}

TEST(SecondLevelUPacket, Sequence255WrapsTo1) {
    page::SequenceMemory memory;
    const page::Outcome outcome = second_level::BuildUPacket(UFields("5", "0", "255"), memory);
    ASSERT_TRUE(outcome.send);
    EXPECT_EQ(outcome.send->command.payload[6], 0x01);
    EXPECT_EQ(outcome.send->rewrites, (std::vector<page::Rewrite>{{"terminal2.u-sequence", "1"}}));
    EXPECT_EQ(memory.Entry(5), 1);
}

TEST(SecondLevelUPacket, CategoryALeavesTheSequenceAlone) {
    page::SequenceMemory memory;
    const page::Outcome outcome = second_level::BuildUPacket(UFields("2", "A", "9"), memory);
    ASSERT_TRUE(outcome.send);
    EXPECT_EQ(outcome.send->command.payload[5], 0xA0);
    EXPECT_EQ(outcome.send->command.payload[6], 0x00);
    EXPECT_TRUE(outcome.send->rewrites.empty());
    EXPECT_EQ(memory.Entry(2), 1);
    EXPECT_NE(outcome.send->note->line.find("流水数=0 "), std::string::npos);
}

TEST(SecondLevelUPacket, BoxesGiveTheirHexValueBlanksSkippedOtherCharactersRefused) {
    page::SequenceMemory memory;
    second_level::UPacketFields fields = UFields("1", "0", "1");
    fields.boxes[0].text = "5";
    fields.boxes[1].text = "";
    fields.boxes[2].text = " A";
    fields.boxes[11].text = "FF";
    const page::Outcome outcome = second_level::BuildUPacket(fields, memory);
    ASSERT_TRUE(outcome.send);
    EXPECT_EQ(outcome.send->command.payload, Hex("01 00 01 00 01 00 02 00 05 00 0A " + Zeros(8) + "FF "));

    fields.boxes[3].text = "G1";
    const page::Outcome refused = second_level::BuildUPacket(fields, memory);
    EXPECT_FALSE(refused.send);
    EXPECT_EQ(refused.refusal, "异常字符，请更正！");
    EXPECT_EQ(memory.Entry(1), 2); // a refused packet does not advance the sequence
}

TEST(SecondLevelUPacket, CategoryZeroIsOnlyTheDigitZero) {
    EXPECT_TRUE(second_level::IsCategoryZero("0"));
    EXPECT_FALSE(second_level::IsCategoryZero("A"));
    EXPECT_FALSE(second_level::IsCategoryZero("3"));
}

} // namespace
