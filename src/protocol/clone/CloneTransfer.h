#pragma once

#include "protocol/LinkMode.h"
#include "protocol/clone/CloneEffect.h"
#include "protocol/clone/CloneFile.h"
#include "protocol/clone/CloneProgress.h"

#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace varno {

// Reads a gateway's clone data into a file, one position (sixteen 32-byte frames) per line,
// and writes such a file back, one 267-byte command per line. Runs on the GUI thread only.
//
// Wiring in the main window (one CloneTransfer member, one QTimer for timer 7, two QFiles):
//  - "读出克隆数据" (1018):            Apply(clone.OnReadPressed(linkMode))
//  - "写入克隆数据" (1020), "写入档案" (1176): Apply(clone.OnWritePressed(linkMode))
//  - "打开克隆文件" (1110): file dialog (file must exist); on OK close the source QFile, open the
//    chosen path ReadOnly (a regular file of at most kCloneFileMaxBytes), check it whole
//    (CheckCloneSource, then back to the start), then clone.OnSourceOpened(pull, check) with
//    pull reading from that QFile (QFile::read, negative results as 0), or
//    clone.OnSourceLost() when it did not open.
//  - decoder effects: clone frame (type 0xC0) -> Apply(clone.OnCloneFrame(frame32));
//    process-end indication (0x50, F2), after its own handling -> Apply(clone.OnProcessEnd(linkMode));
//    basic answer ('O','K') -> Apply(clone.OnBasicAnswer(linkMode, frame[9], frame[10]));
//    refusal (--ER--, --EQ--) during a write -> Apply(clone.OnWriteRefused()).
//  - timer 7 timeout: Apply(clone.OnTick(linkMode)); the write's timer: OnWriteTick(linkMode).
//  - the active link went down (port closed or gone, UDP disconnected): Apply(clone.OnLinkLost()).
//  - serial receive path, after a frame's hex line: AppendToDisplayLog(clone.TakeDeferredEchoes())
//    when not empty.
//    Events from either link go in; clone frames outside a serial read are ignored.
//  - Apply runs the effects in order (see CloneEffect::Kind). Send, CreateReadFile and
//    AppendReadLine and MarkReadFileUnfinished can fail: then skip the rest of the list and
//    Apply(clone.OnEffectFailed(effect)). The read file is opened ReadWrite|Append
//    and written as raw bytes (no text mode); names are UTF-8, below log/. The source QFile is
//    opened ReadOnly: it is only read.
class CloneTransfer {
public:
    using Clock = std::function<std::tm()>;

    explicit CloneTransfer(Clock localNow = LocalNow);

    CloneEffects OnReadPressed(LinkMode link) {
        return Run([&](CloneEffects& e) { ReadCloneStep(link, e); });
    }
    CloneEffects OnCloneFrame(ByteView frame);
    CloneEffects OnProcessEnd(LinkMode link);
    CloneEffects OnTick(LinkMode link);

    // A newly opened source replaces any earlier one and stops a write in progress. A source
    // with a damaged line is not written at all; one of fewer lines than a full image only
    // when confirmed.
    void OnSourceOpened(CloneLineReader::Pull pull, const CloneSourceCheck& check);
    void OnSourceLost();
    CloneEffects OnWritePressed(LinkMode link) {
        return Run([&](CloneEffects& e) { WriteCloneStep(link, e); });
    }
    CloneEffects OnShortSourceAnswered(LinkMode link, bool write);
    CloneEffects OnBasicAnswer(LinkMode link, std::uint8_t byte9, std::uint8_t byte10);
    CloneEffects OnWriteRefused();
    CloneEffects OnWriteTick(LinkMode link);

    // Both transfers stop; a read's file is kept, marked unfinished.
    CloneEffects OnLinkLost();
    CloneEffects OnEffectFailed(const CloneEffect& failed);

    // Deferred read echo, then deferred write echo, each once.
    std::string TakeDeferredEchoes();

    int high() const { return m_high; }
    int low() const { return m_low; }
    bool reading() const { return m_reading; }
    bool writing() const { return m_writing; }
    bool sourceOpen() const { return m_reader.has_value(); }
    int retryCountdown() const { return m_countdown; }
    // The next process-end indication requests the next position.
    bool groupStored() const { return m_stored; }
    // The position of the line last sent, which the basic answer must repeat.
    int writeHigh() const { return m_writeHigh; }
    int writeLow() const { return m_writeLow; }
    int linesWritten() const { return m_linesWritten; }
    // Positions stored of the whole image; lines confirmed of the source's. Once a
    // transfer ended, where it got.
    CloneProgress readProgress() const;
    CloneProgress writeProgress() const;

    static std::tm LocalNow();

    static constexpr int kRetryPeriodMs = 1000;
    static constexpr int kRetryCountdown = 3;
    // A write line unanswered for a countdown goes out again, at most this often.
    static constexpr int kWriteRepeats = 3;

private:
    template <class Step> CloneEffects Run(Step step) {
        CloneEffects effects;
        step(effects);
        return effects;
    }

    void ReadCloneStep(LinkMode link, CloneEffects& effects);
    void StoreCloneFrame(ByteView frame, CloneEffects& effects);
    void AppendCloneGroup(CloneEffects& effects);
    void CreateCloneFile(CloneEffects& effects);
    void ResetRead(CloneEffects& effects);
    void StopRead(CloneEffects& effects, const std::string& reason);
    bool ReadComplete() const;
    void AdvancePosition();

    void WriteCloneStep(LinkMode link, CloneEffects& effects);
    bool ShortSourceUnconfirmed() const;
    void EndWrite(CloneEffects& effects, std::string message);
    void ResetWrite();
    void SendOverUdpFailed(CloneEffect::Side side, CloneEffects& effects);

    Clock m_localNow;

    // read
    int m_high = 0;
    int m_low = 0;
    bool m_ready = true;     // a new request may be sent
    bool m_reading = false;  // a serial read is running (retry timer armed)
    bool m_stored = false;   // group stored; the next request is due at process-end
    bool m_fileOpen = false; // read file of the current read
    CloneGroup m_group{};
    int m_counter = 0; // frames of the current position received in order
    int m_countdown = kRetryCountdown;
    std::optional<std::string> m_deferredRead;
    std::string m_stopMessage; // shown even when marking the file unfinished fails
    CloneProgress m_readEnded;

    // write
    std::optional<CloneLineReader> m_reader;
    std::optional<CloneLine> m_pending; // read from the source, not yet confirmed or sent
    std::optional<CloneLine> m_udpSent; // sent by UDP, restored when that send fails
    bool m_writing = false;             // a serial write awaits basic answers
    std::uint8_t m_writeHigh = 0;
    std::uint8_t m_writeLow = 0;
    int m_linesRead = 0;    // from the source, the pending line included
    int m_linesWritten = 0; // confirmed (serial) or sent (UDP)
    CloneSourceCheck m_source;
    bool m_shortConfirmed = false;
    int m_writeCountdown = kRetryCountdown;
    int m_writeRepeats = 0;
    std::optional<std::string> m_deferredWrite;
    CloneProgress m_writeEnded;
};

} // namespace varno
