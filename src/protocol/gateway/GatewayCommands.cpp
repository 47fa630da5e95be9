#include "protocol/gateway/GatewayCommands.h"

#include "protocol/Codes.h"

#include <algorithm>

namespace varno::gateway {

namespace {

PayloadPart Zeros(std::size_t count) {
    return {Source::Constant, 0, 0, 1, Bytes(count, 0x00)};
}
PayloadPart Fixed(Bytes bytes) {
    return {Source::Constant, 0, 0, 1, std::move(bytes)};
}
PayloadPart Clamped(int field, long long limit, int width) {
    return {Source::ClampedDecimal, field, limit, width, {}};
}
PayloadPart DecimalByte(int field) {
    return {Source::Decimal, field, 0, 1, {}};
}
PayloadPart HexDigit(int field) {
    return {Source::FirstHexDigit, field, 0, 1, {}};
}
PayloadPart Jump(int field) {
    return {Source::JumpTarget, field, 0, 1, {}};
}
PayloadPart TimeByte(int field) {
    return {Source::HexByte, field, 0, 1, {}};
}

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
    const auto add = [&rows](int button, const char* label, CommandHeader header,
                             std::vector<PayloadPart> payload = {}, PostSend post = {},
                             std::optional<int> echoField = std::nullopt) {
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
    add(1008, "\r\n发送指令：设定时间 ", {0x06, 0x00, 0x01, 0x01},
        {TimeByte(1104), TimeByte(1105), TimeByte(1106), TimeByte(1107)});
    add(1005, "\r\n发送指令：终端更新报告 开启 ", {0x04, 0x00, 0x01, 0x02}, {Fixed({0x01, 0x00})});
    add(1007, "\r\n发送指令：终端更新报告 关闭 ", {0x04, 0x00, 0x01, 0x02}, {Fixed({0x02, 0x00})});
    add(1009, "\r\n发送指令：展示编号开启 ", {0x04, 0x00, 0x01, 0x06}, {Clamped(1050, 20, 1), Zeros(1)},
        Busy());
    add(1010, "\r\n发送指令：展示编号 关闭 ", {0x04, 0x00, 0x01, 0x05}, {Clamped(1050, 20, 1), Zeros(1)},
        Busy());
    add(1012, "\r\n发送指令：设定心跳周期 ", {0x04, 0x00, 0x01, 0x08}, {Clamped(1143, 300, 2)}, Busy());
    add(1049, "\r\n发送指令：设定功率等级 ", {0x04, 0x00, 0x01, 0x0C}, {HexDigit(1058), Zeros(1)}, Busy());
    CommandRow* reset = add(1108, "\r\n发送指令：恢复出厂设置 ", {0x02, 0x00, 0x01, 0x03}, {},
                            BusyWith("正在恢复出厂,请稍等！"));
    reset->confirm = Confirm::AfterBuild;
    reset->confirmText = "是否恢复出厂设置？";

    // Wireless (class 02).
    add(1013, "\r\n发送指令：频率号设定 ", {0x04, 0x00, 0x02, 0x01}, {Clamped(1144, 199, 2)}, Busy(), 1144);
    add(1015, "\r\n发送指令：携带网内终端跳转到 ", {0x04, 0x00, 0x02, 0x03}, {Jump(1052), Zeros(1)}, Busy(),
        1052);
    add(1024, "\r\n发送指令：单独跳转 ", {0x04, 0x00, 0x02, 0x06}, {Jump(1053), Zeros(1)}, Busy(), 1053);
    add(1027, "\r\n发送指令：单终端组网 ", {0x02, 0x00, 0x02, 0x11}, {}, BusyWith("正在单终端组网,请稍等！"));
    add(1026, "\r\n发送指令：多终端组网 ", {0x06, 0x00, 0x02, 0x10}, {Clamped(1025, 63, 1), Zeros(3)},
        BusyWith("正在多终端组网,请稍等！"), 1025);
    CommandRow* remove = add(1016, "\r\n发送指令：删除在网终端 ", {0x02, 0x00, 0x02, 0x05});
    remove->confirm = Confirm::BeforeLinkCheck;
    remove->confirmText = "是否删除在网终端？";
    add(1030, "\r\n发送指令：自身可用频率搜索 ", {0x06, 0x00, 0x02, 0x15}, {Clamped(1145, 100, 1), Zeros(3)},
        {std::nullopt, 10, false, true}, 1145);
    add(1040, "\r\n发送指令：频段内可用频率搜索 ", {0x06, 0x00, 0x02, 0x16},
        {Clamped(1148, 100, 1), Zeros(3)}, {}, 1148);
    add(1042, "\r\n发送指令：停止可用频率搜索 ", {0x02, 0x00, 0x02, 0x17});

    // Queries (class 04).
    add(1031, "\r\n指令发送：获取当前时间 ", {0x02, 0x00, 0x04, 0x01});
    add(1006, "\r\n指令发送：获取无线属性 ", {0x02, 0x00, 0x04, 0x03}, {}, Awaits(kQueryWireless));
    add(1033, "\r\n指令发送：获取运行信息 ", {0x02, 0x00, 0x04, 0x05}, {}, Awaits(kQueryRunning));
    add(1034, "\r\n指令发送：获取序列号 ", {0x02, 0x00, 0x04, 0x04}, {}, Awaits(kQuerySerialNumber));
    add(1035, "\r\n指令发送：查询版本号 ", {0x02, 0x00, 0x04, 0x09}, {}, Awaits(kQueryVersion));
    add(1011, "\r\n指令发送：查询展示编号 ", {0x02, 0x00, 0x04, 0x0A}, {}, Awaits(kQueryDisplayNumber));
    add(1038, "\r\n发送指令：终端通信异常查询 组号", {0x06, 0x00, 0x04, 0x06},
        {HexDigit(1054), Zeros(1), DecimalByte(1056), Zeros(1)}, Awaits(kQueryAnomaly), 1056);
    add(1044, "\r\n发送指令：终端通信失联查询 组号", {0x06, 0x00, 0x04, 0x08},
        {HexDigit(1055), Zeros(1), DecimalByte(1057), Zeros(1)}, Awaits(kQueryLostContact), 1057);
    add(1032, "\r\n发送指令：获取终端最新状态 ", {0x04, 0x00, 0x04, 0x02}, {Clamped(1147, 2000, 2)},
        {std::nullopt, 9, false, false}, 1147);

    // Control (class 03).
    add(1109, "\r\n发送指令：复位 ", {0x02, 0x00, 0x03, 0x0A}, {}, BusyWith("正在复位,请稍等！"));

    // Retrieval (class 05).
    add(1046, "\r\n发送指令：建立终端静态属性表 ", {0x02, 0x00, 0x05, 0x01}, {}, Busy());
    add(1048, "\r\n发送指令：获取终端属性 ID：", {0x04, 0x00, 0x05, 0x02}, {Clamped(1047, 2000, 2)}, {},
        1047);

    // Backup and clone (class 0B), service mode only.
    add(1184, "\r\n发送指令：启动备份 ", {0x02, 0x00, 0x0B, 0x01}, {}, Busy());
    add(1185, "\r\n发送指令：启动复原 ", {0x02, 0x00, 0x0B, 0x02}, {}, Busy());
    add(1186, "\r\n发送指令: 获取克隆参数 ", {0x02, 0x00, 0x0B, 0x05});
    return rows;
}

const std::vector<CommandRow>& Rows() {
    static const std::vector<CommandRow> rows = MakeRows();
    return rows;
}

void AppendNumber(Bytes& payload, long long value, int width) {
    const auto bits = static_cast<unsigned long long>(value);
    payload.push_back(static_cast<std::uint8_t>(bits & 0xFF));
    if (width == 2)
        payload.push_back(static_cast<std::uint8_t>((bits >> 8) & 0xFF));
}

std::uint8_t JumpTargetOf(std::u32string_view text) {
    if (text == U"F1")
        return 1;
    if (text == U"F2")
        return 2;
    return 3;
}

std::uint8_t FirstHexDigitOf(std::u32string_view text) {
    const std::uint8_t value = text.empty() ? 0xFF : HexCharToNibble(text.front());
    return value < 16 ? value : 0xFF; // CR and LF are no digits here
}

// Empty text, or text that yields no byte, contributes 00.
std::uint8_t HexByteOf(std::u32string_view text) {
    const HexParse parsed = HexToBytesKeepTail(text);
    return parsed.bytes.empty() ? 0x00 : parsed.bytes.front();
}

std::u32string DecimalText(long long value) {
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

} // namespace

std::span<const CommandRow> CommandRows() {
    return Rows();
}

const CommandRow* FindCommandRow(int button) {
    const auto& rows = Rows();
    const auto it =
        std::find_if(rows.begin(), rows.end(), [button](const CommandRow& r) { return r.button == button; });
    return it == rows.end() ? nullptr : &*it;
}

std::vector<int> FieldsOf(const CommandRow& row) {
    std::vector<int> fields;
    const auto note = [&fields](int id) {
        if (std::find(fields.begin(), fields.end(), id) == fields.end())
            fields.push_back(id);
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
    const auto textOf = [&fields](int id) -> std::u32string {
        const auto it = fields.find(id);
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
                built.rewrites.emplace_back(part.field, DecimalText(value));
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

std::string ToUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

} // namespace varno::gateway
