#pragma once

#include "protocol/uplink/TextFormat.h"
#include "protocol/uplink/UplinkDecoder.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace varno::uplink {

// The work of decoding one valid frame: the frame text, the record text and the
// verdict that is handed back to the window.
class FrameDecoding {
public:
    FrameDecoding(ByteView frame, const DecoderState& state, DecodeResult& result);

    std::uint8_t at(std::size_t offset) const { return m_frame[offset]; }
    // 16-bit little-endian value at offset (low byte first).
    int Le16(std::size_t offset) const { return m_frame[offset] | (m_frame[offset + 1] << 8); }
    // The 11-bit terminal ID of the terminals' frames, from bytes 10 and 11.
    int TerminalId() const;
    ByteView frame() const { return m_frame; }
    const DecoderState& state() const { return m_state; }
    DecodeEffects& effects() { return m_result.effects; }

    // Appends to the frame text only.
    void Show(std::string_view piece);
    // Appends to the frame text and to the record text.
    void ShowAndRecord(std::string_view piece);
    // A decoder text filled in, appended as Show and ShowAndRecord do.
    template <class... Args> void ShowFormatted(const char* format, Args... args) {
        const std::array<FormatArg, sizeof...(Args)> list{ToFormatArg(args)...};
        AppendFormatted(m_result.text, format, list);
    }
    template <class... Args> void ShowAndRecordFormatted(const char* format, Args... args) {
        const std::size_t from = m_result.text.size();
        ShowFormatted(format, args...);
        m_recordText.append(m_result.text, from);
    }
    // "%02X-" for each byte of [first, last], shown and recorded.
    void ShowAndRecordBytes(std::size_t first, std::size_t last);
    // Keeps the record text gathered so far as a packet record.
    void StoreRecord(int id, RecordKind kind);
    // Names the terminal the frame is about; the returned facts can take more.
    TerminalFacts& NoteTerminal(int id, TerminalEvent event);

private:
    ByteView m_frame;
    const DecoderState& m_state;
    DecodeResult& m_result;
    std::string m_recordText;
};

// Decoders by frame type; each appends its pieces after the time stamp line.
void DecodeAnswer(FrameDecoding& d);              // 0x60
void DecodeDataAnswer(FrameDecoding& d);          // 0x60 'O' 'W'
void DecodeProcedureIndication(FrameDecoding& d); // 0x50
void DecodeProbe(FrameDecoding& d);               // 0x70
void DecodeCloneBlock(FrameDecoding& d);          // 0xC0
void DecodeUplinkP(FrameDecoding& d);             // 0x02
void DecodeUplinkM(FrameDecoding& d);             // 0x04
void DecodeUplinkU(FrameDecoding& d);             // 0x06
void DecodeNormalReport(FrameDecoding& d);        // 0x07
void DecodeUrgentState(FrameDecoding& d);         // 0x08
void DecodeRequest(FrameDecoding& d);             // 0x0A
void DecodeWoken(FrameDecoding& d);               // 0x0B
void DecodeAsleep(FrameDecoding& d);              // 0x0C
void DecodeStaticAttributes(FrameDecoding& d);    // 0x27
void DecodeManagementPacket(FrameDecoding& d);    // 0x29

} // namespace varno::uplink
