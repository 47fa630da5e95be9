// Answers of the gateway to commands (frame type 0x60): channel answers and letter answers.
#include "protocol/Codes.h"
#include "protocol/uplink/DecoderTables.h"
#include "protocol/uplink/DecoderTexts.h"
#include "protocol/uplink/FrameDecoding.h"

namespace varno::uplink {

namespace {

// Opening and closing answers look up byte 8 in the first two tables; the transfer table serves
// byte 9 of closing answers.
constexpr TextRow kOpeningStatus[] = {{0, "--开启正常--"}, {1, "--开启异常--"}};
constexpr TextRow kClosingStatus[] = {{0, "--关闭正常--"}, {1, "--关闭异常--"}};
constexpr TextRow kTransferStatus[] = {{0, " --传输正常--"}, {1, " --传输异常--"}};

// Each row ties an answer code to its heading, the status table to use and what goes into the
// record. Just the two uplink U rows keep a record: opening stores the status text, closing the
// time stamp alone.
constexpr ChannelAnswerRow kChannelAnswers[] = {
    {answer_code::kOpenDownlinkP, "开启下行P包通道的应答", Channel::Opening, ChannelRecord::None},
    {answer_code::kOpenUplinkP, "开启上行P包通道的应答", Channel::Opening, ChannelRecord::None},
    {answer_code::kOpenDownlinkM, "开启下行M包通道的应答", Channel::Opening, ChannelRecord::None},
    {answer_code::kOpenUplinkM, "开启上行M包通道的应答", Channel::Opening, ChannelRecord::None},
    {answer_code::kOpenDownlinkU, "开启下行U包通道的应答", Channel::Opening, ChannelRecord::None},
    {answer_code::kOpenUplinkU, "开启上行U包通道的应答", Channel::Opening, ChannelRecord::StatusText},
    {answer_code::kCloseDownlinkP, "关闭下行P包通道的应答", Channel::Closing, ChannelRecord::None},
    {answer_code::kCloseUplinkP, "关闭上行P包通道的应答", Channel::Closing, ChannelRecord::None},
    {answer_code::kCloseDownlinkM, "关闭下行M包通道的应答", Channel::Closing, ChannelRecord::None},
    {answer_code::kCloseUplinkM, "关闭上行M包通道的应答", Channel::Closing, ChannelRecord::None},
    {answer_code::kCloseDownlinkU, "关闭下行U包通道的应答", Channel::Closing, ChannelRecord::None},
    {answer_code::kCloseUplinkU, "关闭上行U包通道的应答", Channel::Closing, ChannelRecord::StampOnly},
    {answer_code::kOpenDownlinkMResend, "开启下行M包重传通道的应答", Channel::Opening, ChannelRecord::None},
    {answer_code::kOpenUplinkMResend, "开启上行M包重传通道的应答", Channel::Opening, ChannelRecord::None},
};

// A non-zero status is a failure of the packet kind the terminal pages last used.
void CountPacketFailure(FrameDecoding& d, std::uint8_t status) {
    // A zero status leaves countFailure empty, so no failed count changes.
    if (status != 0)
        d.effects().countFailure = d.state().selector;
}

// Shows the row's heading and the status from byte 8, then files a record if the row asks for one.
// A status missing from the table, such as 5, shows no text but still counts as a failure.
void DecodeChannelAnswer(FrameDecoding& d, const ChannelAnswerRow& row) {
    d.Show(row.heading);
    const auto statusTable = row.channel == Channel::Opening ? OpeningStatusTexts() : ClosingStatusTexts();
    if (const char* status = LookUp(statusTable, d.at(8))) {
        if (row.record == ChannelRecord::StatusText)
            d.ShowAndRecord(status);
        else
            d.Show(status);
    }
    // Closing answers carry a second status in byte 9, which is display text only and has no part
    // in the failure count.
    if (row.channel == Channel::Closing) {
        if (const char* transfer = LookUp(TransferStatusTexts(), d.at(9)))
            d.Show(transfer);
    }
    CountPacketFailure(d, d.at(8));
    if (row.record == ChannelRecord::None)
        return;
    // Here the terminal ID is the plain 16-bit value in the frame's last two bytes, not the packed
    // one TerminalId reads: 0x05 and 0x01 give 261.
    d.StoreRecord(d.Le16(30), RecordKind::None);
    d.NoteTerminal(d.Le16(30), TerminalEvent::ChannelAnswer).failed = d.at(8) != 0;
}

void DecodeFillableCount(FrameDecoding& d) {
    d.Show(text::kPacketTransfer);
    d.ShowFormatted(text::kFillable, d.at(10) - 1);
    CountPacketFailure(d, d.at(8));
}

void ClearBusyAndMessage(FrameDecoding& d) {
    d.effects().clearBusy = true;
    d.effects().clearBusyMessage = true;
}

// Leaves the busy message alone, unlike ClearBusyAndMessage.
void ClearBusy(FrameDecoding& d) {
    d.effects().clearBusy = true;
}

// The basic answer ends a procedure and, during a clone write, confirms the line
// whose position it repeats in bytes 9 (low index) and 10 (high index).
void ConfirmCloneLine(FrameDecoding& d) {
    ClearBusy(d);
    const CloneCursor& clone = d.state().clone;
    // Both indices must match, so a basic answer that belongs to another line or command does not
    // push the clone write forward. With the cursor at low 3, high 1, only bytes 9 = 3 and 10 = 1
    // trigger the next line.
    if (clone.transferActive && d.at(9) == clone.lowIndex && d.at(10) == clone.highIndex)
        d.effects().clone.writeStep = true;
}

// A refusal during a clone write is the gateway's answer to the line last sent.
void RefuseCommand(FrameDecoding& d) {
    ClearBusy(d);
    if (d.state().clone.transferActive)
        d.effects().clone.writeRefused = true;
}

// The handler runs after the text is shown; nullptr means the answer is display only and leaves
// the busy state as it is.
constexpr LetterAnswerRow kLetterAnswers[] = {
    {'B', kAnySecondLetter, "送入命令时系统处于忙状态--BY--", ClearBusyAndMessage},
    // A refused command starts no procedure, so the console must not stay busy for it.
    {'E', 'R', "送入命令的数据格式验证出错或所携带的参数不合法--ER--", RefuseCommand},
    {'E', 'Q', "送入命令的环境与时机不合适--EQ--", RefuseCommand},
    {'X', 'D', "（串口静默型）过程应答--XD--", nullptr},
    {'X', 'E', "（串口静默型）过程结束--XE--", ClearBusy},
    {'X', 'R', "（串口静默型）过程应答带重启--XR--", nullptr},
    {'O', 'C', "指令应答--OK--", nullptr},
    {'O', 'D', "过程应答--OD--", nullptr},
    {'O', 'I', "检索令专用应答--OI--", nullptr},
    {'O', 'K', "基本应答--OK--", ConfirmCloneLine},
    {'O', 'M', "数据应答--OM--", nullptr},
    {'O', 'R', "过程应答带重启--OR--", nullptr},
    {'O', 'W', "数据应答--OW--", DecodeDataAnswer},
};

// The first matching row wins, so a row with kAnySecondLetter would hide later rows that have the
// same first letter.
const LetterAnswerRow* FindLetterAnswer(std::uint8_t first, std::uint8_t second) {
    for (const LetterAnswerRow& row : LetterAnswers()) {
        if (row.first == first && (row.second == kAnySecondLetter || row.second == second))
            return &row;
    }
    return nullptr;
}

} // namespace

std::span<const ChannelAnswerRow> ChannelAnswers() {
    return kChannelAnswers;
}
std::span<const TextRow> OpeningStatusTexts() {
    return kOpeningStatus;
}
std::span<const TextRow> ClosingStatusTexts() {
    return kClosingStatus;
}
std::span<const TextRow> TransferStatusTexts() {
    return kTransferStatus;
}
std::span<const LetterAnswerRow> LetterAnswers() {
    return kLetterAnswers;
}

// Byte 7 is either a numeric answer code or the first of two letters. The numeric codes are tried
// first, so a new code equal to a letter in the table would take over that letter's answers. An
// answer that matches nothing adds no text to the time stamp line.
void DecodeAnswer(FrameDecoding& d) {
    const std::uint8_t code = d.at(7);
    if (code == answer_code::kFillableCount) {
        DecodeFillableCount(d);
        return;
    }
    for (const ChannelAnswerRow& row : ChannelAnswers()) {
        if (row.code == code) {
            DecodeChannelAnswer(d, row);
            return;
        }
    }
    const LetterAnswerRow* letter = FindLetterAnswer(code, d.at(8));
    if (!letter)
        return;
    d.Show(letter->text);
    if (letter->then)
        letter->then(d);
}

} // namespace varno::uplink
