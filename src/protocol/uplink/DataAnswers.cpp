// Data answers ('O' 'W'): the data the gateway page's queries asked for, laid out by
// the pending query kind.
#include "protocol/uplink/FrameDecoding.h"

namespace varno::uplink {

namespace {

constexpr std::uint8_t kLostContactMark = 0xFE;
constexpr std::size_t kCurrentFrequencyBase = 15; // + byte 10 gives the current frequency's byte

int FrequencyHundredsOfKHz(std::uint8_t channel) {
    return 4700 + 2 * channel;
}

void Wireless(FrameDecoding& d) {
    d.Show(" 无线参数-");
    // Byte 10 beyond 16 points past the frame: no current frequency is known then.
    const std::size_t currentAt = kCurrentFrequencyBase + d.at(10);
    if (currentAt < kUplinkFrameSize)
        d.Show(Format("频率:%d00KHz ", FrequencyHundredsOfKHz(d.at(currentAt))));
    d.Show(Format("F1:%d00KHz ", FrequencyHundredsOfKHz(d.at(16))));
    d.Show(Format("F2:%d00KHz ", FrequencyHundredsOfKHz(d.at(17))));
    d.Show(Format("F3:%d00KHz ", FrequencyHundredsOfKHz(d.at(18))));
    d.Show(Format("功率等级:%d ", d.at(19)));
}

void RunningInformation(FrameDecoding& d) {
    d.Show(" 运行信息 ");
    d.Show(Format("群组ID:%d ", d.Le16(19)));
    d.Show(Format("无线通信加密字:%d ", d.Le16(21)));
    d.Show(Format("在网终端个数:%d ", d.Le16(25)));
}

// Each byte is one character with the byte's value as its code, up to the first zero.
void Version(FrameDecoding& d) {
    d.Show(" 版本号:");
    std::string version;
    for (std::size_t offset = 9; offset <= 28 && d.at(offset) != 0; ++offset) {
        const std::uint8_t c = d.at(offset);
        if (c < 0x80) {
            version += static_cast<char>(c);
        } else {
            version += static_cast<char>(0xC0 | (c >> 6));
            version += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    d.Show(version);
}

void SerialNumber(FrameDecoding& d) {
    d.Show(" 产品序列号:");
    for (std::size_t offset = 9; offset <= 13; ++offset)
        d.Show(Format("-%02X", d.at(offset)));
    d.Show(Format("-%d%d-%d%d-%02X", d.at(14), d.at(15), d.at(16), d.at(17), d.at(18)));
    d.Show("-");
}

void DisplayNumber(FrameDecoding& d) {
    d.Show(" 展示编号:");
    for (std::size_t i = 0; i <= 16; ++i) {
        if (i == 5 || i == 10 || i == 15)
            d.Show("   ");
        d.Show(Format("-%X", d.at(9 + i)));
    }
    d.Show("-");
}

// The terminal ID in bytes 9-10 only means something when the gateway counted one.
void TerminalCount(FrameDecoding& d, const char* totalFormat, const char* idFormat, TerminalEvent event) {
    d.Show(Format("终端类别：%d ", d.at(29)));
    const int total = d.Le16(30);
    d.Show(Format(totalFormat, total));
    if (total == 0)
        return;
    d.Show(Format(idFormat, d.Le16(9)));
    d.NoteTerminal(d.Le16(9), event);
}

void Anomalies(FrameDecoding& d) {
    TerminalCount(d, "异常总数：%d ", "异常ID：%d ", TerminalEvent::AnomalyAnswer);
}

void LostContacts(FrameDecoding& d) {
    TerminalCount(d, "失联总数：%d ", "失联ID：%d ", TerminalEvent::LostContactAnswer);
}

void TerminalStatus(FrameDecoding& d) {
    d.Show(Format("终端ID：%04d ", d.Le16(30)));
    d.Show("当前状态");
    for (std::size_t offset = 9; offset <= 24; ++offset)
        d.Show(Format("%02X-", d.at(offset)));
    d.NoteTerminal(d.Le16(30), TerminalEvent::StatusAnswer).lostContact = d.at(29) == kLostContactMark;
}

struct DataAnswerRow {
    int kind;
    bool stopsResponseTimer;
    void (*pieces)(FrameDecoding&);
};

constexpr DataAnswerRow kDataAnswers[] = {
    {kQueryWireless, true, Wireless},
    {kQueryRunning, true, RunningInformation},
    {kQueryVersion, true, Version},
    {kQuerySerialNumber, true, SerialNumber},
    {kQueryDisplayNumber, true, DisplayNumber},
    {kQueryAnomaly, false, Anomalies},
    {kQueryLostContact, false, LostContacts},
    {kQueryTerminalStatus, false, TerminalStatus},
};

} // namespace

void DecodeDataAnswer(FrameDecoding& d) {
    if (d.at(29) == kLostContactMark)
        d.Show(" 终端已失联!");
    for (const DataAnswerRow& row : kDataAnswers) {
        if (row.kind != d.state().pendingKind)
            continue;
        row.pieces(d);
        d.effects().clearPendingKind = true;
        d.effects().stopResponseTimer = row.stopsResponseTimer;
        return;
    }
}

} // namespace varno::uplink
