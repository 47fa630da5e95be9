// Data answers ('O' 'W'): the data the gateway page's queries asked for, laid out by
// the pending query kind.
#include "protocol/uplink/DecoderTables.h"
#include "protocol/uplink/DecoderTexts.h"
#include "protocol/uplink/FrameDecoding.h"

namespace varno::uplink {

namespace {

constexpr std::uint8_t kLostContactMark = 0xFE;
// Byte 10 thus selects one of the bytes after offset 15: 1 reads byte 16, the one shown as F1, 2
// reads byte 17 and 3 reads byte 18.
constexpr std::size_t kCurrentFrequencyBase = 15; // + byte 10 gives the current frequency's byte

// Channel 0 is 470.0 MHz and each step adds 0.2 MHz: channel 10 gives 4720, which is 472.0 MHz.
// The int result has room for the highest channel, 255, which gives 5210.
int FrequencyHundredsOfKHz(std::uint8_t channel) {
    return 4700 + 2 * channel;
}

void Wireless(FrameDecoding& d) {
    d.Show(text::kWireless);
    // Byte 10 beyond 16 points past the frame: no current frequency is known then.
    const std::size_t currentAt = kCurrentFrequencyBase + d.at(10);
    if (currentAt < kUplinkFrameSize)
        d.ShowFormatted(text::kCurrentFrequency, FrequencyHundredsOfKHz(d.at(currentAt)));
    d.ShowFormatted(text::kF1, FrequencyHundredsOfKHz(d.at(16)));
    d.ShowFormatted(text::kF2, FrequencyHundredsOfKHz(d.at(17)));
    d.ShowFormatted(text::kF3, FrequencyHundredsOfKHz(d.at(18)));
    d.ShowFormatted(text::kPowerLevel, d.at(19));
}

void RunningInformation(FrameDecoding& d) {
    d.Show(text::kRunning);
    d.ShowFormatted(text::kGroupId, d.Le16(19));
    d.ShowFormatted(text::kCryptWord, d.Le16(21));
    d.ShowFormatted(text::kTerminalsInNetwork, d.Le16(25));
}

// Each byte is one character with the byte's value as its code, up to the first zero.
void Version(FrameDecoding& d) {
    d.Show(text::kVersion);
    std::string version;
    // Reads at most 20 characters, bytes 9 to 28, so a version that fills the whole area needs no
    // closing zero. Byte 29 is left out because it can hold the lost contact mark.
    for (std::size_t offset = 9; offset <= 28 && d.at(offset) != 0; ++offset) {
        const std::uint8_t c = d.at(offset);
        if (c < 0x80) {
            version += static_cast<char>(c);
        } else {
            // Values from 0x80 up become two bytes of UTF-8: 0xE9 turns into 0xC3 0xA9. Appending
            // the raw byte would make the text invalid UTF-8.
            version += static_cast<char>(0xC0 | (c >> 6));
            version += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    d.Show(version);
}

void SerialNumber(FrameDecoding& d) {
    d.Show(text::kSerialNumber);
    for (std::size_t offset = 9; offset <= 13; ++offset)
        d.ShowFormatted(text::kSerialByte, d.at(offset));
    d.ShowFormatted(text::kSerialTail, d.at(14), d.at(15), d.at(16), d.at(17), d.at(18));
    d.Show(text::kDash);
}

void DisplayNumber(FrameDecoding& d) {
    d.Show(text::kDisplayNumber);
    for (std::size_t i = 0; i <= 16; ++i) {
        if (i == 5 || i == 10 || i == 15)
            d.Show(text::kDisplayGap);
        d.ShowFormatted(text::kDisplayDigit, d.at(9 + i));
    }
    d.Show(text::kDash);
}

// The terminal ID in bytes 9-10 only means something when the gateway counted one.
void TerminalCount(FrameDecoding& d, const char* totalFormat, const char* idFormat, TerminalEvent event) {
    d.ShowFormatted(text::kTerminalClass, d.at(29));
    const int total = d.Le16(30);
    d.ShowFormatted(totalFormat, total);
    if (total == 0)
        return;
    d.ShowFormatted(idFormat, d.Le16(9));
    d.NoteTerminal(d.Le16(9), event);
}

void Anomalies(FrameDecoding& d) {
    TerminalCount(d, text::kAnomalyTotal, text::kAnomalyId, TerminalEvent::AnomalyAnswer);
}

void LostContacts(FrameDecoding& d) {
    TerminalCount(d, text::kLostTotal, text::kLostId, TerminalEvent::LostContactAnswer);
}

void TerminalStatus(FrameDecoding& d) {
    d.ShowFormatted(text::kStatusTerminal, d.Le16(30));
    d.Show(text::kCurrentState);
    for (std::size_t offset = 9; offset <= 24; ++offset)
        d.ShowFormatted(text::kByte, d.at(offset));
    d.NoteTerminal(d.Le16(30), TerminalEvent::StatusAnswer).lostContact = d.at(29) == kLostContactMark;
}

constexpr DataAnswerRow kDataAnswers[] = {
    {kQueryWireless, true, Wireless},
    {kQueryRunning, true, RunningInformation},
    {kQueryVersion, true, Version},
    {kQuerySerialNumber, true, SerialNumber},
    {kQueryDisplayNumber, true, DisplayNumber},
    {kQueryAnomaly, true, Anomalies},
    {kQueryLostContact, true, LostContacts},
    {kQueryTerminalStatus, false, TerminalStatus},
};

} // namespace

std::span<const DataAnswerRow> DataAnswers() {
    return kDataAnswers;
}

// The answer's layout is chosen by the pending query and not by anything in the frame, so the
// pending kind must still be set when this runs. If no row matches, the effects stay as they were
// and at most the lost contact line is shown.
void DecodeDataAnswer(FrameDecoding& d) {
    if (d.at(29) == kLostContactMark)
        d.Show(text::kLostContact);
    for (const DataAnswerRow& row : DataAnswers()) {
        if (row.kind != d.state().pendingKind)
            continue;
        row.pieces(d);
        // Marks the query as answered only after a row has decoded the frame; the state itself is
        // not changed here, only the effects.
        d.effects().clearPendingKind = true;
        d.effects().stopResponseTimer = row.stopsResponseTimer;
        return;
    }
}

} // namespace varno::uplink
