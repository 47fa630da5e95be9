/*
 * Gathers the outcome of one frame while a decoder walks through it. Pieces go to the display
 * text, and those worth keeping also to a record text, which starts as a copy of the time stamp
 * line already in the result. StoreRecord therefore has to come after the last recorded piece.
 */
#include "protocol/uplink/FrameDecoding.h"
#include "protocol/uplink/DecoderTexts.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace varno::uplink {

std::string Format(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length <= 0)
        return {};
    // vsnprintf returns the length the full text would need, so a longer text is cut to the 255
    // bytes that were written.
    return std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof buffer - 1));
}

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

void FrameDecoding::ShowAndRecordBytes(std::size_t first, std::size_t last) {
    for (std::size_t offset = first; offset <= last; ++offset)
        ShowAndRecord(Format(text::kByte, m_frame[offset]));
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
