/*
 * Checks that a gateway button turns the page's field texts into the exact command bytes, label
 * and corrected field texts. Each case lays its changes over the start-up fields, finds the
 * button's row and builds the command, whose header and payload then go through the downlink
 * framing, once bare and once with the UDP prefix. Further tests hold the rows' follow-up actions,
 * confirmations and field order against fixed lists and make sure no row is left without a case.
 * The access code and the UTF-8 conversion are tested separately at the end.
 */
#include "protocol/gateway/GatewayCommands.h"
#include "HexBytes.h"
#include "protocol/gateway/AccessCode.h"
#include "support/UdpFramed.h"

#include <gtest/gtest.h>

#include <set>

using namespace varno;
using namespace varno::gateway;

namespace {

// The page's fields as they stand after start-up.
FieldTexts Defaults() {
    // Texts are kept as shown, leading zeros included, because labels repeat them literally: field
    // 1144 ends its label with 001, not 1. How a text is read depends on the command: 30 in field
    // 1143 is decimal and is sent as 1E, while 12 in field 1104 is hex and is sent as 12.
    return {{1104, U"00"},   {1105, U"00"}, {1106, U"00"},   {1107, U"00"}, {1143, U"30"},
            {1144, U"001"},  {1025, U"05"}, {1147, U"0001"}, {1145, U"01"}, {1148, U"01"},
            {1047, U"0001"}, {1050, U"1"},  {1054, U"0"},    {1055, U"0"},  {1052, U"F1"},
            {1053, U"F1"},   {1056, U"0"},  {1057, U"0"},    {1058, U"7"}};
}

struct Case {
    const char* name;
    int button;
    // Holds only the fields that differ from Defaults(); an empty map means the command is built
    // from the start-up texts.
    FieldTexts changed;
    // The whole serial frame. The byte after 59 counts the two command bytes plus the payload. The
    // byte before the closing 47 is the XOR of all bytes between 59 and itself, plus one: for 59
    // 04 00 01 08 1E 00 14 47, 04^01^08^1E is 13, so 14 is sent.
    const char* serialFrame;
    // Where the label repeats a field, it shows the text as typed, before any clamp: 250 stays in
    // the label although the payload carries 199.
    const char* label;
    // Field id and new text for each value the command had to lower. Empty when the typed text
    // stays on the page, even if it could not be read as a number.
    std::vector<std::pair<int, std::u32string>> rewrites;
};

// GoogleTest finds this by argument lookup, so it has to stay in the same namespace as Case.
// Failures then show the case name instead of a dump of the object.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Values above a limit are lowered and written back: 500 in field 1143 becomes 300, sent low byte
// first as 2C 01, while 300 itself causes no rewrite. Only the upper side is clamped, so -1 in
// field 1050 goes out as FF. Fields 1054 to 1057 are not clamped at all: 300 in field 1056 keeps
// just its low byte, 2C, and G in field 1054 gives FF. Unreadable time bytes become 00, but an
// unreadable power level becomes FF. A jump target other than exactly F1 or F2 is sent as 03, so
// f1 and an empty text both count as F3.
const Case kCases[] = {
    {"TimeDefaults", 1008, {}, "59 06 00 01 01 00 00 00 00 07 47", "\r\n发送指令：设定时间 ", {}},
    {"TimeBytes",
     1008,
     {{1104, U"12"}, {1105, U"34"}, {1106, U"56"}, {1107, U"78"}},
     "59 06 00 01 01 12 34 56 78 0F 47",
     "\r\n发送指令：设定时间 ",
     {}},
    {"TimeEmptyAndSingleDigit",
     1008,
     {{1104, U""}, {1105, U"1"}, {1106, U"3C"}, {1107, U"00"}},
     "59 06 00 01 01 00 01 3C 00 3C 47",
     "\r\n发送指令：设定时间 ",
     {}},
    {"TimeBlanksAndJunkGiveZero",
     1008,
     {{1104, U"  "}, {1105, U" 5"}, {1106, U"5 "}, {1107, U"G1"}},
     "59 06 00 01 01 00 05 05 00 07 47",
     "\r\n发送指令：设定时间 ",
     {}},
    {"UpdateReportOn", 1005, {}, "59 04 00 01 02 01 00 07 47", "\r\n发送指令：终端更新报告 开启 ", {}},
    {"UpdateReportOff", 1007, {}, "59 04 00 01 02 02 00 06 47", "\r\n发送指令：终端更新报告 关闭 ", {}},
    {"DisplayOn", 1009, {}, "59 04 00 01 06 01 00 03 47", "\r\n发送指令：展示编号开启 ", {}},
    {"DisplayOnClamped",
     1009,
     {{1050, U"25"}},
     "59 04 00 01 06 14 00 18 47",
     "\r\n发送指令：展示编号开启 ",
     {{1050, U"20"}}},
    {"DisplayOnNegative",
     1009,
     {{1050, U"-1"}},
     "59 04 00 01 06 FF 00 FD 47",
     "\r\n发送指令：展示编号开启 ",
     {}},
    {"DisplayOffClamped",
     1010,
     {{1050, U"25"}},
     "59 04 00 01 05 14 00 15 47",
     "\r\n发送指令：展示编号 关闭 ",
     {{1050, U"20"}}},
    {"Heartbeat", 1012, {}, "59 04 00 01 08 1E 00 14 47", "\r\n发送指令：设定心跳周期 ", {}},
    {"HeartbeatClamped",
     1012,
     {{1143, U"500"}},
     "59 04 00 01 08 2C 01 21 47",
     "\r\n发送指令：设定心跳周期 ",
     {{1143, U"300"}}},
    {"HeartbeatAtLimit",
     1012,
     {{1143, U"300"}},
     "59 04 00 01 08 2C 01 21 47",
     "\r\n发送指令：设定心跳周期 ",
     {}},
    {"Power", 1049, {}, "59 04 00 01 0C 07 00 0F 47", "\r\n发送指令：设定功率等级 ", {}},
    {"PowerHexLetter", 1049, {{1058, U"A"}}, "59 04 00 01 0C 0A 00 04 47", "\r\n发送指令：设定功率等级 ", {}},
    {"PowerEmpty", 1049, {{1058, U""}}, "59 04 00 01 0C FF 00 F7 47", "\r\n发送指令：设定功率等级 ", {}},
    {"PowerNoHex", 1049, {{1058, U"x"}}, "59 04 00 01 0C FF 00 F7 47", "\r\n发送指令：设定功率等级 ", {}},
    {"FactoryReset", 1108, {}, "59 02 00 01 03 01 47", "\r\n发送指令：恢复出厂设置 ", {}},
    {"Frequency", 1013, {}, "59 04 00 02 01 01 00 07 47", "\r\n发送指令：频率号设定 001", {}},
    {"FrequencyClampedEchoesTyped",
     1013,
     {{1144, U"250"}},
     "59 04 00 02 01 C7 00 C1 47",
     "\r\n发送指令：频率号设定 250",
     {{1144, U"199"}}},
    {"JumpF1", 1015, {}, "59 04 00 02 03 01 00 05 47", "\r\n发送指令：携带网内终端跳转到 F1", {}},
    {"JumpF2",
     1015,
     {{1052, U"F2"}},
     "59 04 00 02 03 02 00 08 47",
     "\r\n发送指令：携带网内终端跳转到 F2",
     {}},
    {"JumpF3",
     1015,
     {{1052, U"F3"}},
     "59 04 00 02 03 03 00 07 47",
     "\r\n发送指令：携带网内终端跳转到 F3",
     {}},
    {"JumpLowerCase",
     1015,
     {{1052, U"f1"}},
     "59 04 00 02 03 03 00 07 47",
     "\r\n发送指令：携带网内终端跳转到 f1",
     {}},
    {"JumpEmpty", 1015, {{1052, U""}}, "59 04 00 02 03 03 00 07 47", "\r\n发送指令：携带网内终端跳转到 ", {}},
    {"SingleJumpF2", 1024, {{1053, U"F2"}}, "59 04 00 02 06 02 00 03 47", "\r\n发送指令：单独跳转 F2", {}},
    {"SingleJumpTyped", 1024, {{1053, U"F9"}}, "59 04 00 02 06 03 00 04 47", "\r\n发送指令：单独跳转 F9", {}},
    {"SingleNetworking", 1027, {}, "59 02 00 02 11 12 47", "\r\n发送指令：单终端组网 ", {}},
    {"MultiNetworking", 1026, {}, "59 06 00 02 10 05 00 00 00 12 47", "\r\n发送指令：多终端组网 05", {}},
    {"MultiNetworkingClamped",
     1026,
     {{1025, U"70"}},
     "59 06 00 02 10 3F 00 00 00 2C 47",
     "\r\n发送指令：多终端组网 70",
     {{1025, U"63"}}},
    {"DeleteTerminals", 1016, {}, "59 02 00 02 05 06 47", "\r\n发送指令：删除在网终端 ", {}},
    {"OwnSearch", 1030, {}, "59 06 00 02 15 01 00 00 00 11 47", "\r\n发送指令：自身可用频率搜索 01", {}},
    {"OwnSearchClamped",
     1030,
     {{1145, U"300"}},
     "59 06 00 02 15 64 00 00 00 76 47",
     "\r\n发送指令：自身可用频率搜索 300",
     {{1145, U"100"}}},
    {"BandSearch", 1040, {}, "59 06 00 02 16 01 00 00 00 14 47", "\r\n发送指令：频段内可用频率搜索 01", {}},
    {"BandSearchClamped",
     1040,
     {{1148, U"300"}},
     "59 06 00 02 16 64 00 00 00 77 47",
     "\r\n发送指令：频段内可用频率搜索 300",
     {{1148, U"100"}}},
    {"StopSearch", 1042, {}, "59 02 00 02 17 18 47", "\r\n发送指令：停止可用频率搜索 ", {}},
    {"CurrentTime", 1031, {}, "59 02 00 04 01 08 47", "\r\n指令发送：获取当前时间 ", {}},
    {"WirelessAttributes", 1006, {}, "59 02 00 04 03 06 47", "\r\n指令发送：获取无线属性 ", {}},
    {"RunningInfo", 1033, {}, "59 02 00 04 05 04 47", "\r\n指令发送：获取运行信息 ", {}},
    {"SerialNumber", 1034, {}, "59 02 00 04 04 03 47", "\r\n指令发送：获取序列号 ", {}},
    {"Version", 1035, {}, "59 02 00 04 09 10 47", "\r\n指令发送：查询版本号 ", {}},
    {"DisplayNumbers", 1011, {}, "59 02 00 04 0A 0D 47", "\r\n指令发送：查询展示编号 ", {}},
    {"Anomaly", 1038, {}, "59 06 00 04 06 00 00 00 00 05 47", "\r\n发送指令：终端通信异常查询 组号0", {}},
    {"AnomalyLastItems",
     1038,
     {{1054, U"F"}, {1056, U"199"}},
     "59 06 00 04 06 0F 00 C7 00 CD 47",
     "\r\n发送指令：终端通信异常查询 组号199",
     {}},
    {"AnomalyTypedOutOfRange",
     1038,
     {{1054, U"G"}, {1056, U"300"}},
     "59 06 00 04 06 FF 00 2C 00 D8 47",
     "\r\n发送指令：终端通信异常查询 组号300",
     {}},
    {"LostContact",
     1044,
     {{1055, U"A"}, {1057, U"5"}},
     "59 06 00 04 08 0A 00 05 00 06 47",
     "\r\n发送指令：终端通信失联查询 组号5",
     {}},
    {"LatestStatus", 1032, {}, "59 04 00 04 02 01 00 04 47", "\r\n发送指令：获取终端最新状态 0001", {}},
    {"LatestStatusClamped",
     1032,
     {{1147, U"2500"}},
     "59 04 00 04 02 D0 07 D6 47",
     "\r\n发送指令：获取终端最新状态 2500",
     {{1147, U"2000"}}},
    {"LatestStatusZero",
     1032,
     {{1147, U"0"}},
     "59 04 00 04 02 00 00 03 47",
     "\r\n发送指令：获取终端最新状态 0",
     {}},
    {"Reset", 1109, {}, "59 02 00 03 0A 0C 47", "\r\n发送指令：复位 ", {}},
    {"BuildStaticTable", 1046, {}, "59 02 00 05 01 07 47", "\r\n发送指令：建立终端静态属性表 ", {}},
    {"TerminalAttributes", 1048, {}, "59 04 00 05 02 01 00 03 47", "\r\n发送指令：获取终端属性 ID：0001", {}},
    {"TerminalAttributesClamped",
     1048,
     {{1047, U"9999"}},
     "59 04 00 05 02 D0 07 D5 47",
     "\r\n发送指令：获取终端属性 ID：9999",
     {{1047, U"2000"}}},
    {"StartBackup", 1184, {}, "59 02 00 0B 01 09 47", "\r\n发送指令：启动备份 ", {}},
    {"StartRestore", 1185, {}, "59 02 00 0B 02 0C 47", "\r\n发送指令：启动复原 ", {}},
    {"CloneParameters", 1186, {}, "59 02 00 0B 05 0D 47", "\r\n发送指令: 获取克隆参数 ", {}},
};

// Has no state of its own. The plain TESTs below can share its name because the parameterised
// suite is registered with the EveryButton prefix.
class GatewayCommandTable : public ::testing::TestWithParam<Case> {};

TEST_P(GatewayCommandTable, BuildsFrameLabelAndRewrites) {
    const Case& c = GetParam();
    const CommandRow* row = FindCommandRow(c.button);
    // Must be an ASSERT: the row is dereferenced below, so a missing row has to end the case here.
    ASSERT_NE(row, nullptr);
    FieldTexts fields = Defaults();
    // Assignment replaces a default or adds a missing id, so the start-up texts must already be in
    // place.
    for (const auto& [id, text] : c.changed)
        fields[id] = text;
    const BuiltCommand built = BuildCommand(*row, fields);

    const Bytes serial = Hex(c.serialFrame);
    Bytes udp = Hex("4E 54 55");
    // Over UDP the same serial frame follows three fixed bytes; nothing inside it changes, its
    // check byte included.
    udp.insert(udp.end(), serial.begin(), serial.end());
    EXPECT_EQ(BuildDownlinkFrame(built.command.header, built.command.payload), serial);
    EXPECT_EQ(UdpFramed(BuildDownlinkFrame(built.command.header, built.command.payload)), udp);
    EXPECT_EQ(built.command.label, c.label);
    // Compares ids, texts and order, so an unwanted rewrite fails the case just as a missing one
    // does.
    EXPECT_EQ(built.rewrites, c.rewrites);
}

// GoogleTest needs unique test names made of letters, digits and underscores, so a new case needs
// a name of that form.
INSTANTIATE_TEST_SUITE_P(EveryButton, GatewayCommandTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Guards against a row being added without a case. It also checks that the length stored in a
// row's header fits its payload; the defaults are enough for this, since in the table above a
// button's payload has the same size whatever the fields hold.
TEST(GatewayCommandTable, EveryRowIsCoveredAndHeaderCountsItsPayload) {
    std::set<int> covered;
    for (const Case& c : kCases)
        covered.insert(c.button);
    for (const CommandRow& row : CommandRows()) {
        EXPECT_TRUE(covered.count(row.button)) << row.button;
        const BuiltCommand built = BuildCommand(row, Defaults());
        // Setting the length again must change nothing. Button 1008 has four payload bytes, so its
        // header already has to say 06.
        EXPECT_EQ(row.header, WithPayloadLength(row.header, built.command.payload.size())) << row.button;
    }
    // The loop shows that each row has a case, and the parameterised test that each case has a
    // row. Equal counts then also rule out two rows for one button.
    EXPECT_EQ(CommandRows().size(), covered.size());
    EXPECT_EQ(FindCommandRow(1018), nullptr); // clone transfers are not plain commands
}

// What a row asks for once its command has been sent. An empty optional means that no message is
// shown or no answer kind is awaited, which differs from an empty message or kind 0.
struct PostCase {
    int button;
    std::optional<std::string> busyMessage;
    // Uses the same numbers as DecoderState::pendingKind in the frame text tests: button 1035
    // leaves 3, and with 3 pending a data answer is read as a version text.
    std::optional<int> pendingKind;
    bool responseTimer;
    bool markBusy;
};

TEST(GatewayCommandTable, PostSendActions) {
    const std::string none;
    // The flags are independent of the pending kind: button 1032 awaits kind 9 without a response
    // timer, and button 1030 awaits kind 10 while marking the gateway busy. In this list, no row
    // both starts the timer and marks busy.
    const PostCase cases[] = {
        {1008, {}, {}, false, false},
        {1005, {}, {}, false, false},
        {1007, {}, {}, false, false},
        {1009, {}, {}, false, true},
        {1010, {}, {}, false, true},
        {1012, {}, {}, false, true},
        {1049, {}, {}, false, true},
        {1108, "正在恢复出厂,请稍等！", {}, false, true},
        {1013, {}, {}, false, true},
        {1015, {}, {}, false, true},
        {1024, {}, {}, false, true},
        {1027, "正在单终端组网,请稍等！", {}, false, true},
        {1026, "正在多终端组网,请稍等！", {}, false, true},
        {1016, {}, {}, false, false},
        {1030, {}, 10, false, true},
        {1040, {}, {}, false, false},
        {1042, {}, {}, false, false},
        {1031, {}, {}, false, false},
        {1006, {}, 1, true, false},
        {1033, {}, 2, true, false},
        {1034, {}, 4, true, false},
        {1035, {}, 3, true, false},
        {1011, {}, 5, true, false},
        {1038, {}, 7, true, false},
        {1044, {}, 8, true, false},
        {1032, {}, 9, false, false},
        {1109, "正在复位,请稍等！", {}, false, true},
        {1046, {}, {}, false, true},
        {1048, {}, {}, false, false},
        {1184, {}, {}, false, true},
        {1185, {}, {}, false, true},
        {1186, {}, {}, false, false},
    };
    // Without this check a new row could be left out of the list and its actions would go
    // untested.
    ASSERT_EQ(std::size(cases), CommandRows().size());
    for (const PostCase& c : cases) {
        const CommandRow* row = FindCommandRow(c.button);
        ASSERT_NE(row, nullptr) << c.button;
        EXPECT_EQ(row->post.busyMessage, c.busyMessage) << c.button;
        EXPECT_EQ(row->post.pendingKind, c.pendingKind) << c.button;
        EXPECT_EQ(row->post.responseTimer, c.responseTimer) << c.button;
        EXPECT_EQ(row->post.markBusy, c.markBusy) << c.button;
    }
}

// Two buttons ask the operator first, at different moments: 1108 once its command is built, 1016
// before the link is even checked. A confirmation added to another row fails here until it is
// listed.
TEST(GatewayCommandTable, ConfirmationsAndTheirMoments) {
    for (const CommandRow& row : CommandRows()) {
        if (row.button == 1108) {
            EXPECT_EQ(row.confirm, Confirm::AfterBuild);
            EXPECT_EQ(row.confirmText, "是否恢复出厂设置？");
        } else if (row.button == 1016) {
            EXPECT_EQ(row.confirm, Confirm::BeforeLinkCheck);
            EXPECT_EQ(row.confirmText, "是否删除在网终端？");
        } else {
            EXPECT_EQ(row.confirm, Confirm::None) << row.button;
        }
    }
}

// The order matters because it is the order of the payload: for button 1038 field 1054 fills the
// first byte and field 1056 the third, as in 0F 00 C7 00. A command without payload reads no
// field.
TEST(GatewayCommandTable, FieldsAreReadOnceInPayloadOrder) {
    EXPECT_EQ(FieldsOf(*FindCommandRow(1008)), (std::vector<int>{1104, 1105, 1106, 1107}));
    EXPECT_EQ(FieldsOf(*FindCommandRow(1038)), (std::vector<int>{1054, 1056}));
    EXPECT_EQ(FieldsOf(*FindCommandRow(1013)), (std::vector<int>{1144}));
    EXPECT_TRUE(FieldsOf(*FindCommandRow(1031)).empty());
}

// A code is exactly four parts of one or two characters, split at runs of blanks, tabs or the
// ideographic space U+3000. Parts are kept as written, with no padding, case change or width
// folding.
TEST(AccessCode, DefaultAndParsedSettings) {
    EXPECT_EQ(DefaultAccessCode(), (AccessCode{U"5F", U"E2", U"5F", U"E2"}));
    EXPECT_EQ(ParseAccessCode(U"5F E2 5F E2"), DefaultAccessCode());
    EXPECT_EQ(ParseAccessCode(U"  A1\t2  b3 C "), (AccessCode{U"A1", U"2", U"b3", U"C"}));
    // Characters, not bytes: a full-width digit or a Chinese character is one character.
    EXPECT_EQ(ParseAccessCode(U"５F E2 5F E2"), (AccessCode{U"５F", U"E2", U"5F", U"E2"}));
    EXPECT_EQ(ParseAccessCode(U"码 E2\u30005F 号2"), (AccessCode{U"码", U"E2", U"5F", U"号2"}));
    // Refused are an empty text, too few or too many parts, and a part of three or more
    // characters, even when the number of parts is right.
    for (const char32_t* bad :
         {U"", U"5F E2 5F", U"5F E2 5F E2 00", U"5FE2 5F E2", U"５FE 5F E2 5F", U"5F E2 5F \x01E"})
        EXPECT_FALSE(ParseAccessCode(bad)) << ToUtf8(bad);
}

// Matching does no tidying of its own: letter case, a trailing blank or one differing part is
// enough to fail. Blanks are dropped only by ParseAccessCode.
TEST(AccessCode, ComparedExactlyWithLetterCase) {
    const AccessCode code = DefaultAccessCode();
    EXPECT_TRUE(MatchesAccessCode(code, {U"5F", U"E2", U"5F", U"E2"}));
    EXPECT_FALSE(MatchesAccessCode(code, {U"5f", U"e2", U"5f", U"e2"}));
    EXPECT_FALSE(MatchesAccessCode(code, {U"5F", U"E2", U"5F", U"E3"}));
    EXPECT_FALSE(MatchesAccessCode(code, {U"5F ", U"E2", U"5F", U"E2"}));
}

// Covers all four UTF-8 lengths: digits take one byte, é two, the Chinese characters three, and
// U+1F600, which lies beyond 16 bits, four.
TEST(ToUtf8, EncodesFieldTexts) {
    EXPECT_EQ(ToUtf8(U"0001"), "0001");
    EXPECT_EQ(ToUtf8(U"组号é"), "组号é");
    EXPECT_EQ(ToUtf8(U"\U0001F600"), "\xF0\x9F\x98\x80");
}

} // namespace
