#include "protocol/uplink/FrameDecoding.h"
#include "protocol/uplink/DecoderTexts.h"

#include <array>

namespace varno::uplink {

FrameDecoding::FrameDecoding(ByteView frame, const DecoderState& state, DecodeResult& result)
    : m_frame(frame), m_state(state), m_result(result), m_recordText(result.text) {}

int FrameDecoding::TerminalId() const {
    // Bits 1 to 3 of byte 11 become ID bits 8 to 10: 0x02 there with 0x05 in byte 10 gives 0x105,
    // or 261.
    return ((m_frame[11] & 0x0E) << 7) | m_frame[10];
}

void FrameDecoding::Show(std::string_view piece) {
    m_result.text += piece;
}

void FrameDecoding::ShowAndRecord(std::string_view piece) {
    m_result.text += piece;
    m_recordText += piece;
}

// text::kByte for each byte, written at once: the bytes are most of a report's text.
void FrameDecoding::ShowAndRecordBytes(std::size_t first, std::size_t last) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<char, 3 * kUplinkFrameSize> pieces;
    std::size_t n = 0;
    for (std::size_t offset = first; offset <= last; ++offset) {
        pieces[n++] = kDigits[m_frame[offset] >> 4];
        pieces[n++] = kDigits[m_frame[offset] & 0x0F];
        pieces[n++] = '-';
    }
    ShowAndRecord(std::string_view(pieces.data(), n));
}

void FrameDecoding::StoreRecord(int id, RecordKind kind) {
    m_result.record = PacketRecord{id, m_recordText, kind};
}

TerminalFacts& FrameDecoding::NoteTerminal(int id, TerminalEvent event) {
    TerminalFacts& facts = m_result.terminal.emplace();
    facts.id = id;
    facts.event = event;
    facts.gatewayStamp =
        m_frame[2] | (m_frame[3] << 8) | (m_frame[4] << 16) | (std::uint32_t{m_frame[5]} << 24);
    facts.gatewayHundredths = m_frame[1];
    return facts;
}

} // namespace varno::uplink
