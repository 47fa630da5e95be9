#include "protocol/gateway/GatewayCommands.h"

#include "protocol/Codes.h"
#include "protocol/gateway/GatewayControlKeys.h"

#include <algorithm>

namespace varno::gateway {

namespace {

namespace cls = command_class;
namespace code = command_code;

PayloadPart Zeros(std::size_t count) {
    return {Source::Constant, {}, 0, 1, Bytes(count, 0x00)};
}
PayloadPart Fixed(Bytes bytes) {
    return {Source::Constant, {}, 0, 1, std::move(bytes)};
}
PayloadPart Clamped(std::string_view field, long long limit, int width) {
    return {Source::ClampedDecimal, field, limit, width, {}};
}
PayloadPart DecimalByte(std::string_view field) {
    return {Source::Decimal, field, 0, 1, {}};
}
PayloadPart HexDigit(std::string_view field) {
    return {Source::FirstHexDigit, field, 0, 1, {}};
}
PayloadPart Jump(std::string_view field) {
    return {Source::JumpTarget, field, 0, 1, {}};
}
PayloadPart TimeByte(std::string_view field) {
    return {Source::HexByte, field, 0, 1, {}};
}

// The members in order are a message, a query kind and two flags. Busy sets the second flag and
// Awaits the first; rows that need another mix write the braces out.
PostSend Busy() {
    return {std::nullopt, std::nullopt, false, true};
}
PostSend BusyWith(const char* message) {
    return {message, std::nullopt, false, true};
}
PostSend Awaits(int kind) {
    return {std::nullopt, kind, true, false};
}

std::vector<CommandRow> MakeRows() {
    std::vector<CommandRow> rows;
    const auto add = [&rows](std::string_view button, const char* label, CommandHeader header,
                             std::vector<PayloadPart> payload = {}, PostSend post = {},
                             std::optional<std::string_view> echoField = std::nullopt) {
        CommandRow row;
        row.button = button;
        row.label = label;
        row.header = header;
        row.payload = std::move(payload);
        row.post = std::move(post);
        row.echoField = echoField;
        rows.push_back(std::move(row));
        return &rows.back();
    };

    // Configuration (class 01).
    add(keys::kSetTime, "\r\n发送指令：设定时间 ",
        {0x06, 0x00, cls::kConfiguration, code::configuration::kSetTime},
        {TimeByte(keys::kTimeBoxes[0]), TimeByte(keys::kTimeBoxes[1]), TimeByte(keys::kTimeBoxes[2]),
         TimeByte(keys::kTimeBoxes[3])});
    add(keys::kUpdateReportsOn, "\r\n发送指令：终端更新报告 开启 ",
        {0x04, 0x00, cls::kConfiguration, code::configuration::kUpdateReports}, {Fixed({0x01, 0x00})});
    add(keys::kUpdateReportsOff, "\r\n发送指令：终端更新报告 关闭 ",
        {0x04, 0x00, cls::kConfiguration, code::configuration::kUpdateReports}, {Fixed({0x02, 0x00})});
    add(keys::kDisplayNumberOn, "\r\n发送指令：展示编号开启 ",
        {0x04, 0x00, cls::kConfiguration, code::configuration::kDisplayNumberOn},
        {Clamped(keys::kDisplayNumber, 20, 1), Zeros(1)}, Busy());
    add(keys::kDisplayNumberOff, "\r\n发送指令：展示编号 关闭 ",
        {0x04, 0x00, cls::kConfiguration, code::configuration::kDisplayNumberOff},
        {Clamped(keys::kDisplayNumber, 20, 1), Zeros(1)}, Busy());
    add(keys::kSetHeartbeatPeriod, "\r\n发送指令：设定心跳周期 ",
        {0x04, 0x00, cls::kConfiguration, code::configuration::kHeartbeatPeriod},
        {Clamped(keys::kHeartbeatPeriod, 300, 2)}, Busy());
    add(keys::kSetPowerLevel, "\r\n发送指令：设定功率等级 ",
        {0x04, 0x00, cls::kConfiguration, code::configuration::kPowerLevel},
        {HexDigit(keys::kPowerLevel), Zeros(1)}, Busy());
    CommandRow* reset = add(keys::kFactoryReset, "\r\n发送指令：恢复出厂设置 ",
                            {0x02, 0x00, cls::kConfiguration, code::configuration::kFactoryReset}, {},
                            BusyWith("正在恢复出厂,请稍等！"));
    reset->confirm = Confirm::AfterBuild;
    reset->confirmText = "是否恢复出厂设置？";

    // Wireless (class 02).
    add(keys::kSetFrequencyNumber, "\r\n发送指令：频率号设定 ",
        {0x04, 0x00, cls::kNetwork, code::network::kFrequencyNumber},
        {Clamped(keys::kFrequencyNumber, 199, 2)}, Busy(), keys::kFrequencyNumber);
    add(keys::kJumpWithTerminals, "\r\n发送指令：携带网内终端跳转到 ",
        {0x04, 0x00, cls::kNetwork, code::network::kJumpWithTerminals},
        {Jump(keys::kJumpWithTerminalsTarget), Zeros(1)}, Busy(), keys::kJumpWithTerminalsTarget);
    add(keys::kJumpAlone, "\r\n发送指令：单独跳转 ", {0x04, 0x00, cls::kNetwork, code::network::kJumpAlone},
        {Jump(keys::kJumpAloneTarget), Zeros(1)}, Busy(), keys::kJumpAloneTarget);
    add(keys::kSingleNetworking, "\r\n发送指令：单终端组网 ",
        {0x02, 0x00, cls::kNetwork, code::network::kSingleNetworking}, {},
        BusyWith("正在单终端组网,请稍等！"));
    add(keys::kMultiNetworking, "\r\n发送指令：多终端组网 ",
        {0x06, 0x00, cls::kNetwork, code::network::kMultiNetworking},
        {Clamped(keys::kNetworkingRounds, 63, 1), Zeros(3)}, BusyWith("正在多终端组网,请稍等！"),
        keys::kNetworkingRounds);
    CommandRow* remove = add(keys::kDeleteTerminals, "\r\n发送指令：删除在网终端 ",
                             {0x02, 0x00, cls::kNetwork, code::network::kDeleteTerminals});
    remove->confirm = Confirm::BeforeLinkCheck;
    remove->confirmText = "是否删除在网终端？";
    add(keys::kOwnFrequencySearch, "\r\n发送指令：自身可用频率搜索 ",
        {0x06, 0x00, cls::kNetwork, code::network::kOwnFrequencySearch},
        {Clamped(keys::kOwnSearchRounds, 100, 1), Zeros(3)},
        {std::nullopt, kQueryFrequencySearch, false, true}, keys::kOwnSearchRounds);
    add(keys::kBandFrequencySearch, "\r\n发送指令：频段内可用频率搜索 ",
        {0x06, 0x00, cls::kNetwork, code::network::kBandFrequencySearch},
        {Clamped(keys::kBandSearchRounds, 100, 1), Zeros(3)}, {}, keys::kBandSearchRounds);
    add(keys::kStopFrequencySearch, "\r\n发送指令：停止可用频率搜索 ",
        {0x02, 0x00, cls::kNetwork, code::network::kStopFrequencySearch});

    // Queries (class 04).
    add(keys::kGetCurrentTime, "\r\n指令发送：获取当前时间 ", {0x02, 0x00, cls::kQuery, code::query::kTime});
    add(keys::kGetWireless, "\r\n指令发送：获取无线属性 ", {0x02, 0x00, cls::kQuery, code::query::kWireless},
        {}, Awaits(kQueryWireless));
    add(keys::kGetRunning, "\r\n指令发送：获取运行信息 ", {0x02, 0x00, cls::kQuery, code::query::kRunning},
        {}, Awaits(kQueryRunning));
    add(keys::kGetSerialNumber, "\r\n指令发送：获取序列号 ",
        {0x02, 0x00, cls::kQuery, code::query::kSerialNumber}, {}, Awaits(kQuerySerialNumber));
    add(keys::kQueryVersion, "\r\n指令发送：查询版本号 ", {0x02, 0x00, cls::kQuery, code::query::kVersion},
        {}, Awaits(kQueryVersion));
    add(keys::kQueryDisplayNumbers, "\r\n指令发送：查询展示编号 ",
        {0x02, 0x00, cls::kQuery, code::query::kDisplayNumbers}, {}, Awaits(kQueryDisplayNumber));
    add(keys::kAnomalyQuery, "\r\n发送指令：终端通信异常查询 组号",
        {0x06, 0x00, cls::kQuery, code::query::kAnomaly},
        {HexDigit(keys::kAnomalyClass), Zeros(1), DecimalByte(keys::kAnomalyGroup), Zeros(1)},
        Awaits(kQueryAnomaly), keys::kAnomalyGroup);
    add(keys::kLostContactQuery, "\r\n发送指令：终端通信失联查询 组号",
        {0x06, 0x00, cls::kQuery, code::query::kLostContact},
        {HexDigit(keys::kLostContactClass), Zeros(1), DecimalByte(keys::kLostContactGroup), Zeros(1)},
        Awaits(kQueryLostContact), keys::kLostContactGroup);
    add(keys::kGetTerminalStatus, "\r\n发送指令：获取终端最新状态 ",
        {0x04, 0x00, cls::kQuery, code::query::kTerminalStatus}, {Clamped(keys::kStatusTerminalId, 2000, 2)},
        {std::nullopt, kQueryTerminalStatus, false, false}, keys::kStatusTerminalId);

    // Control (class 03).
    add(keys::kReset, "\r\n发送指令：复位 ", {0x02, 0x00, cls::kTerminal, code::terminal::kReset}, {},
        BusyWith("正在复位,请稍等！"));

    // Retrieval (class 05).
    add(keys::kBuildAttributeTable, "\r\n发送指令：建立终端静态属性表 ",
        {0x02, 0x00, cls::kRetrieval, code::retrieval::kBuildAttributeTable}, {}, Busy());
    add(keys::kGetTerminalAttributes, "\r\n发送指令：获取终端属性 ID：",
        {0x04, 0x00, cls::kRetrieval, code::retrieval::kTerminalAttributes},
        {Clamped(keys::kAttributesTerminalId, 2000, 2)}, {}, keys::kAttributesTerminalId);

    // Backup and clone (class 0B), service mode only.
    add(keys::kStartBackup, "\r\n发送指令：启动备份 ",
        {0x02, 0x00, cls::kBackupAndClone, code::backup_and_clone::kBackup}, {}, Busy());
    add(keys::kStartRestore, "\r\n发送指令：启动复原 ",
        {0x02, 0x00, cls::kBackupAndClone, code::backup_and_clone::kRestore}, {}, Busy());
    add(keys::kGetCloneParameters, "\r\n发送指令: 获取克隆参数 ",
        {0x02, 0x00, cls::kBackupAndClone, code::backup_and_clone::kCloneParameters});
    return rows;
}

// Built on the first call and not changed afterwards, so spans and row pointers handed out stay
// valid between calls.
const std::vector<CommandRow>& Rows() {
    static const std::vector<CommandRow> rows = MakeRows();
    return rows;
}

void AppendNumber(Bytes& payload, long long value, int width) {
    // Converted to unsigned first so that the shift is well defined for negative values: -1 gives
    // FF, or FF FF at width 2.
    const auto bits = static_cast<unsigned long long>(value);
    payload.push_back(static_cast<std::uint8_t>(bits & 0xFF));
    if (width == 2)
        payload.push_back(static_cast<std::uint8_t>((bits >> 8) & 0xFF));
}

// The match is exact: empty text, lower-case "f1" and anything else but F1 and F2 give 3.
std::uint8_t JumpTargetOf(std::u32string_view text) {
    if (text == U"F1")
        return 1;
    if (text == U"F2")
        return 2;
    return 3;
}

// Looks at the first character alone, and FF stands for empty text or no digit. Zero would not do,
// as it is a valid digit.
std::uint8_t FirstHexDigitOf(std::u32string_view text) {
    const std::uint8_t value = text.empty() ? 0xFF : HexCharToNibble(text.front());
    return value < 16 ? value : 0xFF; // CR and LF are no digits here
}

// Empty text, or text that yields no byte, contributes 00.
std::uint8_t HexByteOf(std::u32string_view text) {
    // One byte is sent per time box, so any bytes behind the first are dropped.
    const HexParse parsed = HexToBytesKeepTail(text);
    return parsed.bytes.empty() ? 0x00 : parsed.bytes.front();
}

std::u32string DecimalText(long long value) {
    // Digits and the minus sign are ASCII, so each char widens directly to its code point.
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

} // namespace

std::span<const CommandRow> CommandRows() {
    return Rows();
}

const CommandRow* FindCommandRow(std::string_view button) {
    const auto& rows = Rows();
    const auto it =
        std::find_if(rows.begin(), rows.end(), [button](const CommandRow& r) { return r.button == button; });
    return it == rows.end() ? nullptr : &*it;
}

std::vector<std::string_view> FieldsOf(const CommandRow& row) {
    std::vector<std::string_view> fields;
    const auto note = [&fields](std::string_view key) {
        if (std::find(fields.begin(), fields.end(), key) == fields.end())
            fields.push_back(key);
    };
    for (const PayloadPart& part : row.payload) {
        if (part.source != Source::Constant)
            note(part.field);
    }
    if (row.echoField)
        note(*row.echoField);
    return fields;
}

BuiltCommand BuildCommand(const CommandRow& row, const FieldTexts& fields) {
    const auto textOf = [&fields](std::string_view key) -> std::u32string {
        const auto it = fields.find(key);
        return it == fields.end() ? std::u32string{} : it->second;
    };
    BuiltCommand built;
    Bytes& payload = built.command.payload;
    for (const PayloadPart& part : row.payload) {
        const std::u32string text = textOf(part.field);
        switch (part.source) {
        case Source::Constant:
            payload.insert(payload.end(), part.constant.begin(), part.constant.end());
            break;
        case Source::ClampedDecimal: {
            long long value = LeadingDecimal(text);
            if (value > part.limit) {
                value = part.limit;
                built.rewrites.emplace_back(std::string(part.field), DecimalText(value));
            }
            AppendNumber(payload, value, part.width);
            break;
        }
        case Source::Decimal:
            AppendNumber(payload, LeadingDecimal(text), part.width);
            break;
        case Source::FirstHexDigit:
            payload.push_back(FirstHexDigitOf(text));
            break;
        case Source::JumpTarget:
            payload.push_back(JumpTargetOf(text));
            break;
        case Source::HexByte:
            payload.push_back(HexByteOf(text));
            break;
        }
    }
    built.command.header = row.header;
    built.command.label = row.label;
    if (row.echoField)
        built.command.label += ToUtf8(textOf(*row.echoField));
    built.command.post = row.post;
    return built;
}

} // namespace varno::gateway
