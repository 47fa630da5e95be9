/*
 * Brings captured frames and day-file entries into one form, the recorded item, for a replay to
 * take. ItemsOf may turn one serial frame into several items, while ItemOf makes exactly one from
 * each entry. Sends from both sources go through Sent, which keeps the wire bytes and, beside
 * them, the frame without its UDP prefix.
 */
#include "protocol/replay/RecordedItem.h"

#include "protocol/Codes.h"
#include "protocol/serial/SerialStreamCutter.h"

#include <algorithm>

namespace varno::replay {

namespace {

constexpr std::int64_t MillisecondsOf(std::uint64_t microseconds) {
    return static_cast<std::int64_t>(microseconds / 1000);
}

// Only the first block's lead byte is checked; the others are taken on the strength of the length.
bool WholeBlocks(ByteView bytes) {
    return !bytes.empty() && bytes.size() % SerialStreamCutter::kBlockSize == 0 &&
           bytes.front() == kUplinkLead;
}

RecordedItem Sent(std::int64_t timeMs, ByteView wire, std::string label) {
    RecordedItem item{RecordedItem::Kind::Sent, timeMs, Bytes(wire.begin(), wire.end()), FrameOnWire(wire),
                      std::move(label)};
    return item;
}

} // namespace

// Bytes without the full prefix, such as those of a serial send, come back unchanged.
Bytes FrameOnWire(ByteView wire) {
    const bool prefixed =
        wire.size() >= kUdpPrefix.size() && std::equal(kUdpPrefix.begin(), kUdpPrefix.end(), wire.begin());
    const ByteView frame = prefixed ? wire.subspan(kUdpPrefix.size()) : wire;
    return Bytes(frame.begin(), frame.end());
}

// The bytes 0A FF give "发送指令：0AFF".
std::string CapturedSendLabel(ByteView frame) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string label = "发送指令：";
    for (const std::uint8_t byte : frame) {
        label += kDigits[byte >> 4];
        label += kDigits[byte & 0x0F];
    }
    return label;
}

// Direction is tested before the link, so a send stays one item on either link and is never cut
// into blocks.
std::vector<RecordedItem> ItemsOf(const RecordedFrame& frame) {
    const std::int64_t timeMs = MillisecondsOf(frame.microseconds);
    const ByteView bytes(frame.bytes);
    if (frame.direction == capture::Direction::Sent)
        return {Sent(timeMs, bytes, CapturedSendLabel(FrameOnWire(bytes)))};
    if (frame.link == RecordedLink::Udp)
        return {RecordedItem{RecordedItem::Kind::Received, timeMs, frame.bytes, {}, {}}};
    // Serial bytes that do not divide evenly into blocks become a single text item with no bytes
    // of its own.
    if (!WholeBlocks(bytes))
        return {RecordedItem{RecordedItem::Kind::Unparsed, timeMs, {}, {}, SkipLineText(bytes)}};
    std::vector<RecordedItem> items;
    for (std::size_t at = 0; at < bytes.size(); at += SerialStreamCutter::kBlockSize) {
        const ByteView block = bytes.subspan(at, SerialStreamCutter::kBlockSize);
        items.push_back({RecordedItem::Kind::Received, timeMs, Bytes(block.begin(), block.end()), {}, {}});
    }
    return items;
}

RecordedItem ItemOf(const DayFileEntry& entry, std::int64_t timeMs) {
    // The entry's own time wins; the caller's is used for lines that carried none.
    const std::int64_t at = entry.timeMs.value_or(timeMs);
    switch (entry.kind) {
    case DayFileEntry::Kind::Received:
        return {RecordedItem::Kind::Received, at, entry.bytes, {}, {}, entry.otherPort};
    case DayFileEntry::Kind::Sent:
        return Sent(at, entry.bytes, entry.text);
    case DayFileEntry::Kind::Unparsed:
        // The text gets a line break in front, whereas a send's label is passed on as it is.
        return {RecordedItem::Kind::Unparsed, at, {}, {}, "\r\n" + entry.text};
    case DayFileEntry::Kind::Saved:
        return {RecordedItem::Kind::Saved, at, {}, {}, "\r\n" + entry.text};
    case DayFileEntry::Kind::Text:
        break;
    }
    return {RecordedItem::Kind::Note, at, {}, {}, "\r\n" + entry.text};
}

} // namespace varno::replay
