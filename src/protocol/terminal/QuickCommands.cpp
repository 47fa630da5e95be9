/*
 * Builds the multi-terminal command from a data box's text and formats the entries that fill such
 * a box. WriteCommandEntry produces hex text and the advanced count; BuildMultiTerminal later
 * parses the accumulated text back into bytes and puts the count in front of them.
 */
#include "protocol/terminal/QuickCommands.h"

#include "protocol/DownlinkFrame.h"
#include "protocol/page/FieldRules.h"

#include <cstdio>

namespace varno::terminal {

const std::vector<Slot>& SingleQuickPayload() {
    static const std::vector<Slot> slots{{Op::TerminalId}, {Op::ByteAtMost, 8}, {Op::Zero}};
    return slots;
}

const std::vector<Slot>& CategoryQuickPayload() {
    static const std::vector<Slot> slots{{Op::Category}, {Op::Zero}, {Op::ByteAtMost, 8}, {Op::Zero}};
    return slots;
}

page::Outcome BuildMultiTerminal(const MultiTerminalRow& row, const page::Field& count,
                                 const page::Field& box) {
    const long long packets = page::ReadDecimal(count);
    if (packets == 0 || packets > kMaxClientPackets)
        return page::Outcome::Refuse("客包数量有误！");
    const HexParse entries = HexToBytesDropTail(page::Utf8ToU32(box.text));
    if (!entries.valid())
        return page::Outcome::Refuse(page::kInvalidHexMessage);
    // An entry from WriteCommandEntry is three bytes, so the maximum of 512 entries takes 1536
    // bytes and still fits.
    if (entries.bytes.size() > kCommandDataCapacity)
        return page::Outcome::Refuse("输入长度" +
                                     page::Decimal(static_cast<long long>(entries.bytes.size())) +
                                     "超出最大数据长度" + page::Decimal(kCommandDataCapacity) + "!");
    page::PageSend send;
    page::AppendWord(send.command.payload, packets);
    send.command.payload.insert(send.command.payload.end(), entries.bytes.begin(), entries.bytes.end());
    // The length comes from the finished payload, so this must follow both the count and the box's
    // bytes.
    send.command.header = WithPayloadLength(row.header, send.command.payload.size());
    send.command.label = std::string(row.label) + (row.appendBoxText ? box.text : std::string());
    return page::Outcome::Send(std::move(send));
}

CommandEntry WriteCommandEntry(const page::Field& command, const page::Field& id, const page::Field& count) {
    CommandEntry entry;
    // The ID is written low byte first: 2000 is 0x07D0 and gives "d0 07 ", so command "1" appends
    // " 01 d0 07 ".
    const long long value = page::ReadAtMost(id, 2000, entry.rewrites);
    char bytes[16];
    std::snprintf(bytes, sizeof bytes, "%.2x %.2x ", static_cast<unsigned>(value & 0xFF),
                  static_cast<unsigned>((value >> 8) & 0xFF));
    entry.appended = " 0" + command.text + " " + bytes;
    entry.count = page::FourDigits(page::ReadDecimal(count) + 1);
    return entry;
}

} // namespace varno::terminal
