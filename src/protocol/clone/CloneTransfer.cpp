#include "protocol/clone/CloneTransfer.h"

#include "protocol/DownlinkFrame.h"
#include "protocol/clone/CloneFrames.h"

#include "platform/LocalTime.h"

#include <algorithm>
#include <utility>

namespace varno {

namespace {

constexpr const char* kReadLabel = "\r\n发送指令：获取克隆数据 ";
constexpr const char* kWriteLabel = "\r\n发送指令：写入克隆数据 ";
constexpr const char* kNoSerialLabel = "\r\n串口未连接 ";
constexpr const char* kReadSaved = "克隆数据已保存！";
constexpr const char* kOpenSourceFirst = "请先打开克隆文件";
constexpr const char* kWritten = "档案已写入！";
constexpr const char* kSendFailed = "发送失败！";
constexpr const char* kReadFileNotCreated = "无法创建克隆数据文件，读出已停止！";
constexpr const char* kReadFileNotWritten = "克隆数据文件写入失败，读出已停止！";
// Reasons rather than whole messages: ReadStoppedMessage and WriteStoppedMessage add the line
// count behind them.
constexpr const char* kLinkLost = "连接已断开";
constexpr const char* kSerialSendFailed = "串口发送失败";

// The last position is (6,128); the step after it finds (6,129).
constexpr int kLastHigh = 6;
constexpr int kPastLastLow = 129;
// The low half carries into the high half at 256, so (0,255) is followed by (1,0) and a position's
// index is high * 256 + low. The last one, (6,128), has index 1664.
constexpr int kLowPerHigh = 256;

CloneEffect Effect(CloneEffect::Kind kind, CloneEffect::Side side, std::string text = {}, Bytes bytes = {}) {
    return CloneEffect{kind, side, std::move(text), std::move(bytes)};
}

// The end of a read tells where its data went.
CloneEffect EndMessage(CloneEffect::Side side, std::string text) {
    CloneEffect message = Effect(CloneEffect::Kind::ShowMessage, side, std::move(text));
    message.namesFile = true;
    return message;
}

// The file changed after it was checked.
std::string DamagedLineMessage(int lineNumber) {
    return "克隆文件第" + std::to_string(lineNumber) + "行数据无效，写入已停止！";
}

// Found before the first line is sent: the gateway is left as it was.
std::string DamagedSourceMessage(const CloneSourceCheck& check) {
    return "克隆文件第" + std::to_string(check.firstDamaged) + "行数据无效（共 " +
           std::to_string(check.damaged) + " 行无效），未写入任何数据！";
}

std::string ReadStoppedMessage(const std::string& reason, int linesRead) {
    return reason + "，已读出 " + std::to_string(linesRead) + " 行（共 " + std::to_string(kClonePositions) +
           " 行），读出已停止！";
}

std::string WriteStoppedMessage(const std::string& reason, int linesWritten) {
    return reason + "，已写入 " + std::to_string(linesWritten) + " 行，写入已停止！";
}

std::string RefusedLineMessage(int lineNumber) {
    return "网关拒绝克隆文件第 " + std::to_string(lineNumber) + " 行，写入已停止！";
}

std::string UnansweredLineMessage(int lineNumber) {
    return "克隆文件第 " + std::to_string(lineNumber) + " 行无应答，写入已停止！";
}

std::string WrittenMessage(int linesWritten) {
    return std::string(kWritten) + "\n共写入 " + std::to_string(linesWritten) + " 行";
}

std::string ShortSourceQuestion(int lines) {
    return "文件只有 " + std::to_string(lines) + " 行（完整为 " + std::to_string(kClonePositions) +
           " 行），继续写入？";
}

} // namespace

using Kind = CloneEffect::Kind;
using Side = CloneEffect::Side;

CloneTransfer::CloneTransfer(Clock localNow) : m_localNow(std::move(localNow)) {}

std::tm CloneTransfer::LocalNow() {
    return platform::LocalTime(std::time(nullptr));
}

// ---- read ------------------------------------------------------------------

// A read cut short keeps what it stored, in a file whose name says it is incomplete, and
// says how far it got.
void CloneTransfer::StopRead(CloneEffects& effects, const std::string& reason) {
    const int linesRead = m_high * kLowPerHigh + m_low;
    const bool fileOpen = m_fileOpen;
    m_fileOpen = false;
    ResetRead(effects);
    m_deferredRead.reset(); // no frame of this link follows to carry it
    m_stopMessage = ReadStoppedMessage(reason, linesRead);
    if (fileOpen)
        effects.push_back(Effect(Kind::MarkReadFileUnfinished, Side::Read));
    effects.push_back(fileOpen ? EndMessage(Side::Read, m_stopMessage)
                               : Effect(Kind::ShowMessage, Side::Read, m_stopMessage));
}

CloneProgress CloneTransfer::readProgress() const {
    return m_reading ? CloneProgress{m_high * kLowPerHigh + m_low, kClonePositions, true} : m_readEnded;
}

CloneProgress CloneTransfer::writeProgress() const {
    return m_writing ? CloneProgress{m_linesWritten, m_source.lines, true} : m_writeEnded;
}

bool CloneTransfer::ReadComplete() const {
    return m_high >= kLastHigh && m_low >= kPastLastLow;
}

void CloneTransfer::AdvancePosition() {
    if (++m_low < kLowPerHigh)
        return;
    m_low = 0;
    ++m_high;
}

// The file counts as open as soon as its creation is queued. If that effect fails, OnEffectFailed
// clears the flag again, so no close is queued for a file that was not created.
void CloneTransfer::CreateCloneFile(CloneEffects& effects) {
    effects.push_back(Effect(Kind::CreateReadFile, Side::Read, CloneFileName(m_localNow())));
    m_fileOpen = true;
}

void CloneTransfer::AppendCloneGroup(CloneEffects& effects) {
    effects.push_back(Effect(Kind::AppendReadLine, Side::Read, FormatCloneLine(m_group)));
}

// Back to the start: the next press begins at (0,0) with a new file.
void CloneTransfer::ResetRead(CloneEffects& effects) {
    m_readEnded = readProgress();
    m_readEnded.running = false;
    effects.push_back(Effect(Kind::StopRetryTimer, Side::Read));
    if (m_fileOpen)
        effects.push_back(Effect(Kind::CloseReadFile, Side::Read));
    m_high = 0;
    m_low = 0;
    m_ready = true;
    m_reading = false;
    m_stored = false;
    m_fileOpen = false;
    m_counter = 0;
    m_countdown = kRetryCountdown;
}

void CloneTransfer::ReadCloneStep(LinkMode link, CloneEffects& effects) {
    const Bytes request = BuildCloneReadRequest(m_high, m_low);
    const CloneEffect echo = Effect(Kind::Echo, Side::Read, kReadLabel, request);
    if (!m_ready) {
        effects.push_back(echo);
        return;
    }
    m_ready = false;
    m_stored = false;
    if (ReadComplete()) {
        effects.push_back(echo);
        ResetRead(effects);
        effects.push_back(EndMessage(Side::Read, kReadSaved));
        return;
    }
    if (link == LinkMode::Serial) {
        // A file only for a read that really starts; presses without the serial link leave none.
        if (!m_fileOpen)
            CreateCloneFile(effects);
        m_reading = true;
        m_counter = 0;
        m_deferredRead = kReadLabel + BytesToCompactHex(request);
        effects.push_back(Effect(Kind::StartRetryTimer, Side::Read));
        // Shown only once it went out: a refused serial send ends the list.
        effects.push_back(Effect(Kind::Send, Side::Read, {}, request));
        effects.push_back(echo);
        return;
    }
    effects.push_back(echo);
    // Without the serial link no transfer follows: the read is abandoned so a later press,
    // once the port is open, starts cleanly at (0,0).
    ResetRead(effects);
    if (link == LinkMode::Udp)
        effects.push_back(Effect(Kind::Send, Side::Read, {}, request));
    effects.push_back(Effect(Kind::Echo, Side::Read, kNoSerialLabel, request));
}

void CloneTransfer::StoreCloneFrame(ByteView frame, CloneEffects& effects) {
    // A frame for another position is dropped and clears m_stored, so a process-end behind it does
    // not move the read on; the retry countdown takes over. The casts lose nothing, as requests
    // stop at (6,128) and the low half stays below 256.
    if (frame[kCloneFrameHighAt] != static_cast<std::uint8_t>(m_high) ||
        frame[kCloneFrameLowAt] != static_cast<std::uint8_t>(m_low)) {
        m_stored = false;
        return;
    }
    const int sequence = frame[kCloneFrameSequenceAt];
    // Frames count only in unbroken order. If frame 5 is lost, m_counter stays at 5, frames 6 to
    // 15 are all dropped and the group stays incomplete until the countdown requests it again. A
    // repeated frame is dropped the same way without losing the ones before it.
    if (sequence != m_counter) {
        m_stored = false;
        return;
    }
    if (sequence == static_cast<int>(kCloneFramesPerGroup))
        return; // a seventeenth frame: the group has sixteen slots
    m_counter = sequence + 1;
    // Frame n goes to offset n * 32, so frame 3 fills bytes 96 to 127. OnCloneFrame has already
    // turned away frames too short for this copy.
    std::copy_n(frame.begin(), kCloneFrameBytes, m_group.begin() + sequence * kCloneFrameBytes);
    if (m_counter < static_cast<int>(kCloneFramesPerGroup)) {
        m_ready = false;
        return;
    }
    // The sixteenth frame completes the group. Its line is queued before the position moves on,
    // and the next request waits for OnProcessEnd.
    m_ready = true;
    m_stored = m_fileOpen;
    if (!m_fileOpen)
        return;
    AppendCloneGroup(effects);
    AdvancePosition();
}

CloneEffects CloneTransfer::OnCloneFrame(ByteView frame) {
    // Frames outside a running read are strays (an abandoned read, a one-off UDP request).
    if (!m_reading || frame.size() < kCloneFrameBytes)
        return {};
    return Run([&](CloneEffects& e) { StoreCloneFrame(frame, e); });
}

CloneEffects CloneTransfer::OnProcessEnd(LinkMode link) {
    // Without a freshly stored group the indication is ignored, which leaves an incomplete group
    // to the retry countdown.
    if (!m_stored)
        return {};
    CloneEffects effects = Run([&](CloneEffects& e) { ReadCloneStep(link, e); });
    m_countdown = kRetryCountdown;
    return effects;
}

CloneEffects CloneTransfer::OnTick(LinkMode link) {
    if (!m_reading)
        return {};
    if (link != LinkMode::Serial)
        return Run([&](CloneEffects& e) { StopRead(e, kLinkLost); });
    // Three ticks pass before the first repeat. The countdown then stays at 0, so each later tick
    // repeats the request until OnProcessEnd or ResetRead sets it back to 3.
    m_countdown = std::max(m_countdown - 1, 0);
    if (m_countdown > 0)
        return {};
    // ReadCloneStep sends only while m_ready is set. After an incomplete group the position has
    // not moved, so the same one is requested again; after a stored group whose process-end did
    // not come, it is the next one.
    m_stored = false;
    m_ready = true;
    return Run([&](CloneEffects& e) { ReadCloneStep(link, e); });
}

// ---- write -----------------------------------------------------------------

void CloneTransfer::ResetWrite() {
    m_writeEnded = {m_linesWritten, m_source.lines, false};
    m_pending.reset();
    m_udpSent.reset();
    m_deferredWrite.reset();
    m_writing = false;
    m_writeHigh = 0;
    m_writeLow = 0;
    m_linesRead = 0;
    m_linesWritten = 0;
    m_source = {};
    m_shortConfirmed = false;
    m_writeCountdown = kRetryCountdown;
    m_writeRepeats = 0;
}

void CloneTransfer::OnSourceOpened(CloneLineReader::Pull pull, const CloneSourceCheck& check) {
    ResetWrite();
    m_reader.emplace(std::move(pull));
    m_source = check;
}

void CloneTransfer::OnSourceLost() {
    ResetWrite();
    m_reader.reset();
}

// The message is passed in finished because OnSourceLost clears the counters it quotes. The reader
// goes as well, so another write needs the source opened again.
void CloneTransfer::EndWrite(CloneEffects& effects, std::string message) {
    effects.push_back(Effect(Kind::StopRetryTimer, Side::Write));
    effects.push_back(Effect(Kind::CloseSource, Side::Write));
    effects.push_back(Effect(Kind::ShowMessage, Side::Write, std::move(message)));
    OnSourceLost();
}

// Asked once per source, before its first line.
bool CloneTransfer::ShortSourceUnconfirmed() const {
    return m_source.lines < kClonePositions && !m_shortConfirmed && m_linesRead == 0;
}

void CloneTransfer::WriteCloneStep(LinkMode link, CloneEffects& effects) {
    if (!m_reader) {
        effects.push_back(Effect(Kind::ShowMessage, Side::Write, kOpenSourceFirst));
        return;
    }
    if (m_source.damaged > 0)
        return EndWrite(effects, DamagedSourceMessage(m_source));
    if (ShortSourceUnconfirmed()) {
        effects.push_back(Effect(Kind::Ask, Side::Write, ShortSourceQuestion(m_source.lines)));
        return;
    }
    // A line not yet sent or confirmed goes out again instead of being skipped.
    if (!m_pending) {
        const CloneLine line = m_reader->ReadCloneLine();
        ++m_linesRead;
        if (line.kind == CloneLine::Kind::End)
            return EndWrite(effects, WrittenMessage(m_linesWritten));
        if (line.kind == CloneLine::Kind::Damaged)
            return EndWrite(effects, DamagedLineMessage(m_linesRead));
        m_pending = line;
        m_writeHigh = line.high;
        m_writeLow = line.low;
        m_writeRepeats = 0;
    }
    const Bytes command = BuildCloneWriteCommand(*m_pending);
    const CloneEffect echo = Effect(Kind::Echo, Side::Write, kWriteLabel, command);
    switch (link) {
    case LinkMode::Serial:
        m_writing = true;
        m_writeCountdown = kRetryCountdown;
        m_deferredWrite = kWriteLabel + BytesToCompactHex(command);
        effects.push_back(Effect(Kind::StartRetryTimer, Side::Write));
        // Shown only once it went out: a refused serial send ends the list.
        effects.push_back(Effect(Kind::Send, Side::Write, {}, command));
        effects.push_back(echo);
        return;
    case LinkMode::Udp:
        // No answer is awaited over UDP: each press sends the next line.
        effects.push_back(echo);
        m_udpSent = std::exchange(m_pending, std::nullopt);
        ++m_linesWritten;
        effects.push_back(Effect(Kind::Send, Side::Write, {}, command));
        return;
    default:
        effects.push_back(echo);
        effects.push_back(Effect(Kind::Echo, Side::Write, kNoSerialLabel, command));
        return;
    }
}

CloneEffects CloneTransfer::OnShortSourceAnswered(LinkMode link, bool write) {
    if (!write || !m_reader)
        return {};
    m_shortConfirmed = true;
    return OnWritePressed(link);
}

CloneEffects CloneTransfer::OnBasicAnswer(LinkMode link, std::uint8_t byte9, std::uint8_t byte10) {
    // Byte 9 must repeat the low half and byte 10 the high half: line (2,5) expects 5, then 2. An
    // answer for another position, such as a late one to an earlier line, confirms nothing.
    if (!m_writing || byte9 != m_writeLow || byte10 != m_writeHigh)
        return {};
    // With no line pending, WriteCloneStep reads the next one; at the end of the source it
    // finishes the write and shows the total.
    m_pending.reset();
    ++m_linesWritten;
    return OnWritePressed(link);
}

CloneEffects CloneTransfer::OnWriteRefused() {
    if (!m_writing)
        return {};
    return Run([&](CloneEffects& e) { EndWrite(e, RefusedLineMessage(m_linesRead)); });
}

// An unanswered line goes out again after each countdown, kWriteRepeats times; then the
// write gives up on it.
CloneEffects CloneTransfer::OnWriteTick(LinkMode link) {
    if (!m_writing)
        return {};
    if (link != LinkMode::Serial)
        return Run([&](CloneEffects& e) { EndWrite(e, WriteStoppedMessage(kLinkLost, m_linesWritten)); });
    if (--m_writeCountdown > 0)
        return {};
    // With a countdown of 3 and three repeats, an unanswered line goes out again at ticks 3, 6 and
    // 9, and the write ends at tick 12.
    if (m_writeRepeats >= kWriteRepeats)
        return Run([&](CloneEffects& e) { EndWrite(e, UnansweredLineMessage(m_linesRead)); });
    ++m_writeRepeats;
    return OnWritePressed(link);
}

// ---- link, failures and echoes -----------------------------------------------

CloneEffects CloneTransfer::OnLinkLost() {
    CloneEffects effects;
    if (m_reading)
        StopRead(effects, kLinkLost);
    if (m_writing)
        EndWrite(effects, WriteStoppedMessage(kLinkLost, m_linesWritten));
    return effects;
}

CloneEffects CloneTransfer::OnEffectFailed(const CloneEffect& failed) {
    CloneEffects effects;
    switch (failed.kind) {
    // The caller has skipped the timer start, send and echo behind this effect, but m_reading is
    // already set; ResetRead clears it.
    case Kind::CreateReadFile:
        m_fileOpen = false;
        m_deferredRead.reset();
        ResetRead(effects);
        effects.push_back(Effect(Kind::ShowMessage, Side::Read, kReadFileNotCreated));
        break;
    // The file is still marked open, so ResetRead queues its close. The position had already moved
    // past the line that failed, and it goes back to (0,0) too.
    case Kind::AppendReadLine:
        ResetRead(effects);
        effects.push_back(Effect(Kind::ShowMessage, Side::Read, kReadFileNotWritten));
        break;
    // The stop message stood behind this effect and was skipped with the rest of the list, so it
    // is queued again.
    case Kind::MarkReadFileUnfinished:
        effects.push_back(Effect(Kind::ShowMessage, Side::Read, m_stopMessage));
        break;
    case Kind::Send:
        // Only the serial link runs a transfer; its send fails when the port is closed or gone.
        if (failed.side == Side::Read && m_reading)
            StopRead(effects, kSerialSendFailed);
        else if (failed.side == Side::Write && m_writing)
            EndWrite(effects, WriteStoppedMessage(kSerialSendFailed, m_linesWritten));
        else
            SendOverUdpFailed(failed.side, effects);
        break;
    default:
        break;
    }
    return effects;
}

void CloneTransfer::SendOverUdpFailed(Side side, CloneEffects& effects) {
    // A read request over UDP had already reset the read before it was sent, so no transfer
    // progress is lost here.
    if (side == Side::Read)
        ResetRead(effects);
    else if (m_udpSent) {
        m_pending = std::exchange(m_udpSent, std::nullopt);
        --m_linesWritten;
    }
    effects.push_back(Effect(Kind::ShowMessage, side, kSendFailed));
}

std::string CloneTransfer::TakeDeferredEchoes() {
    std::string text;
    if (m_deferredRead)
        text += *std::exchange(m_deferredRead, std::nullopt);
    if (m_deferredWrite)
        text += *std::exchange(m_deferredWrite, std::nullopt);
    return text;
}

std::vector<LabelledHeader> CloneCommandLabels() {
    // Uses the same label constants as the echoes, so a changed label text reaches both.
    return {{kReadLabel, kReadRequestHeader}, {kWriteLabel, kWriteCommandHeader}};
}

} // namespace varno
