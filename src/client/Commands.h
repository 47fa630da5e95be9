#pragma once

#include "protocol/LinkMode.h"
#include "protocol/PacketStats.h"
#include "protocol/page/Press.h"
#include "session/recording/ScriptRecorder.h"
#include "session/transcript/DailyLog.h"
#include "session/transcript/DayFileWriter.h"
#include "session/transcript/LineKind.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

// The commands a front end gives the engine, as plain values. ConsoleClient::Do runs one on
// the engine's thread and hands back its Result.
namespace varno::client {

// What a command that may fail says: whether it went, and the reason when not.
struct Outcome {
    bool ok = false;
    QString reason;
};

// --- links ---------------------------------------------------------------------
// The remote address and port as typed; applied when a send or a connect uses them.
struct SetDestination {
    using Result = void;
    QString address;
    QString port;
};
// 只接收远端端口: other ports of the remote address are not listened to.
struct SetRemotePortOnly {
    using Result = void;
    bool only = false;
};
struct ConnectUdp {
    using Result = Outcome;
    QString localPort;
};
// Where the UDP link is bound and sends to, for a view that did not open it (the control API).
struct UdpEndpoints {
    QString localPort;
    QString remoteAddress;
    QString remotePort;
};
struct GetUdpEndpoints {
    using Result = UdpEndpoints;
};
struct DisconnectUdp {
    using Result = void;
};
// The frame telling the gateway where the console listens.
struct SendGatewayPort {
    using Result = void;
    QString localAddress;
    QString localPort;
};
struct OpenSerial {
    using Result = Outcome;
    QString device;
};
struct CloseSerial {
    using Result = Outcome;
};
// The serial device went away: let it go and say so in the log; true when a serial link was up.
struct DropSerial {
    using Result = bool;
};
// Whether the serial port is open (a link may be up while its device has gone).
struct IsSerialPortOpen {
    using Result = bool;
};

// --- pages -----------------------------------------------------------------------
struct Press {
    using Result = page::PressResult;
    page::PressRequest request;
};
// The press that came back NeedsConfirm, now confirmed.
struct ConfirmPress {
    using Result = page::PressResult;
};
// What the button would send now (hex), or its refusal.
struct PreviewPress {
    using Result = std::string;
    page::PressRequest request;
};
struct ChooseItem {
    using Result = std::vector<page::FieldEdit>;
    page::PressRequest request;
    std::string field; // its key
};
struct ResetPage {
    using Result = void;
    std::string page;
};
// A copy of the page's model as the engine keeps it (its texts and sequence memory).
struct GetPageState {
    using Result = std::optional<page::PageState>;
    std::string page;
};
struct EnterServiceMode {
    using Result = void;
};
struct StartCloneRead {
    using Result = void;
};
struct OpenCloneSource {
    using Result = void;
    QString path;
};
struct StartCloneWrite {
    using Result = void;
};
struct AnswerCloneQuestion {
    using Result = void;
    bool write = false;
};

// --- the display log and the day's file -------------------------------------------
struct AppendLine {
    using Result = void;
    QString text;
    LineKind kind = LineKind::Info;
};
struct SaveLog {
    using Result = DailyLog::SaveResult;
};
struct SaveLogInto {
    using Result = DailyLog::SaveResult;
    QString folder;
};
// Closing while the day's file cannot be written: what was never written, into a file of its own.
struct SaveUnwrittenLog {
    using Result = DailyLog::SaveResult;
};
struct LogState {
    bool failing = false;
    DayFileWriter::Backlog backlog;
};
struct GetLogState {
    using Result = LogState;
};
struct SetTimePrefix {
    using Result = void;
    bool on = false;
};
struct ClearScrollback {
    using Result = void;
};

// --- records, counters, capture, script recording ---------------------------------
struct ClearRecords {
    using Result = void;
};
struct ClearCounters {
    using Result = void;
};
// The overview's silence limit: a terminal not heard for this long counts as silent.
struct SetRosterSilence {
    using Result = void;
    int seconds = 0;
};
// The roster starts afresh, its silence limit kept.
struct ClearRoster {
    using Result = void;
};
struct StartCapture {
    using Result = Outcome;
    QString path;
};
struct CaptureStopped {
    bool wasOn = false;
    qint64 frames = 0;
    QString path;
};
struct StopCapture {
    using Result = CaptureStopped;
};
struct GetCapturePath {
    using Result = QString;
};
struct StartScriptRecording {
    using Result = void;
};
struct StopScriptRecording {
    using Result = void;
};
// The script as last recorded.
struct GetRecordedScript {
    using Result = QString;
    ScriptRecorder::Options options;
};

// Each command's work on the engine's thread (the files under client/apply/).
class EngineParts;
void Apply(EngineParts& engine, const SetDestination& command);
void Apply(EngineParts& engine, const SetRemotePortOnly& command);
Outcome Apply(EngineParts& engine, const ConnectUdp& command);
UdpEndpoints Apply(EngineParts& engine, const GetUdpEndpoints& command);
void Apply(EngineParts& engine, const DisconnectUdp& command);
void Apply(EngineParts& engine, const SendGatewayPort& command);
Outcome Apply(EngineParts& engine, const OpenSerial& command);
Outcome Apply(EngineParts& engine, const CloseSerial& command);
bool Apply(EngineParts& engine, const DropSerial& command);
bool Apply(EngineParts& engine, const IsSerialPortOpen& command);
page::PressResult Apply(EngineParts& engine, const Press& command);
page::PressResult Apply(EngineParts& engine, const ConfirmPress& command);
std::string Apply(EngineParts& engine, const PreviewPress& command);
std::vector<page::FieldEdit> Apply(EngineParts& engine, const ChooseItem& command);
void Apply(EngineParts& engine, const ResetPage& command);
std::optional<page::PageState> Apply(EngineParts& engine, const GetPageState& command);
void Apply(EngineParts& engine, const EnterServiceMode& command);
void Apply(EngineParts& engine, const StartCloneRead& command);
void Apply(EngineParts& engine, const OpenCloneSource& command);
void Apply(EngineParts& engine, const StartCloneWrite& command);
void Apply(EngineParts& engine, const AnswerCloneQuestion& command);
void Apply(EngineParts& engine, const AppendLine& command);
DailyLog::SaveResult Apply(EngineParts& engine, const SaveLog& command);
DailyLog::SaveResult Apply(EngineParts& engine, const SaveLogInto& command);
DailyLog::SaveResult Apply(EngineParts& engine, const SaveUnwrittenLog& command);
LogState Apply(EngineParts& engine, const GetLogState& command);
void Apply(EngineParts& engine, const SetTimePrefix& command);
void Apply(EngineParts& engine, const ClearScrollback& command);
void Apply(EngineParts& engine, const ClearRecords& command);
void Apply(EngineParts& engine, const ClearCounters& command);
void Apply(EngineParts& engine, const SetRosterSilence& command);
void Apply(EngineParts& engine, const ClearRoster& command);
Outcome Apply(EngineParts& engine, const StartCapture& command);
CaptureStopped Apply(EngineParts& engine, const StopCapture& command);
QString Apply(EngineParts& engine, const GetCapturePath& command);
void Apply(EngineParts& engine, const StartScriptRecording& command);
void Apply(EngineParts& engine, const StopScriptRecording& command);
QString Apply(EngineParts& engine, const GetRecordedScript& command);

} // namespace varno::client
