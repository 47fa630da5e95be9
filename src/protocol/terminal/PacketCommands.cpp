/*
 * Builds the U, P and M data packets and the commands that open and close the P channel, for
 * first-level terminals and routers alike. Each data builder reads its number fields, checks the
 * hex data, lays out the payload and has Packet complete the header. The outcome is either a
 * refusal with a message or a send that carries the command, the clamped fields as rewrites and a
 * note. Wording and address bytes come from a PacketVariant, while the byte layout is shared.
 */
#include "protocol/terminal/PacketCommands.h"

#include "protocol/Codes.h"
#include "protocol/DownlinkFrame.h"
#include "protocol/page/FieldRules.h"

namespace varno::terminal {

// The %d in a line is filled by FormatLine, not by printf, so it has to be spelled exactly that
// way.
const PacketVariant kFirstLevelPackets{
    {0x00, 0x00, 0x00, 0x00},
    "\r\n发送指令：发送下行U包 ",
    "\n网关SG向 一级终端SF ID=%d 下行U包 数据：",
    "\r\n发送指令：开启下行P包通道 ",
    "\n网关SG向 一级终端SF ID=%d 下行P包 数据：",
    "\r\n发送指令：发送下行M包 ",
    "\n网关SG向 一级终端SF ID=%d 下行M包 数据：",
};

const PacketVariant kRouterPackets{
    {0x3F, 0x00, 0x00, 0x00},
    "\r\n发送指令：发送U包 ",
    "\n网关SG向   路由SR ID=%d 下行U包 数据：",
    "\r\n发送指令：启动下行P包通道 ",
    "\n网关SG向    路由SR ID=%d 下行P包 数据：",
    "\r\n发送指令：发送M包 ",
    "\n网关SG向   路由SR ID=%d 下行M包 数据：",
};

namespace {

// The first bytes of these headers are not final: Packet passes each header through
// WithPayloadLength with the real payload size.
constexpr CommandHeader kUHeader{0x16, 0x00, command_class::kPacket, command_code::packet::kDownlinkU};
constexpr CommandHeader kOpenPHeader{0x06, 0x00, command_class::kPacket,
                                     command_code::packet::kOpenDownlinkP};
constexpr CommandHeader kClosePHeader{0x06, 0x00, command_class::kPacket,
                                      command_code::packet::kCloseDownlinkP};
constexpr CommandHeader kPHeader{0x16, 0x00, command_class::kPacket, command_code::packet::kDownlinkP};
constexpr CommandHeader kMHeader{0x16, 0x00, command_class::kPacket, command_code::packet::kDownlinkM};
constexpr long long kMaxId = 2000;
constexpr long long kMaxQuality = 15;
// Eight pieces of 16 bytes make up the 128 bytes that a P packet may hold.
constexpr long long kMaxPieces = 8;

// Compares only class and code, bytes 2 and 3, so the first two header bytes play no part in the
// match.
bool SameCommand(const CommandHeader& header, std::uint8_t commandClass, std::uint8_t commandCode) {
    return header[2] == commandClass && header[3] == commandCode;
}

// Puts the byte count into the message: 130 bytes give "输入长度130" followed by the tail.
std::string TooLong(std::size_t n, std::string_view tail) {
    return "输入长度" + page::Decimal(static_cast<long long>(n)) + std::string(tail);
}

page::PageSend Packet(std::string_view label, const CommandHeader& header, Bytes payload) {
    page::PageSend send;
    send.command.label = std::string(label);
    // The size has to be read before the payload is moved from on the next line.
    send.command.header = WithPayloadLength(header, payload.size());
    send.command.payload = std::move(payload);
    return send;
}

// Shows the data as typed, not the parsed and padded bytes.
page::PacketNote Note(std::string_view format, long long id, const page::Field& data, PacketKind kind) {
    return {static_cast<int>(id), FormatLine(format, id) + data.text, kind};
}

// Open and close share this four-byte payload: ID word, quality byte, zero byte. An ID of 2500 is
// sent as 2000 and a quality of 20 as 15, both reported through rewrites.
page::PageSend PChannel(std::string_view label, const CommandHeader& header, const page::Field& id,
                        const page::Field& quality) {
    std::vector<page::Rewrite> rewrites;
    Bytes payload;
    page::AppendWord(payload, page::ReadAtMost(id, kMaxId, rewrites));
    payload.push_back(static_cast<std::uint8_t>(page::ReadAtMost(quality, kMaxQuality, rewrites) & 0xFF));
    payload.push_back(0);
    page::PageSend send = Packet(label, header, std::move(payload));
    send.rewrites = std::move(rewrites);
    return send;
}

} // namespace

page::Outcome BuildUPacket(const PacketVariant& variant, const page::Field& id, const page::Field& quality,
                           const page::Field& data) {
    std::vector<page::Rewrite> rewrites;
    // The ID is read without the limit of 2000 that BuildMPacket applies, so it yields no rewrite.
    const long long idValue = page::ReadDecimal(id);
    const long long qualityValue = page::ReadAtMost(quality, kMaxQuality, rewrites);
    const HexParse parsed = HexToBytesDropTail(page::Utf8ToU32(data.text));
    // Either refusal returns before a send exists, so clamps collected so far are dropped with it.
    if (!parsed.valid())
        return page::Outcome::Refuse(page::kInvalidHexMessage);
    if (parsed.bytes.size() > kUDataBytes)
        return page::Outcome::Refuse("数据长度超出16，请更正！");
    Bytes payload;
    page::AppendWord(payload, idValue);
    page::AppendWord(payload, qualityValue);
    payload.insert(payload.end(), variant.uAddress.begin(), variant.uAddress.end());
    payload.insert(payload.end(), parsed.bytes.begin(), parsed.bytes.end());
    // The 8 covers the two words and the four address bytes. Shorter data is filled up with zeros,
    // so the payload has the same size for each accepted input.
    payload.resize(8 + kUDataBytes, 0);
    page::PageSend send = Packet(variant.uLabel, kUHeader, std::move(payload));
    send.rewrites = std::move(rewrites);
    send.countedKind = PacketKind::U;
    send.command.post.pendingKind = kUPacketPendingKind;
    send.note = Note(variant.uLine, idValue, data, PacketKind::U);
    return page::Outcome::Send(std::move(send));
}

page::Outcome BuildOpenPChannel(const PacketVariant& variant, const page::Field& id,
                                const page::Field& quality) {
    page::PageSend send = PChannel(variant.openLabel, kOpenPHeader, id, quality);
    // The P kind is counted when the channel is opened; BuildPPacket leaves countedKind unset.
    send.countedKind = PacketKind::P;
    return page::Outcome::Send(std::move(send));
}

page::Outcome BuildClosePChannel(const page::Field& id, const page::Field& quality) {
    return page::Outcome::Send(PChannel(kClosePLabel, kClosePHeader, id, quality));
}

page::Outcome BuildPPacket(const PacketVariant& variant, const page::Field& id, const page::Field& count,
                           const page::Field& data) {
    std::vector<page::Rewrite> rewrites;
    const long long idValue = page::ReadDecimal(id);
    const long long pieces = page::ReadAtMost(count, kMaxPieces, rewrites);
    const HexParse parsed = HexToBytesDropTail(page::Utf8ToU32(data.text));
    if (!parsed.valid())
        return page::Outcome::Refuse(page::kInvalidHexMessage);
    const std::size_t n = parsed.bytes.size();
    if (n > kPMaxBytes)
        return page::Outcome::Refuse(TooLong(n, "超出最大数据长度128!"));
    // The data must fit the count after clamping: 33 bytes with a count of 2 exceed 32 and are
    // refused. Both sides are signed here, which avoids a mixed signed and unsigned comparison.
    if (static_cast<long long>(n) > pieces * static_cast<long long>(kPieceBytes))
        return page::Outcome::Refuse(TooLong(n, "超出客包总数" + page::Decimal(pieces) + "*16!"));
    Bytes payload;
    page::AppendWord(payload, idValue);
    // Sends the count from the field, not the number of pieces that follow: a count of 4 with 20
    // bytes sends 4 and then two pieces.
    page::AppendWord(payload, pieces);
    const Bytes pieceData = PadToPieces(parsed.bytes);
    payload.insert(payload.end(), pieceData.begin(), pieceData.end());
    page::PageSend send = Packet(kPPacketLabel, kPHeader, std::move(payload));
    send.rewrites = std::move(rewrites);
    send.note = Note(variant.pLine, idValue, data, PacketKind::P);
    return page::Outcome::Send(std::move(send));
}

page::Outcome BuildMPacket(const PacketVariant& variant, const page::Field& id, const page::Field& quality,
                           const page::Field& data) {
    std::vector<page::Rewrite> rewrites;
    // The clamped ID goes into both the payload and the note, so an entry of 2500 appears as 2000
    // in each.
    const long long idValue = page::ReadAtMost(id, kMaxId, rewrites);
    const long long qualityValue = page::ReadAtMost(quality, kMaxQuality, rewrites);
    const HexParse parsed = HexToBytesDropTail(page::Utf8ToU32(data.text));
    if (!parsed.valid())
        return page::Outcome::Refuse(page::kInvalidHexMessage);
    if (parsed.bytes.size() > kMMaxBytes)
        return page::Outcome::Refuse(TooLong(parsed.bytes.size(), "超出最大数据长度1024!"));
    Bytes payload;
    page::AppendWord(payload, idValue);
    // Quality takes one byte followed by a zero here, where BuildUPacket appends it as a word.
    payload.push_back(static_cast<std::uint8_t>(qualityValue & 0xFF));
    payload.push_back(0);
    const Bytes pieceData = PadToPieces(parsed.bytes);
    payload.insert(payload.end(), pieceData.begin(), pieceData.end());
    page::PageSend send = Packet(variant.mLabel, kMHeader, std::move(payload));
    send.rewrites = std::move(rewrites);
    send.countedKind = PacketKind::M;
    send.note = Note(variant.mLine, idValue, data, PacketKind::M);
    return page::Outcome::Send(std::move(send));
}

std::vector<LabelledHeader> PacketCommandLabels() {
    std::vector<LabelledHeader> labels;
    for (const PacketVariant* variant : {&kFirstLevelPackets, &kRouterPackets}) {
        labels.push_back({variant->uLabel, kUHeader});
        labels.push_back({variant->openLabel, kOpenPHeader});
        labels.push_back({variant->mLabel, kMHeader});
    }
    // These two labels are added once, outside the loop, because closing the channel and sending a
    // P packet use the same label for both variants.
    labels.push_back({kClosePLabel, kClosePHeader});
    labels.push_back({kPPacketLabel, kPHeader});
    return labels;
}

Bytes PadToPieces(Bytes data) {
    // Rounds up to whole pieces: 16 bytes stay one piece and 20 become two, 32 bytes with zeros at
    // the end. Empty data still gives one piece of zeros.
    const std::size_t pieces = data.empty() ? 1 : (data.size() + kPieceBytes - 1) / kPieceBytes;
    data.resize(pieces * kPieceBytes, 0);
    return data;
}

// Brings short entries to two characters, so "" becomes "00" and "A" becomes "0A". Longer text
// passes unchanged and is not checked for hex digits here.
std::string NormalisedBoxText(std::string_view box) {
    if (box.empty())
        return "00";
    if (box.size() == 1)
        return std::string{'0', box.front()}; // not "0" + ...: GCC 12 -O3 -Wrestrict
    return std::string(box);
}

// Each box is followed by a space, the last one too: "1", "" and "FF" give "01 00 FF ".
std::string JoinBoxTexts(std::span<const std::string> boxes) {
    std::string text;
    for (const std::string& box : boxes)
        text += NormalisedBoxText(box) + " ";
    return text;
}

// Nothing here stops at kMaxPieces: a count of 8 goes on to 9.
std::string NextPieceCount(const page::Field& count) {
    return page::FourDigits(page::ReadDecimal(count) + 1);
}

// Replaces only the first %d and leaves a format without one as it is. Other percent signs are
// plain text.
std::string FormatLine(std::string_view format, long long value) {
    std::string line(format);
    const std::size_t at = line.find("%d");
    if (at != std::string::npos)
        line.replace(at, 2, page::Decimal(value));
    return line;
}

// The headers that open and close the P channel are not compared, since those commands carry no
// packet data.
std::optional<PacketKind> PacketKindOfCommand(std::uint8_t commandClass, std::uint8_t commandCode) {
    if (SameCommand(kUHeader, commandClass, commandCode))
        return PacketKind::U;
    if (SameCommand(kPHeader, commandClass, commandCode))
        return PacketKind::P;
    if (SameCommand(kMHeader, commandClass, commandCode))
        return PacketKind::M;
    return std::nullopt;
}

} // namespace varno::terminal
