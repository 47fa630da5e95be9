/*
 * Turns a CommandRow and the fields of one press into a ready command. BuildFromRow walks the
 * row's slots in order, and each slot that needs input takes the next field, so slots and fields
 * must line up. The payload is then padded, and only its final size goes into the header. Values
 * clamped on the way are collected as rewrites beside the command.
 */
#include "protocol/terminal/CommandRow.h"

#include "protocol/page/FieldRules.h"

#include <cassert>

namespace varno::terminal {

namespace {

std::uint8_t CommandTypeOf(const std::string& text) {
    if (text == "复位")
        return 1;
    if (text == "恢复出厂设置")
        return 2;
    return 3;
}

} // namespace

page::PageSend BuildFromRow(const CommandRow& row, std::span<const page::Field> fields, ByteView block) {
    page::PageSend send;
    Bytes& payload = send.command.payload;
    std::vector<page::Rewrite>& rewrites = send.rewrites;
    std::size_t next = 0;
    const auto field = [&]() -> const page::Field& {
        // Fields may outnumber the slots that take one, but not the reverse; the assert checks
        // this only in builds without NDEBUG.
        assert(next < fields.size());
        return fields[next++];
    };
    for (const Slot& slot : row.payload) {
        switch (slot.op) {
        case Op::Zero:
            payload.push_back(0);
            break;
        case Op::Literal:
            payload.push_back(static_cast<std::uint8_t>(slot.arg));
            break;
        case Op::Byte:
            payload.push_back(static_cast<std::uint8_t>(page::ReadDecimal(field()) & 0xFF));
            break;
        case Op::Word:
            page::AppendWord(payload, page::ReadDecimal(field()));
            break;
        case Op::ByteAtMost:
            payload.push_back(
                static_cast<std::uint8_t>(page::ReadAtMost(field(), slot.arg, rewrites) & 0xFF));
            break;
        case Op::WordAtMost:
            page::AppendWord(payload, page::ReadAtMost(field(), slot.arg, rewrites));
            break;
        case Op::TerminalId:
            page::AppendWord(payload, page::ReadTerminalId(field(), rewrites));
            break;
        case Op::Category:
            payload.push_back(page::ReadCategory(field(), rewrites));
            break;
        case Op::CategoryCode:
            // For an arg below 16 the category is the upper hex digit: category 3 with arg 2 gives
            // 50, which is 0x32.
            payload.push_back(
                static_cast<std::uint8_t>(page::ReadCategory(field(), rewrites) * 16 + slot.arg));
            break;
        case Op::CommandType:
            payload.push_back(CommandTypeOf(field().text));
            break;
        case Op::Block:
            payload.insert(payload.end(), block.begin(), block.end());
            break;
        }
    }
    // Padding only lengthens; a payload already past padTo is kept whole.
    if (payload.size() < row.padTo)
        payload.resize(row.padTo, 0);
    send.command.header = WithPayloadLength(row.header, payload.size());
    send.command.label = std::string(row.label);
    // Counts from the first field, whatever the slots have consumed.
    if (row.appendedField != kNoAppendedText)
        send.command.label += fields[static_cast<std::size_t>(row.appendedField)].text;
    send.command.post.pendingKind = row.pendingKind;
    return send;
}

} // namespace varno::terminal
