// Button -> payload tables of the terminal pages' commands.
#include "HexBytes.h"
#include "protocol/terminal/FirstLevelCommands.h"
#include "protocol/terminal/PacketCommands.h"
#include "protocol/terminal/RouterCommands.h"
#include "protocol/terminal/SecondLevelCommands.h"
#include "support/UdpFramed.h"

#include <gtest/gtest.h>

#include <functional>

using namespace varno;
using namespace varno::terminal;

namespace {

// Each byte is written as 00 and a blank, so the text can be appended to other hex text, as the
// cases do to fill a payload up to its fixed 20 bytes.
std::string Zeros(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "00 ";
    return text;
}

// n bytes of hex text "01 02 ..." (cycling through 00-FF).
std::string DataText(int n) {
    // Byte i has the value i modulo 256, so DataText(12) ends in 0B. The argument counts bytes,
    // not characters, which are three times as many.
    std::string text;
    for (int i = 0; i < n; ++i)
        text += BytesToHexText(Bytes{static_cast<std::uint8_t>(i & 0xFF)});
    return text;
}

// Wraps the result in an Outcome, so that commands built from a table row fit the same cases as
// the builders that can refuse. The block is needed by the configuration rows and stays empty for
// the others.
page::Outcome Row(const CommandRow& row, std::vector<page::Field> fields, Bytes block = {}) {
    return page::Outcome::Send(BuildFromRow(row, fields, block));
}

// Ticks and values belong together by index. The value boxes get the IDs 1000 to 1004, apart from
// the IDs in the rows under test.
ParameterInputs Parameters(std::array<bool, 5> ticked, std::array<const char*, 5> values) {
    ParameterInputs inputs;
    inputs.ticked = ticked;
    for (std::size_t i = 0; i < values.size(); ++i)
        inputs.values[i] = {static_cast<int>(1000 + i), values[i]};
    return inputs;
}

// build is a function so that the command is made inside the running test. header and payload are
// hex text. A case that leaves out pendingKind expects the command to have none.
struct SentCase {
    const char* name;
    std::function<page::Outcome()> build;
    std::string header;
    std::string payload;
    std::string label;
    std::vector<page::Rewrite> rewrites;
    std::optional<int> pendingKind;
};

// GoogleTest finds this by the parameter's type and shows the name in its messages; without it the
// struct would be printed as raw bytes.
void PrintTo(const SentCase& c, std::ostream* os) {
    *os << c.name;
}

class SentCommand : public testing::TestWithParam<SentCase> {};

TEST_P(SentCommand, BuildsHeaderPayloadLabelAndRewrites) {
    const SentCase& c = GetParam();
    const page::Outcome outcome = c.build();
    // The lines below dereference send, so the test has to stop here if the command was refused;
    // the refusal text then tells why.
    ASSERT_TRUE(outcome.send) << outcome.refusal;
    const OutgoingCommand& command = outcome.send->command;
    // The first two header bytes hold a length, low byte first, that counts the payload and the
    // other two header bytes: 4 payload bytes give 06 00, and 20 give 16 00.
    EXPECT_EQ(Bytes(command.header.begin(), command.header.end()), Hex(c.header));
    EXPECT_EQ(command.payload, Hex(c.payload));
    EXPECT_EQ(command.label, c.label);
    EXPECT_EQ(outcome.send->rewrites, c.rewrites);
    EXPECT_EQ(command.post.pendingKind, c.pendingKind);
}

// Shared by the router and the second-level page; it carries no field text after the blank.
const std::string kConfigurationLabel = "\r\n发送指令：发送配置令 ";

// Numbers go out as 16 bits, low byte first. A clamped field changes the payload and gives a
// rewrite for its box, while the label keeps the text as it was typed.
INSTANTIATE_TEST_SUITE_P(
    FirstLevelPage, SentCommand,
    testing::Values(
        SentCase{"ReservedId2020PassesUnclamped",
                 [] {
                     // 2020 lies above the limit of 2000 and still passes unchanged: 0x07E4 is
                     // sent as E4 07.
                     return Row(first_level::kSingleQuick, {{1143, "2020"}, {1073, "3"}});
                 },
                 "06 00 03 01 ",
                 "E4 07 03 00 ",
                 "\r\n发送指令：单终端快捷令 命令：3",
                 {}},
        SentCase{"Id2500AndCommand9AreClamped",
                 [] {
                     // 2500 becomes 2000, 0x07D0, and command 9 becomes 8. The label still says 9,
                     // so both rewrites are needed to bring the boxes in line with what was sent.
                     return Row(first_level::kSingleQuick, {{1143, "2500"}, {1073, "9"}});
                 },
                 "06 00 03 01 ",
                 "D0 07 08 00 ",
                 "\r\n发送指令：单终端快捷令 命令：9",
                 {{1143, "2000"}, {1073, "8"}}},
        SentCase{"CategoryBIsItsHexValue",
                 [] {
                     // The category is read as a hex digit, B giving 11, and takes two bytes like
                     // the other numbers.
                     return Row(first_level::kCategoryQuick, {{1101, "B"}, {1098, "4"}});
                 },
                 "06 00 03 02 ",
                 "0B 00 04 00 ",
                 "\r\n发送指令：同类别终端快捷令 命令：4",
                 {}},
        SentCase{"SingleWakeBeforeHiddenModeCarriesCommand0",
                 [] {
                     return Row(first_level::kSingleWake, {{1010, "0001"}, {1053, "0"}});
                 },
                 "06 00 03 14 ",
                 "01 00 00 00 ",
                 "\r\n发送指令：单终端唤醒令 命令：0",
                 {}},
        SentCase{"PowerClassAbove8IsClamped",
                 [] {
                     // The class is limited to 8, and the label shows the second field, the
                     // command, not the class.
                     return Row(first_level::kClassWake, {{1062, "9"}, {1059, "2"}});
                 },
                 "06 00 03 17 ",
                 "08 00 02 00 ",
                 "\r\n发送指令：同类型唤醒令 命令：2",
                 {{1062, "8"}}},
        SentCase{"CountdownIsNotClamped",
                 [] {
                     // 15 goes out as 0F without a rewrite, unlike the class and command fields
                     // above.
                     return Row(first_level::kBroadcastWake, {{1061, "15"}, {1057, "1"}});
                 },
                 "06 00 03 16 ",
                 "0F 00 01 00 ",
                 "\r\n发送指令：广播唤醒令 命令：1",
                 {}},
        SentCase{"WakeAll",
                 [] {
                     return Row(first_level::kWakeAll, {{1055, "7"}});
                 },
                 "04 00 03 15 ",
                 "07 00 ",
                 "\r\n发送指令：全部唤醒令 命令：7",
                 {}},
        SentCase{"WakeStartIdIsNotClamped",
                 [] {
                     // The limit of 2000 does not apply to this command: 3000 is 0x0BB8 and goes
                     // out as B8 0B.
                     return Row(first_level::kWakeStart, {{1144, "3000"}});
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
                     // The payload is the two-byte count followed by the bytes from the box, three
                     // per entry. Extra blanks do not matter to the payload, but the label repeats
                     // them. Here 2 + 6 bytes make a header length of 0A.
                     return BuildMultiTerminal(first_level::kMultiQuick, {1148, "0002"},
                                               {1145, " 01 01 00  01 02 00 "});
                 },
                 "0A 00 03 04 ",
                 "02 00 01 01 00 01 02 00 ",
                 "\r\n发送指令：多终端快捷令 命令： 01 01 00  01 02 00 ",
                 {}},
        SentCase{
            "CountNeedNotMatchEntries",
            [] {
                // The count is sent as typed and is not compared with the box: 1 goes out in front
                // of two entries, and all six bytes follow.
                return BuildMultiTerminal(first_level::kMultiWake, {1151, "1"}, {1012, "01 01 00 02 02 00"});
            },
            "0A 00 03 05 ",
            "01 00 01 01 00 02 02 00 ",
            "\r\n发送指令：多终端唤醒令 命令：01 01 00 02 02 00",
            {}},
        SentCase{"NegativeCountIsSentAsItsLowBytes",
                 [] {
                     // A negative count passes, whereas 0 and counts above 512 are refused in the
                     // cases further down. -1 becomes FF FF, and the empty box adds nothing.
                     return BuildMultiTerminal(first_level::kMultiWake, {1151, "-1"}, {1012, ""});
                 },
                 "04 00 03 05 ",
                 "FF FF ",
                 "\r\n发送指令：多终端唤醒令 命令：",
                 {}}));

// Several commands share their header and payload layout with the first-level page but carry other
// labels, so the labels are checked per page. ActivationId2Above32 is the one case in this table
// that expects a pending kind, 401.
INSTANTIATE_TEST_SUITE_P(
    RouterPage, SentCommand,
    testing::Values(
        SentCase{"QuickLabelAsWritten",
                 [] {
                     return Row(router::kSingleQuick, {{1143, "5"}, {1073, "2"}});
                 },
                 "06 00 03 01 ",
                 "05 00 02 00 ",
                 "\r\n发送指令：单终終端快捷令 ",
                 {}},
        SentCase{"CategoryQuickWithoutCommandText",
                 [] {
                     return Row(router::kCategoryQuick, {{1101, "F"}, {1098, "8"}});
                 },
                 "06 00 03 02 ",
                 "0F 00 08 00 ",
                 "\r\n发送指令：同类别快捷令 ",
                 {}},
        SentCase{"MultiQuickWithoutBoxText",
                 [] {
                     // Same layout as on the first-level page, with 2 + 3 payload bytes and a
                     // header length of 07; the label leaves out the box text here.
                     return BuildMultiTerminal(router::kMultiQuick, {1151, "0001"}, {1012, " 01 01 00 "});
                 },
                 "07 00 03 04 ",
                 "01 00 01 01 00 ",
                 "\r\n发送指令：多终端快捷令 ",
                 {}},
        SentCase{"ControlRestoreFactorySettings",
                 [] {
                     // The chosen text selects the ninth payload byte: this one gives 02, the text
                     // in the next case 03.
                     return Row(router::kControl, {{1075, "0001"}, {1076, "1"}, {1077, "恢复出厂设置"}});
                 },
                 "16 00 06 0E ",
                 "01 00 01 00 3F 0D 00 00 02 " + Zeros(11),
                 "\r\n发送指令：发送控制令 恢复出厂设置",
                 {}},
        SentCase{
            "ControlOtherTextIsType3",
            [] {
                return Row(router::kControl, {{1075, "2"}, {1076, "1"}, {1077, "设置二级单终端组网模式"}});
            },
            "16 00 06 0E ",
            "02 00 01 00 3F 0D 00 00 03 " + Zeros(11),
            "\r\n发送指令：发送控制令 设置二级单终端组网模式",
            {}},
        SentCase{"ActivationId2Above32",
                 [] {
                     // 40 is limited to 32, which is 0x20 in the eighth payload byte. The label is
                     // made from the typed text and keeps the 40.
                     return Row(router::kActivation, {{1067, "0001"}, {1068, "1"}, {1069, "40"}});
                 },
                 "16 00 06 0E ",
                 "01 00 01 00 3F 0F 00 20 " + Zeros(12),
                 "\r\n发送指令：发送激活令 40",
                 {{1069, "32"}},
                 401},
        SentCase{"LogoutId2Zero",
                 [] {
                     // The limit works upwards alone: 0 is sent as it is and gives no rewrite.
                     return Row(router::kLogout, {{1162, "1"}, {1062, "1"}, {1063, "0"}});
                 },
                 "16 00 06 0E ",
                 "01 00 01 00 3F 02 00 00 " + Zeros(12),
                 "\r\n发送指令：发送注销令 0",
                 {}},
        SentCase{"ArchiveIndexAbove32",
                 [] {
                     // Two limits apply at once: 20 becomes 15, sent as 0F 00, and 33 becomes 32,
                     // sent as 20. The rewrites come in the order of the fields.
                     return Row(router::kArchiveQuery, {{1064, "1"}, {1065, "20"}, {1066, "33"}});
                 },
                 "16 00 06 0E ",
                 "01 00 0F 00 3F 0E 00 20 " + Zeros(12),
                 "\r\n发送指令：发送查询档案令 ",
                 {{1065, "15"}, {1066, "32"}}},
        SentCase{"AttributesEchoTheQuality",
                 [] {
                     return Row(router::kAttributes, {{1164, "1"}, {1072, "1"}});
                 },
                 "16 00 06 0E ",
                 "01 00 01 00 3F 0C " + Zeros(14),
                 "\r\n发送指令：发送获取属性令 1",
                 {}},
        SentCase{"ConfigurationFrequency3Retransmissions2",
                 [] {
                     // The ticks give a bit mask at the start of the block: boxes 0 and 3 make 1 +
                     // 8 = 09. The values follow in box order, and an unticked one goes out as
                     // zero, which is why the typed 1 of the second box is missing.
                     const Bytes block = BuildParameterBlock(
                         Parameters({true, false, false, true, false}, {"3", "1", "0", "2", "0"}));
                     return Row(router::kConfiguration, {{1047, "1"}, {1053, "1"}}, block);
                 },
                 "16 00 06 0E ",
                 "01 00 01 00 3F 01 00 00 09 03 00 00 02 00 00 " + Zeros(5),
                 kConfigurationLabel,
                 {}}));

// The fifth payload byte comes from a field on this page, where the router page sends 3F. Where
// there is a category, it takes the upper half of the sixth byte and the command the lower half.
INSTANTIATE_TEST_SUITE_P(
    SecondLevelPage, SentCommand,
    testing::Values(
        SentCase{"ConfigurationHeartbeatOnly",
                 [] {
                     // Box 4 alone gives the mask 10 hex. Its value takes two bytes, low byte
                     // first: 43200 is 0xA8C0 and goes out as C0 A8. The category is 0, so the
                     // sixth byte is plain 01.
                     const Bytes block = BuildParameterBlock(
                         Parameters({false, false, false, false, true}, {"1", "1", "0", "0", "43200"}));
                     return Row(second_level::kConfiguration,
                                {{1047, "1"}, {1053, "1"}, {1054, "1"}, {1070, "0"}}, block);
                 },
                 "16 00 06 0E ",
                 "01 00 01 00 01 01 00 00 10 00 00 00 00 C0 A8 00 00 00 00 00 ",
                 kConfigurationLabel,
                 {}},
        SentCase{"ConfigurationNothingTicked",
                 [] {
                     // Without a tick the mask and all values are zero, whatever the boxes say.
                     // Category B and command 1 share the byte B1.
                     const Bytes block = BuildParameterBlock(
                         Parameters({false, false, false, false, false}, {"8", "7", "7", "9", "43200"}));
                     return Row(second_level::kConfiguration,
                                {{1047, "2"}, {1053, "3"}, {1054, "4"}, {1070, "B"}}, block);
                 },
                 "16 00 06 0E ",
                 "02 00 03 00 04 B1 00 00 " + Zeros(12),
                 kConfigurationLabel,
                 {}},
        SentCase{"LogoutIndexAbove5AndCategoryA",
                 [] {
                     // Category A joins command 2 as A2, and the index 9 is limited to 5 in the
                     // eighth byte.
                     return Row(second_level::kLogout,
                                {{1162, "1"}, {1062, "1"}, {1067, "3"}, {1073, "A"}, {1063, "9"}});
                 },
                 "16 00 06 0E ",
                 "01 00 01 00 03 A2 00 05 " + Zeros(12),
                 "\r\n发送指令：发送注销令 ",
                 {{1063, "5"}}},
        SentCase{
            "ArchiveQueryIndexAbove4",
            [] {
                // The index limit differs by command: 4 here, 5 for the logout above.
                return Row(second_level::kArchiveQuery, {{1064, "1"}, {1065, "1"}, {1068, "1"}, {1066, "7"}});
            },
            "16 00 06 0E ",
            "01 00 01 00 01 0E 00 04 " + Zeros(12),
            "\r\n发送指令：发送档案查询令 ",
            {{1066, "4"}}},
        SentCase{"AttributesQualityAndId2Clamped",
                 [] {
                     // Both the quality, 20 to 15, and the second ID, 40 to 32, are limited and
                     // rewritten. The first ID 300 is in range and goes out as 2C 01.
                     return Row(second_level::kAttributes, {{1164, "300"}, {1072, "20"}, {1069, "40"}});
                 },
                 "16 00 06 0E ",
                 "2C 01 0F 00 20 0C " + Zeros(14),
                 "\r\n发送指令：发送获取属性令 ",
                 {{1072, "15"}, {1069, "32"}}}));

// --- refusals --------------------------------------------------------------------------

struct RefusedCase {
    // message is compared in full, including the numbers that the length refusals put into it.
    const char* name;
    std::function<page::Outcome()> build;
    std::string message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedCommand : public testing::TestWithParam<RefusedCase> {};

// A refusal leaves send empty, so no command, rewrite or count can come out of it.
TEST_P(RefusedCommand, ShowsTheMessageAndBuildsNothing) {
    const page::Outcome outcome = GetParam().build();
    EXPECT_FALSE(outcome.send);
    EXPECT_EQ(outcome.refusal, GetParam().message);
}

// Valid values for the fields that are not under test, so that a refusal can come from the data or
// the count alone.
const page::Field kId{1, "0001"};
const page::Field kQuality{2, "1"};

// The cases sit right outside the limits: 0 and 513 for a count of 1 to 512, 1601 bytes for a
// multi-terminal box, 13 for U data, 129 for P data and 1025 for M data.
INSTANTIATE_TEST_SUITE_P(
    AllPages, RefusedCommand,
    testing::Values(
        RefusedCase{
            "MultiCountZero",
            [] {
                return BuildMultiTerminal(first_level::kMultiWake, {1151, "0000"}, {1012, " 01 01 00 "});
            },
            "客包数量有误！"},
        RefusedCase{"MultiCountAbove512",
                    [] {
                        return BuildMultiTerminal(router::kMultiQuick, {1151, "513"}, {1012, " 01 01 00 "});
                    },
                    "客包数量有误！"},
        RefusedCase{
            "MultiBoxNotHex",
            [] {
                return BuildMultiTerminal(first_level::kMultiQuick, {1148, "1"}, {1145, " 01 0x 00 "});
            },
            "异常字符，请更正！"},
        RefusedCase{
            "MultiBoxLongerThanOneFrameCarries",
            [] {
                // The count 512 is still allowed, so the refusal comes from the 1601 bytes in the
                // box.
                return BuildMultiTerminal(first_level::kMultiQuick, {1148, "512"}, {1145, DataText(1601)});
            },
            "输入长度1601超出最大数据长度1600!"},
        RefusedCase{"UDataNotHex",
                    [] {
                        return BuildUPacket(kFirstLevelPackets, kId, kQuality, {1019, "01 0G"});
                    },
                    "异常字符，请更正！"},
        RefusedCase{"UData13Bytes",
                    [] {
                        return BuildUPacket(kFirstLevelPackets, kId, kQuality, {1019, DataText(13)});
                    },
                    "数据长度超出16，请更正！"},
        RefusedCase{"PDataAbove128",
                    [] {
                        // Count 8 would take 8 * 16 = 128 bytes, so 129 breaks both limits; the
                        // message shows that the overall maximum is reported first.
                        return BuildPPacket(kFirstLevelPackets, kId, {1041, "8"}, {1023, DataText(129)});
                    },
                    "输入长度129超出最大数据长度128!"},
        RefusedCase{"PData20BytesWithCount1",
                    [] {
                        // 20 bytes are well under 128 but do not fit the single piece of 16 that
                        // the count allows.
                        return BuildPPacket(kRouterPackets, kId, {1041, "1"}, {1023, DataText(20)});
                    },
                    "输入长度20超出客包总数1*16!"},
        RefusedCase{"PDataNotHex",
                    [] {
                        // The minus sign is no hex digit, so the text is refused rather than read
                        // as a number.
                        return BuildPPacket(kRouterPackets, kId, {1041, "1"}, {1023, "-1"});
                    },
                    "异常字符，请更正！"},
        RefusedCase{"MDataAbove1024",
                    [] {
                        return BuildMPacket(kFirstLevelPackets, kId, kQuality, {1044, DataText(1025)});
                    },
                    "输入长度1025超出最大数据长度1024!"}));

// --- downlink packets ------------------------------------------------------------------

TEST(UPacket, EmptyDataIsTwelveZeroBytesWithThePagesAddress) {
    // The payload has 8 leading bytes and 12 data bytes, zero-filled here. The fifth byte is the
    // page's address, 00 on this page. The note prints the ID as a number, so 0007 appears as 7.
    const page::Outcome first = BuildUPacket(kFirstLevelPackets, {1157, "0007"}, {1050, "3"}, {1019, ""});
    ASSERT_TRUE(first.send);
    EXPECT_EQ(first.send->command.payload, Hex("07 00 03 00 00 00 00 00 " + Zeros(12)));
    EXPECT_EQ(first.send->command.label, "\r\n发送指令：发送下行U包 ");
    EXPECT_EQ(first.send->command.post.pendingKind, 201);
    EXPECT_EQ(first.send->countedKind, PacketKind::U);
    EXPECT_EQ(first.send->note->line, "\n网关SG向 一级终端SF ID=7 下行U包 数据：");
    EXPECT_EQ(first.send->note->id, 7);

    // The same input on the router page puts 3F in the address byte and changes the label and the
    // note. One data byte is followed by 11 zeros.
    const page::Outcome router = BuildUPacket(kRouterPackets, {1157, "7"}, {1050, "3"}, {1019, "AB"});
    ASSERT_TRUE(router.send);
    EXPECT_EQ(router.send->command.payload, Hex("07 00 03 00 3F 00 00 00 AB " + Zeros(11)));
    EXPECT_EQ(router.send->command.label, "\r\n发送指令：发送U包 ");
    EXPECT_EQ(router.send->note->line, "\n网关SG向   路由SR ID=7 下行U包 数据：AB");
}

TEST(UPacket, TwelveBytesFitAndATrailingSingleDigitIsIgnored) {
    // 12 bytes fill the data area exactly, 8 + 12 = 20, and the last one is 0B because DataText
    // counts from 0.
    const page::Outcome full = BuildUPacket(kFirstLevelPackets, kId, kQuality, {1019, DataText(12)});
    ASSERT_TRUE(full.send);
    EXPECT_EQ(full.send->command.payload.size(), 20u);
    EXPECT_EQ(full.send->command.payload.back(), 0x0B);

    // A digit closed by a blank is a byte of its own, so 1 and 2 become 01 02; the 3 has nothing
    // behind it and is dropped without a refusal.
    const page::Outcome digits = BuildUPacket(kFirstLevelPackets, kId, kQuality, {1019, "1 2 3"});
    ASSERT_TRUE(digits.send);
    EXPECT_EQ(digits.send->command.payload, Hex("01 00 01 00 00 00 00 00 01 02 " + Zeros(10)));
}

TEST(PPacket, SeventeenBytesWithCount2BecomeTwoPieces) {
    // Pieces have 16 bytes: 17 data bytes are filled with 15 zeros to 32. With the ID and the
    // count that makes 36 payload bytes, and 36 + 2 = 38 is the 26 in the header.
    const std::string data = DataText(17);
    const page::Outcome outcome = BuildPPacket(kFirstLevelPackets, {1161, "0005"}, {1041, "2"}, {1023, data});
    ASSERT_TRUE(outcome.send);
    const page::PageSend& send = *outcome.send;
    EXPECT_EQ(Bytes(send.command.header.begin(), send.command.header.end()), Hex("26 00 06 10 "));
    EXPECT_EQ(send.command.payload, Hex("05 00 02 00 " + data + Zeros(15)));
    EXPECT_EQ(send.command.label, "\r\n发送指令：发送P包 ");
    // Sending a P packet leaves the sent count alone although its note is of kind P; opening the
    // channel is what counts, as the PChannel test shows.
    EXPECT_FALSE(send.countedKind);
    EXPECT_EQ(send.note->kind, PacketKind::P);
    EXPECT_EQ(send.note->line, "\n网关SG向 一级终端SF ID=5 下行P包 数据：" + data);
}

TEST(PPacket, CountAbove8IsClampedAndTheIdIsNot) {
    // The ID goes out as 0x1388, low byte first, although it is above 2000, while the count is cut
    // from 12 to 8. With no data the payload still holds one zero piece, not eight.
    const page::Outcome outcome = BuildPPacket(kRouterPackets, {1161, "5000"}, {1041, "0012"}, {1023, ""});
    ASSERT_TRUE(outcome.send);
    EXPECT_EQ(outcome.send->command.payload, Hex("88 13 08 00 " + Zeros(16)));
    EXPECT_EQ(outcome.send->rewrites, (std::vector<page::Rewrite>{{1041, "8"}}));
    EXPECT_EQ(outcome.send->note->line, "\n网关SG向    路由SR ID=5000 下行P包 数据：");
}

TEST(PPacket, EmptyDataWithCount0SendsOneZeroPiece) {
    // A count of 0 is allowed with empty data, and one zero piece goes out all the same: 4 + 16
    // payload bytes and 2 header bytes make 0x16.
    const page::Outcome outcome = BuildPPacket(kFirstLevelPackets, kId, {1041, "0000"}, {1023, ""});
    ASSERT_TRUE(outcome.send);
    EXPECT_EQ(outcome.send->command.payload, Hex("01 00 00 00 " + Zeros(16)));
    EXPECT_EQ(outcome.send->command.header[0], 0x16);
}

TEST(MPacket, ExactlyMaximumLength) {
    // The largest M packet has 4 + 1024 payload bytes; 1028 + 2 = 1030 is 0x0406, so the length
    // needs both header bytes.
    const std::string data = DataText(1024);
    const page::Outcome outcome = BuildMPacket(kFirstLevelPackets, {1042, "2500"}, {1052, "1"}, {1044, data});
    ASSERT_TRUE(outcome.send);
    const page::PageSend& send = *outcome.send;
    EXPECT_EQ(Bytes(send.command.header.begin(), send.command.header.end()), Hex("06 04 06 0C "));
    EXPECT_EQ(send.command.payload, Hex("D0 07 01 00 " + data));
    EXPECT_EQ(send.rewrites, (std::vector<page::Rewrite>{{1042, "2000"}}));
    EXPECT_EQ(send.countedKind, PacketKind::M);
    // The note uses the limited ID, the one that was really sent, not the typed 2500.
    EXPECT_EQ(send.note->id, 2000);
    EXPECT_EQ(send.command.label, "\r\n发送指令：发送下行M包 ");
}

TEST(PChannel, OpenClampsTheIdAndCountsAsPCloseCountsNothing) {
    // Unlike the P packet itself, opening the channel limits the ID: 5000 becomes 2000, sent as D0
    // 07 and rewritten in the box.
    const page::Outcome open = BuildOpenPChannel(kFirstLevelPackets, {1161, "5000"}, {1051, "2"});
    ASSERT_TRUE(open.send);
    EXPECT_EQ(Bytes(open.send->command.header.begin(), open.send->command.header.end()), Hex("06 00 06 0A "));
    EXPECT_EQ(open.send->command.payload, Hex("D0 07 02 00 "));
    EXPECT_EQ(open.send->rewrites, (std::vector<page::Rewrite>{{1161, "2000"}}));
    EXPECT_EQ(open.send->countedKind, PacketKind::P);
    // There is no data to record, so the outcome has a counted kind but no note.
    EXPECT_FALSE(open.send->note);
    EXPECT_EQ(BuildOpenPChannel(kRouterPackets, kId, kQuality).send->command.label,
              "\r\n发送指令：启动下行P包通道 ");
    EXPECT_EQ(open.send->command.label, "\r\n发送指令：开启下行P包通道 ");

    // Closing takes no page table, so its label does not depend on the page, and it leaves the
    // sent count alone.
    const page::Outcome close = BuildClosePChannel({1161, "3"}, {1051, "1"});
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
    // Each box is brought to two characters before joining, so a blank box still holds its place
    // as 00.
    const std::vector<std::string> boxes{"1", "", "FF"};
    EXPECT_EQ(JoinBoxTexts(boxes), "01 00 FF ");
    EXPECT_EQ(NextPieceCount({1041, "0000"}), "0001");
    // The count is raised as a decimal number and padded to four digits, so 0099 carries over to
    // 0100.
    EXPECT_EQ(NextPieceCount({1041, "0099"}), "0100");
}

TEST(CommandDataBox, EntriesAreLowerCaseHexAndTheCountHasFourDigits) {
    // The entry is one command byte and the ID in two bytes, low byte first: 1000 is 0x03E8, hence
    // e8 03. It has a blank at both ends, so two appended entries are parted by two blanks, as in
    // the box text of TwoEntriesThenMultiQuick.
    const CommandEntry first = WriteCommandEntry({1063, "3"}, {1147, "1000"}, {1148, "0000"});
    EXPECT_EQ(first.appended, " 03 e8 03 ");
    EXPECT_EQ(first.count, "0001");
    EXPECT_TRUE(first.rewrites.empty());
    // Entries clamp every ID above 2000, the reserved one included.
    const CommandEntry clamped = WriteCommandEntry({1100, "0"}, {1008, "2020"}, {1151, "0009"});
    // 2020 becomes 2000, 0x07D0, so the reserved ID that a single quick command lets through
    // cannot be entered here.
    EXPECT_EQ(clamped.appended, " 00 d0 07 ");
    EXPECT_EQ(clamped.count, "0010");
    EXPECT_EQ(clamped.rewrites, (std::vector<page::Rewrite>{{1008, "2000"}}));
}

TEST(DownlinkFrame, WakeStopChecksumCoversTheHeaderOnly) {
    // This command has no payload, so the frame is the lead byte 59, the four header bytes and two
    // checksum bytes. UdpFramed puts three more bytes in front and leaves the frame itself as it
    // is.
    const page::Outcome stop = Row(first_level::kWakeStop, {});
    const OutgoingCommand& command = stop.send->command;
    EXPECT_EQ(UdpFramed(BuildDownlinkFrame(command.header, command.payload)),
              Hex("4E 54 55 59 02 00 03 08 0A 47 "));
    EXPECT_EQ(BuildDownlinkFrame(command.header, command.payload), Hex("59 02 00 03 08 0A 47 "));
}

// --- second-level U packet and its sequence memory ---------------------------------------

second_level::UPacketFields UFields(const char* id2, const char* category, const char* sequence) {
    // The first ID and the quality are fixed at 1; the tests vary the second ID, the category and
    // the sequence. The twelve boxes get the IDs 1083 to 1094 and start as 00, so a test sets just
    // the ones it needs.
    second_level::UPacketFields fields{{1157, "0001"},   {1050, "1"},      {1076, id2},
                                       {1075, category}, {1168, sequence}, {}};
    for (int i = 0; i < 12; ++i)
        fields.boxes[static_cast<std::size_t>(i)] = {1083 + i, "00"};
    return fields;
}

TEST(SecondLevelUPacket, FirstPacketAdvancesTheSequence) {
    page::SequenceMemory memory;
    const page::Outcome outcome = second_level::BuildUPacket(UFields("1", "0", "1"), memory);
    ASSERT_TRUE(outcome.send);
    const page::PageSend& send = *outcome.send;
    // The sequence is raised before it is sent: the box says 1, and the seventh payload byte, the
    // rewrite and the note all say 2.
    EXPECT_EQ(send.command.payload, Hex("01 00 01 00 01 00 02 00 " + Zeros(12)));
    EXPECT_EQ(send.rewrites, (std::vector<page::Rewrite>{{1168, "2"}}));
    EXPECT_EQ(memory.Entry(1), 2);
    // The memory is kept per second ID, and an ID that has not been used yet reads as 1.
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
    // After 255 comes 1 and not 0; 0 is what a packet of category A carries in this place.
    const page::Outcome outcome = second_level::BuildUPacket(UFields("5", "0", "255"), memory);
    ASSERT_TRUE(outcome.send);
    EXPECT_EQ(outcome.send->command.payload[6], 0x01);
    EXPECT_EQ(outcome.send->rewrites, (std::vector<page::Rewrite>{{1168, "1"}}));
    EXPECT_EQ(memory.Entry(5), 1);
}

TEST(SecondLevelUPacket, CategoryALeavesTheSequenceAlone) {
    page::SequenceMemory memory;
    const page::Outcome outcome = second_level::BuildUPacket(UFields("2", "A", "9"), memory);
    ASSERT_TRUE(outcome.send);
    // The category takes the upper half of the byte, so A gives A0. With it the typed sequence 9
    // is ignored: 0 is sent, the box is not rewritten and the memory keeps its 1.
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
    // A single digit counts in full here, 5 giving 05, where the U packet of the other pages drops
    // a last lone digit. The empty box gives 00, the blank in front of A is skipped, and box 11 is
    // the last payload byte.
    EXPECT_EQ(outcome.send->command.payload, Hex("01 00 01 00 01 00 02 00 05 00 0A " + Zeros(8) + "FF "));

    // Reuses the memory that the first packet left at 2, so an advance made before the boxes are
    // checked would show up in the last line.
    fields.boxes[3].text = "G1";
    const page::Outcome refused = second_level::BuildUPacket(fields, memory);
    EXPECT_FALSE(refused.send);
    EXPECT_EQ(refused.refusal, "异常字符，请更正！");
    EXPECT_EQ(memory.Entry(1), 2); // a refused packet does not advance the sequence
}

// This is the condition under which a packet advances the sequence; a numeric category such as 3
// does not meet it either.
TEST(SecondLevelUPacket, CategoryZeroIsOnlyTheDigitZero) {
    EXPECT_TRUE(second_level::IsCategoryZero("0"));
    EXPECT_FALSE(second_level::IsCategoryZero("A"));
    EXPECT_FALSE(second_level::IsCategoryZero("3"));
}

} // namespace
