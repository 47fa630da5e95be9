#include "protocol/gateway/GatewayCommands.h"
#include "protocol/HexBytes.h"
#include "protocol/gateway/AccessCode.h"
#include "support/UdpFramed.h"

#include <gtest/gtest.h>

#include <set>

using namespace varno;
using namespace varno::gateway;

namespace {

// The page's fields as they stand after start-up.
FieldTexts Defaults() {
    return {{"gateway.time-box-1", U"00"},
            {"gateway.time-box-2", U"00"},
            {"gateway.time-box-3", U"00"},
            {"gateway.time-box-4", U"00"},
            {"gateway.heartbeat-period", U"30"},
            {"gateway.frequency-number", U"001"},
            {"gateway.networking-rounds", U"05"},
            {"gateway.status-terminal-id", U"0001"},
            {"gateway.own-search-rounds", U"01"},
            {"gateway.band-search-rounds", U"01"},
            {"gateway.attributes-terminal-id", U"0001"},
            {"gateway.display-number", U"1"},
            {"gateway.anomaly-class", U"0"},
            {"gateway.lost-contact-class", U"0"},
            {"gateway.jump-with-terminals-target", U"F1"},
            {"gateway.jump-alone-target", U"F1"},
            {"gateway.anomaly-group", U"0"},
            {"gateway.lost-contact-group", U"0"},
            {"gateway.power-level", U"7"}};
}

struct Case {
    const char* name;
    std::string_view button;
    FieldTexts changed;
    const char* serialFrame;
    const char* label;
    std::vector<std::pair<std::string, std::u32string>> rewrites;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const Case kCases[] = {
    {"TimeDefaults",
     "gateway.set-time",
     {},
     "59 06 00 01 01 00 00 00 00 07 47",
     "\r\n发送指令：设定时间 ",
     {}},
    {"TimeBytes",
     "gateway.set-time",
     {{"gateway.time-box-1", U"12"},
      {"gateway.time-box-2", U"34"},
      {"gateway.time-box-3", U"56"},
      {"gateway.time-box-4", U"78"}},
     "59 06 00 01 01 12 34 56 78 0F 47",
     "\r\n发送指令：设定时间 ",
     {}},
    {"TimeEmptyAndSingleDigit",
     "gateway.set-time",
     {{"gateway.time-box-1", U""},
      {"gateway.time-box-2", U"1"},
      {"gateway.time-box-3", U"3C"},
      {"gateway.time-box-4", U"00"}},
     "59 06 00 01 01 00 01 3C 00 3C 47",
     "\r\n发送指令：设定时间 ",
     {}},
    {"TimeBlanksAndJunkGiveZero",
     "gateway.set-time",
     {{"gateway.time-box-1", U"  "},
      {"gateway.time-box-2", U" 5"},
      {"gateway.time-box-3", U"5 "},
      {"gateway.time-box-4", U"G1"}},
     "59 06 00 01 01 00 05 05 00 07 47",
     "\r\n发送指令：设定时间 ",
     {}},
    {"UpdateReportOn",
     "gateway.update-reports-on",
     {},
     "59 04 00 01 02 01 00 07 47",
     "\r\n发送指令：终端更新报告 开启 ",
     {}},
    {"UpdateReportOff",
     "gateway.update-reports-off",
     {},
     "59 04 00 01 02 02 00 06 47",
     "\r\n发送指令：终端更新报告 关闭 ",
     {}},
    {"DisplayOn",
     "gateway.display-number-on",
     {},
     "59 04 00 01 06 01 00 03 47",
     "\r\n发送指令：展示编号开启 ",
     {}},
    {"DisplayOnClamped",
     "gateway.display-number-on",
     {{"gateway.display-number", U"25"}},
     "59 04 00 01 06 14 00 18 47",
     "\r\n发送指令：展示编号开启 ",
     {{"gateway.display-number", U"20"}}},
    {"DisplayOnNegative",
     "gateway.display-number-on",
     {{"gateway.display-number", U"-1"}},
     "59 04 00 01 06 FF 00 FD 47",
     "\r\n发送指令：展示编号开启 ",
     {}},
    {"DisplayOffClamped",
     "gateway.display-number-off",
     {{"gateway.display-number", U"25"}},
     "59 04 00 01 05 14 00 15 47",
     "\r\n发送指令：展示编号 关闭 ",
     {{"gateway.display-number", U"20"}}},
    {"Heartbeat",
     "gateway.set-heartbeat-period",
     {},
     "59 04 00 01 08 1E 00 14 47",
     "\r\n发送指令：设定心跳周期 ",
     {}},
    {"HeartbeatClamped",
     "gateway.set-heartbeat-period",
     {{"gateway.heartbeat-period", U"500"}},
     "59 04 00 01 08 2C 01 21 47",
     "\r\n发送指令：设定心跳周期 ",
     {{"gateway.heartbeat-period", U"300"}}},
    {"HeartbeatAtLimit",
     "gateway.set-heartbeat-period",
     {{"gateway.heartbeat-period", U"300"}},
     "59 04 00 01 08 2C 01 21 47",
     "\r\n发送指令：设定心跳周期 ",
     {}},
    {"Power", "gateway.set-power-level", {}, "59 04 00 01 0C 07 00 0F 47", "\r\n发送指令：设定功率等级 ", {}},
    {"PowerHexLetter",
     "gateway.set-power-level",
     {{"gateway.power-level", U"A"}},
     "59 04 00 01 0C 0A 00 04 47",
     "\r\n发送指令：设定功率等级 ",
     {}},
    {"PowerEmpty",
     "gateway.set-power-level",
     {{"gateway.power-level", U""}},
     "59 04 00 01 0C FF 00 F7 47",
     "\r\n发送指令：设定功率等级 ",
     {}},
    {"PowerNoHex",
     "gateway.set-power-level",
     {{"gateway.power-level", U"x"}},
     "59 04 00 01 0C FF 00 F7 47",
     "\r\n发送指令：设定功率等级 ",
     {}},
    {"FactoryReset", "gateway.factory-reset", {}, "59 02 00 01 03 01 47", "\r\n发送指令：恢复出厂设置 ", {}},
    {"Frequency",
     "gateway.set-frequency-number",
     {},
     "59 04 00 02 01 01 00 07 47",
     "\r\n发送指令：频率号设定 001",
     {}},
    {"FrequencyClampedEchoesTyped",
     "gateway.set-frequency-number",
     {{"gateway.frequency-number", U"250"}},
     "59 04 00 02 01 C7 00 C1 47",
     "\r\n发送指令：频率号设定 250",
     {{"gateway.frequency-number", U"199"}}},
    {"JumpF1",
     "gateway.jump-with-terminals",
     {},
     "59 04 00 02 03 01 00 05 47",
     "\r\n发送指令：携带网内终端跳转到 F1",
     {}},
    {"JumpF2",
     "gateway.jump-with-terminals",
     {{"gateway.jump-with-terminals-target", U"F2"}},
     "59 04 00 02 03 02 00 08 47",
     "\r\n发送指令：携带网内终端跳转到 F2",
     {}},
    {"JumpF3",
     "gateway.jump-with-terminals",
     {{"gateway.jump-with-terminals-target", U"F3"}},
     "59 04 00 02 03 03 00 07 47",
     "\r\n发送指令：携带网内终端跳转到 F3",
     {}},
    {"JumpLowerCase",
     "gateway.jump-with-terminals",
     {{"gateway.jump-with-terminals-target", U"f1"}},
     "59 04 00 02 03 03 00 07 47",
     "\r\n发送指令：携带网内终端跳转到 f1",
     {}},
    {"JumpEmpty",
     "gateway.jump-with-terminals",
     {{"gateway.jump-with-terminals-target", U""}},
     "59 04 00 02 03 03 00 07 47",
     "\r\n发送指令：携带网内终端跳转到 ",
     {}},
    {"SingleJumpF2",
     "gateway.jump-alone",
     {{"gateway.jump-alone-target", U"F2"}},
     "59 04 00 02 06 02 00 03 47",
     "\r\n发送指令：单独跳转 F2",
     {}},
    {"SingleJumpTyped",
     "gateway.jump-alone",
     {{"gateway.jump-alone-target", U"F9"}},
     "59 04 00 02 06 03 00 04 47",
     "\r\n发送指令：单独跳转 F9",
     {}},
    {"SingleNetworking",
     "gateway.single-networking",
     {},
     "59 02 00 02 11 12 47",
     "\r\n发送指令：单终端组网 ",
     {}},
    {"MultiNetworking",
     "gateway.multi-networking",
     {},
     "59 06 00 02 10 05 00 00 00 12 47",
     "\r\n发送指令：多终端组网 05",
     {}},
    {"MultiNetworkingClamped",
     "gateway.multi-networking",
     {{"gateway.networking-rounds", U"70"}},
     "59 06 00 02 10 3F 00 00 00 2C 47",
     "\r\n发送指令：多终端组网 70",
     {{"gateway.networking-rounds", U"63"}}},
    {"DeleteTerminals",
     "gateway.delete-terminals",
     {},
     "59 02 00 02 05 06 47",
     "\r\n发送指令：删除在网终端 ",
     {}},
    {"OwnSearch",
     "gateway.own-frequency-search",
     {},
     "59 06 00 02 15 01 00 00 00 11 47",
     "\r\n发送指令：自身可用频率搜索 01",
     {}},
    {"OwnSearchClamped",
     "gateway.own-frequency-search",
     {{"gateway.own-search-rounds", U"300"}},
     "59 06 00 02 15 64 00 00 00 76 47",
     "\r\n发送指令：自身可用频率搜索 300",
     {{"gateway.own-search-rounds", U"100"}}},
    {"BandSearch",
     "gateway.band-frequency-search",
     {},
     "59 06 00 02 16 01 00 00 00 14 47",
     "\r\n发送指令：频段内可用频率搜索 01",
     {}},
    {"BandSearchClamped",
     "gateway.band-frequency-search",
     {{"gateway.band-search-rounds", U"300"}},
     "59 06 00 02 16 64 00 00 00 77 47",
     "\r\n发送指令：频段内可用频率搜索 300",
     {{"gateway.band-search-rounds", U"100"}}},
    {"StopSearch",
     "gateway.stop-frequency-search",
     {},
     "59 02 00 02 17 18 47",
     "\r\n发送指令：停止可用频率搜索 ",
     {}},
    {"CurrentTime",
     "gateway.get-current-time",
     {},
     "59 02 00 04 01 08 47",
     "\r\n指令发送：获取当前时间 ",
     {}},
    {"WirelessAttributes",
     "gateway.get-wireless",
     {},
     "59 02 00 04 03 06 47",
     "\r\n指令发送：获取无线属性 ",
     {}},
    {"RunningInfo", "gateway.get-running", {}, "59 02 00 04 05 04 47", "\r\n指令发送：获取运行信息 ", {}},
    {"SerialNumber",
     "gateway.get-serial-number",
     {},
     "59 02 00 04 04 03 47",
     "\r\n指令发送：获取序列号 ",
     {}},
    {"Version", "gateway.query-version", {}, "59 02 00 04 09 10 47", "\r\n指令发送：查询版本号 ", {}},
    {"DisplayNumbers",
     "gateway.query-display-numbers",
     {},
     "59 02 00 04 0A 0D 47",
     "\r\n指令发送：查询展示编号 ",
     {}},
    {"Anomaly",
     "gateway.anomaly-query",
     {},
     "59 06 00 04 06 00 00 00 00 05 47",
     "\r\n发送指令：终端通信异常查询 组号0",
     {}},
    {"AnomalyLastItems",
     "gateway.anomaly-query",
     {{"gateway.anomaly-class", U"F"}, {"gateway.anomaly-group", U"199"}},
     "59 06 00 04 06 0F 00 C7 00 CD 47",
     "\r\n发送指令：终端通信异常查询 组号199",
     {}},
    {"AnomalyTypedOutOfRange",
     "gateway.anomaly-query",
     {{"gateway.anomaly-class", U"G"}, {"gateway.anomaly-group", U"300"}},
     "59 06 00 04 06 FF 00 2C 00 D8 47",
     "\r\n发送指令：终端通信异常查询 组号300",
     {}},
    {"LostContact",
     "gateway.lost-contact-query",
     {{"gateway.lost-contact-class", U"A"}, {"gateway.lost-contact-group", U"5"}},
     "59 06 00 04 08 0A 00 05 00 06 47",
     "\r\n发送指令：终端通信失联查询 组号5",
     {}},
    {"LatestStatus",
     "gateway.get-terminal-status",
     {},
     "59 04 00 04 02 01 00 04 47",
     "\r\n发送指令：获取终端最新状态 0001",
     {}},
    {"LatestStatusClamped",
     "gateway.get-terminal-status",
     {{"gateway.status-terminal-id", U"2500"}},
     "59 04 00 04 02 D0 07 D6 47",
     "\r\n发送指令：获取终端最新状态 2500",
     {{"gateway.status-terminal-id", U"2000"}}},
    {"LatestStatusZero",
     "gateway.get-terminal-status",
     {{"gateway.status-terminal-id", U"0"}},
     "59 04 00 04 02 00 00 03 47",
     "\r\n发送指令：获取终端最新状态 0",
     {}},
    {"Reset", "gateway.reset", {}, "59 02 00 03 0A 0C 47", "\r\n发送指令：复位 ", {}},
    {"BuildStaticTable",
     "gateway.build-attribute-table",
     {},
     "59 02 00 05 01 07 47",
     "\r\n发送指令：建立终端静态属性表 ",
     {}},
    {"TerminalAttributes",
     "gateway.get-terminal-attributes",
     {},
     "59 04 00 05 02 01 00 03 47",
     "\r\n发送指令：获取终端属性 ID：0001",
     {}},
    {"TerminalAttributesClamped",
     "gateway.get-terminal-attributes",
     {{"gateway.attributes-terminal-id", U"9999"}},
     "59 04 00 05 02 D0 07 D5 47",
     "\r\n发送指令：获取终端属性 ID：9999",
     {{"gateway.attributes-terminal-id", U"2000"}}},
    {"StartBackup", "gateway.start-backup", {}, "59 02 00 0B 01 09 47", "\r\n发送指令：启动备份 ", {}},
    {"StartRestore", "gateway.start-restore", {}, "59 02 00 0B 02 0C 47", "\r\n发送指令：启动复原 ", {}},
    {"CloneParameters",
     "gateway.get-clone-parameters",
     {},
     "59 02 00 0B 05 0D 47",
     "\r\n发送指令: 获取克隆参数 ",
     {}},
};

class GatewayCommandTable : public ::testing::TestWithParam<Case> {};

TEST_P(GatewayCommandTable, BuildsFrameLabelAndRewrites) {
    const Case& c = GetParam();
    const CommandRow* row = FindCommandRow(c.button);
    ASSERT_NE(row, nullptr);
    FieldTexts fields = Defaults();
    for (const auto& [id, text] : c.changed)
        fields[id] = text;
    const BuiltCommand built = BuildCommand(*row, fields);

    const Bytes serial = Hex(c.serialFrame);
    Bytes udp = Hex("4E 54 55");
    udp.insert(udp.end(), serial.begin(), serial.end());
    EXPECT_EQ(BuildDownlinkFrame(built.command.header, built.command.payload), serial);
    EXPECT_EQ(UdpFramed(BuildDownlinkFrame(built.command.header, built.command.payload)), udp);
    EXPECT_EQ(built.command.label, c.label);
    EXPECT_EQ(built.rewrites, c.rewrites);
}

INSTANTIATE_TEST_SUITE_P(EveryButton, GatewayCommandTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GatewayCommandTable, EveryRowIsCoveredAndHeaderCountsItsPayload) {
    std::set<std::string_view> covered;
    for (const Case& c : kCases)
        covered.insert(c.button);
    for (const CommandRow& row : CommandRows()) {
        EXPECT_TRUE(covered.count(row.button)) << row.button;
        const BuiltCommand built = BuildCommand(row, Defaults());
        EXPECT_EQ(row.header, WithPayloadLength(row.header, built.command.payload.size())) << row.button;
    }
    EXPECT_EQ(CommandRows().size(), covered.size());
    EXPECT_EQ(FindCommandRow("gateway.read-clone-data"), nullptr); // clone transfers are not plain commands
}

struct PostCase {
    std::string_view button;
    std::optional<std::string> busyMessage;
    std::optional<int> pendingKind;
    bool responseTimer;
    bool markBusy;
};

TEST(GatewayCommandTable, PostSendActions) {
    const std::string none;
    const PostCase cases[] = {
        {"gateway.set-time", {}, {}, false, false},
        {"gateway.update-reports-on", {}, {}, false, false},
        {"gateway.update-reports-off", {}, {}, false, false},
        {"gateway.display-number-on", {}, {}, false, true},
        {"gateway.display-number-off", {}, {}, false, true},
        {"gateway.set-heartbeat-period", {}, {}, false, true},
        {"gateway.set-power-level", {}, {}, false, true},
        {"gateway.factory-reset", "正在恢复出厂,请稍等！", {}, false, true},
        {"gateway.set-frequency-number", {}, {}, false, true},
        {"gateway.jump-with-terminals", {}, {}, false, true},
        {"gateway.jump-alone", {}, {}, false, true},
        {"gateway.single-networking", "正在单终端组网,请稍等！", {}, false, true},
        {"gateway.multi-networking", "正在多终端组网,请稍等！", {}, false, true},
        {"gateway.delete-terminals", {}, {}, false, false},
        {"gateway.own-frequency-search", {}, 10, false, true},
        {"gateway.band-frequency-search", {}, {}, false, false},
        {"gateway.stop-frequency-search", {}, {}, false, false},
        {"gateway.get-current-time", {}, {}, false, false},
        {"gateway.get-wireless", {}, 1, true, false},
        {"gateway.get-running", {}, 2, true, false},
        {"gateway.get-serial-number", {}, 4, true, false},
        {"gateway.query-version", {}, 3, true, false},
        {"gateway.query-display-numbers", {}, 5, true, false},
        {"gateway.anomaly-query", {}, 7, true, false},
        {"gateway.lost-contact-query", {}, 8, true, false},
        {"gateway.get-terminal-status", {}, 9, false, false},
        {"gateway.reset", "正在复位,请稍等！", {}, false, true},
        {"gateway.build-attribute-table", {}, {}, false, true},
        {"gateway.get-terminal-attributes", {}, {}, false, false},
        {"gateway.start-backup", {}, {}, false, true},
        {"gateway.start-restore", {}, {}, false, true},
        {"gateway.get-clone-parameters", {}, {}, false, false},
    };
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

TEST(GatewayCommandTable, ConfirmationsAndTheirMoments) {
    for (const CommandRow& row : CommandRows()) {
        if (row.button == "gateway.factory-reset") {
            EXPECT_EQ(row.confirm, Confirm::AfterBuild);
            EXPECT_EQ(row.confirmText, "是否恢复出厂设置？");
        } else if (row.button == "gateway.delete-terminals") {
            EXPECT_EQ(row.confirm, Confirm::BeforeLinkCheck);
            EXPECT_EQ(row.confirmText, "是否删除在网终端？");
        } else {
            EXPECT_EQ(row.confirm, Confirm::None) << row.button;
        }
    }
}

TEST(GatewayCommandTable, FieldsAreReadOnceInPayloadOrder) {
    EXPECT_EQ(FieldsOf(*FindCommandRow("gateway.set-time")),
              (std::vector<std::string_view>{"gateway.time-box-1", "gateway.time-box-2", "gateway.time-box-3",
                                             "gateway.time-box-4"}));
    EXPECT_EQ(FieldsOf(*FindCommandRow("gateway.anomaly-query")),
              (std::vector<std::string_view>{"gateway.anomaly-class", "gateway.anomaly-group"}));
    EXPECT_EQ(FieldsOf(*FindCommandRow("gateway.set-frequency-number")),
              (std::vector<std::string_view>{"gateway.frequency-number"}));
    EXPECT_TRUE(FieldsOf(*FindCommandRow("gateway.get-current-time")).empty());
}

TEST(AccessCode, DefaultAndParsedSettings) {
    EXPECT_EQ(DefaultAccessCode(), (AccessCode{U"5F", U"E2", U"5F", U"E2"}));
    EXPECT_EQ(ParseAccessCode(U"5F E2 5F E2"), DefaultAccessCode());
    EXPECT_EQ(ParseAccessCode(U"  A1\t2  b3 C "), (AccessCode{U"A1", U"2", U"b3", U"C"}));
    // Characters, not bytes: a full-width digit or a Chinese character is one character.
    EXPECT_EQ(ParseAccessCode(U"５F E2 5F E2"), (AccessCode{U"５F", U"E2", U"5F", U"E2"}));
    EXPECT_EQ(ParseAccessCode(U"码 E2\u30005F 号2"), (AccessCode{U"码", U"E2", U"5F", U"号2"}));
    for (const char32_t* bad :
         {U"", U"5F E2 5F", U"5F E2 5F E2 00", U"5FE2 5F E2", U"５FE 5F E2 5F", U"5F E2 5F \x01E"})
        EXPECT_FALSE(ParseAccessCode(bad)) << ToUtf8(bad);
}

TEST(AccessCode, ComparedExactlyWithLetterCase) {
    const AccessCode code = DefaultAccessCode();
    EXPECT_TRUE(MatchesAccessCode(code, {U"5F", U"E2", U"5F", U"E2"}));
    EXPECT_FALSE(MatchesAccessCode(code, {U"5f", U"e2", U"5f", U"e2"}));
    EXPECT_FALSE(MatchesAccessCode(code, {U"5F", U"E2", U"5F", U"E3"}));
    EXPECT_FALSE(MatchesAccessCode(code, {U"5F ", U"E2", U"5F", U"E2"}));
}

TEST(ToUtf8, EncodesFieldTexts) {
    EXPECT_EQ(ToUtf8(U"0001"), "0001");
    EXPECT_EQ(ToUtf8(U"组号é"), "组号é");
    EXPECT_EQ(ToUtf8(U"\U0001F600"), "\xF0\x9F\x98\x80");
}

} // namespace
