// What the terminals behind the gateway send: P, M and U packets, reports, requests,
// wake and sleep notices and static attributes.
#include "protocol/uplink/DecoderTables.h"
#include "protocol/uplink/DecoderTexts.h"
#include "protocol/uplink/FrameDecoding.h"

namespace varno::uplink {

namespace {

constexpr std::uint8_t kInvalidPacketBit = 0x01; // byte 12 of P and M packets
constexpr std::uint8_t kFirstPacketMark = 0x80;  // byte 8 of M packets
constexpr std::uint8_t kSourceFirstLevel = 0x00; // byte 16 of U packets
constexpr std::uint8_t kSourceRouter = 0x3F;
constexpr std::uint8_t kUHeartbeat = 1; // byte 17 of U packets
constexpr std::uint8_t kUAnswer = 3;

// Keyed by byte 17. A kind not listed adds no text, and the packet is still recorded.
constexpr TextRow kUPacketKinds[] = {
    {0, " 上行U包 "}, {1, " 上行心跳 "}, {2, " 上行档案 "}, {3, " 上行应答 "}, {4, " 上行属性 "},
};

// Requests by the high nibble of byte 14; "%02d" takes the resource request.
constexpr TextRow kRequests[] = {
    {1, "类型=上行U包开启申请  资源申请=%02d"},
    {2, "类型=上行M包开启申请  资源申请=%02d"},
    {3, "类型=上行P包开启申请  资源申请=%02d"},
    {4, "类型=上行U包关闭申请  "},
    {5, "类型=上行M包关闭申请  "},
    {6, "类型=上行P包关闭申请  "},
    {10, "类型=组网申请  "},
    {11, "通讯管理包  "},
    {12, "类型=组网R包申请  "},
};

// The mask keeps the low four bits, so a caller picks the high digit by shifting first.
std::string HexNibble(int value) {
    return Format("%X", value & 0x0F);
}

// A second-level terminal's number is only meaningful when byte 12 says 1 to 32.
std::optional<int> SecondLevelSource(const FrameDecoding& d) {
    const std::uint8_t source = d.at(16);
    // The two fixed source values name a first-level terminal and the router, so they can't serve
    // as second-level numbers.
    if (source == kSourceFirstLevel || source == kSourceRouter || d.at(12) < 1 || d.at(12) > 32)
        return std::nullopt;
    return source;
}

void ShowUPacketSource(FrameDecoding& d) {
    const std::uint8_t source = d.at(16);
    if (source == kSourceFirstLevel) {
        d.ShowAndRecord(text::kSourceFirstLevel);
        return;
    }
    if (source == kSourceRouter) {
        d.ShowAndRecord(text::kSourceRouter);
        return;
    }
    if (SecondLevelSource(d))
        d.ShowAndRecordFormatted(text::kSourceSecondLevel, source);
}

} // namespace

std::span<const TextRow> UPacketKinds() {
    return kUPacketKinds;
}
std::span<const TextRow> Requests() {
    return kRequests;
}

void DecodeUplinkP(FrameDecoding& d) {
    d.ShowAndRecordFormatted(text::kPPacket, d.TerminalId(), d.Le16(7));
    if (d.at(12) & kInvalidPacketBit)
        d.ShowAndRecord(text::kPFiller);
    else
        d.ShowAndRecordBytes(16, 31);
    d.StoreRecord(d.TerminalId(), RecordKind::P);
    d.NoteTerminal(d.TerminalId(), TerminalEvent::PPacket).counter = static_cast<std::uint16_t>(d.Le16(7));
}

// The packet number is byte 7 with its two hex digits swapped (0x12 reads 21).
void DecodeUplinkM(FrameDecoding& d) {
    const std::string number = HexNibble(d.at(7)) + HexNibble(d.at(7) >> 4);
    const char* format = d.at(8) == kFirstPacketMark ? text::kMFirstPacket : text::kMPacket;
    d.ShowAndRecordFormatted(format, d.TerminalId(), number.c_str());
    if (d.at(12) & kInvalidPacketBit)
        d.ShowAndRecord(text::kMInvalid);
    else
        d.ShowAndRecordBytes(16, 31);
    d.StoreRecord(d.TerminalId(), RecordKind::M);
    TerminalFacts& facts = d.NoteTerminal(d.TerminalId(), TerminalEvent::MPacket);
    facts.counter = static_cast<std::uint16_t>(((d.at(7) & 0x0F) << 4) | (d.at(7) >> 4));
    facts.firstPacket = d.at(8) == kFirstPacketMark;
}

void DecodeUplinkU(FrameDecoding& d) {
    d.ShowAndRecordFormatted(text::kTerminalId, d.TerminalId());
    ShowUPacketSource(d);
    if (const char* kind = LookUp(UPacketKinds(), d.at(17)))
        d.ShowAndRecord(kind);
    d.ShowAndRecordBytes(20, 31);
    d.StoreRecord(d.TerminalId(), RecordKind::U);
    const auto event = d.at(17) == kUHeartbeat ? TerminalEvent::Heartbeat : TerminalEvent::UPacket;
    TerminalFacts& facts = d.NoteTerminal(d.TerminalId(), event);
    facts.secondLevelId = SecondLevelSource(d);
    facts.uAnswer = d.at(17) == kUAnswer;
}

void DecodeNormalReport(FrameDecoding& d) {
    d.ShowAndRecordFormatted(text::kNormalReport, d.TerminalId());
    d.ShowAndRecordBytes(16, 31);
    d.StoreRecord(d.TerminalId(), RecordKind::None);
    d.NoteTerminal(d.TerminalId(), TerminalEvent::NormalReport);
}

void DecodeUrgentState(FrameDecoding& d) {
    d.ShowAndRecordFormatted(text::kTerminalId, d.TerminalId());
    d.ShowAndRecord(text::kUrgentState);
    d.ShowAndRecordBytes(16, 31);
    d.StoreRecord(d.TerminalId(), RecordKind::None);
    d.NoteTerminal(d.TerminalId(), TerminalEvent::UrgentState);
}

// The terminal ID is not shown; it only files the record.
void DecodeRequest(FrameDecoding& d) {
    const int kind = d.at(14) >> 4;
    if (const char* text = LookUp(Requests(), kind)) {
        if (kind <= kLastRequestWithResource)
            d.ShowAndRecordFormatted(text, d.at(13) >> 4);
        else
            d.ShowAndRecord(text);
    }
    d.StoreRecord(d.TerminalId(), RecordKind::None);
    d.NoteTerminal(d.TerminalId(), TerminalEvent::Request);
}

void DecodeWoken(FrameDecoding& d) {
    d.ShowFormatted(text::kWoken, d.TerminalId());
    d.NoteTerminal(d.TerminalId(), TerminalEvent::Woken);
}

void DecodeAsleep(FrameDecoding& d) {
    d.ShowFormatted(text::kAsleep, d.TerminalId());
    d.NoteTerminal(d.TerminalId(), TerminalEvent::Asleep);
}

void DecodeStaticAttributes(FrameDecoding& d) {
    d.ShowAndRecordFormatted(text::kStaticAttributes, d.TerminalId());
    d.ShowAndRecordFormatted(text::kMaskBits, d.at(21), d.at(22));
    d.ShowAndRecord(text::kAttributeSerial);
    d.ShowAndRecordBytes(23, 30);
    d.ShowAndRecordFormatted(text::kServiceClass, d.at(31) >> 4, d.at(31) & 0x0F);
    d.StoreRecord(d.TerminalId(), RecordKind::None);
    d.NoteTerminal(d.TerminalId(), TerminalEvent::StaticAttributes);
}

// Names no terminal, so neither a record nor terminal facts result.
void DecodeManagementPacket(FrameDecoding& d) {
    d.Show(text::kManagementPacket);
}

} // namespace varno::uplink
