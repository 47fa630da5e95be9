#pragma once

#include "protocol/PacketRecords.h"
#include "protocol/PacketStats.h"
#include "protocol/overview/TerminalRoster.h"
#include "protocol/uplink/UplinkDecoder.h"
#include "session/SessionSettings.h"
#include "session/clone/CloneEngine.h"
#include "session/receive/DropTally.h"
#include "session/receive/TurnReport.h"
#include "session/send/PageCommands.h"
#include "session/thread/Guarded.h"
#include "session/transcript/LineKind.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>

class CloneController;
class SendGate;
class TransactionWatch;
class AlarmWatch;

namespace varno {
class CaptureRecorder;
class Link;
namespace replay {
struct RecordedItem;
}
} // namespace varno

// The console without its window: both links, the send gate, the packet statistics and
// records, the terminal roster, the link watchdog and the clone transfer. Every send goes
// through Send (check link and gate, the caller's build, echo, transmit, post-send effects);
// every received unit through one receive path (decode, apply effects, lines out). It
// reports by signal.
class ConsoleSession : public QObject, public PageCommands, public CloneEngine {
    Q_OBJECT
public:
    // Links are made by the session unless given (tests hand in their own).
    explicit ConsoleSession(QObject* parent = nullptr, varno::Link* udp = nullptr,
                            varno::Link* serial = nullptr, const SessionSettings& settings = {});
    ~ConsoleSession() override;

    // --- links ---------------------------------------------------------------
    // The link's state and the frame totals may be read from any thread.
    varno::LinkMode linkMode() const override { return m_mode; }
    bool connected() const { return m_connected; }
    // The remote address and port as typed; applied when a send or a connect uses them.
    void SetDestination(const QString& address, const QString& port);
    // 只接收远端端口: other ports of the remote address are not listened to.
    void SetRemotePortOnly(bool only);
    // Binds the local port; false (link down, the system's reason in error) when it cannot.
    bool ConnectUdp(const QString& localPort, QString* error);
    void DisconnectUdp();
    // The local port bound as it was given, and the destination as last set.
    QString boundLocalPort() const { return m_boundLocalPort; }
    QString remoteAddress() const { return m_remoteAddress; }
    QString remotePort() const { return m_remotePort; }
    // Opens the device and sends the opening time query; false (the reason in the operator's
    // words in error) when it cannot be opened.
    bool OpenSerial(const QString& device, QString* error);
    // False with the system's text when the port reported an error while letting go.
    bool CloseSerial(QString* error);
    // The serial device went away: stop cutting, let it go and say so in the log. True when a
    // serial link was up.
    bool DropSerial();
    bool serialPortOpen() const;
    varno::Link& udpLink() { return *m_udp; }
    varno::Link& serialLink() { return *m_serial; }

    // --- sending -------------------------------------------------------------
    bool Admit(SendRequest::Gate gate) override;
    bool Dispatch(const Outgoing& out) override;
    // Any thread: framing reads only the link's kind.
    varno::Bytes PreviewBytes(const Outgoing& out) const override;
    bool SendCommand(const varno::OutgoingCommand& command) { return Send(SendRequest::Of(command)); }
    // The frame telling the gateway where the console listens; no gate.
    bool SendGatewayPort(const QString& localAddress, const QString& localPort);
    bool CheckLink() override;
    Readiness SendReadiness() override;
    void Remark(const std::string& text) override;
    // Marks the gateway busy with a long procedure until its end is reported.
    void MarkBusy();
    SendGate& sendGate() { return *m_gate; }
    // A long gateway procedure is under way, and what a refused send says meanwhile; any thread.
    bool busy() const;
    QString busyMessage() const;

    // --- receiving -----------------------------------------------------------
    void AddReceiveCount(int n);
    // Frames decoded and frames shown as sent since the start; never cleared, for rates.
    qint64 framesTaken() const { return m_framesTaken; }
    qint64 framesSent() const { return m_framesSent; }
    // What the links dropped because it came too fast, since the start or the last 清计数.
    qint64 droppedDatagrams() const { return m_drops.total(DropTally::Unit::Datagrams); }
    qint64 droppedSerialBytes() const { return m_drops.total(DropTally::Unit::Bytes); }
    // The running totals for the status line; empty when nothing was dropped.
    QString dropTotalText() const { return m_drops.StatusText(); }
    CloneController& cloneController() { return *m_clone; }
    // Every command sent and what answered it; on the engine's thread.
    TransactionWatch& transactions() { return *m_transactions; }
    const TransactionWatch& transactions() const { return *m_transactions; }
    // Terminals gone silent and commands unanswered in a row, latched until they clear.
    AlarmWatch& alarms() { return *m_alarms; }

    // --- records -------------------------------------------------------------
    // Read from any thread, each under its own short lock.
    varno::Guarded<varno::PacketStats>& packetStats() { return m_stats; }
    varno::Guarded<varno::PacketRecords>& packetRecords() { return m_records; }
    void ClearRecords();
    // The roster starts afresh, its silence limit kept.
    void ClearRoster();
    void ClearCounters();
    // Every terminal the traffic names, for the overview.
    varno::Guarded<varno::overview::TerminalRoster>& terminalRoster() { return m_roster; }

    // --- capture ---------------------------------------------------------------
    // Writes every frame sent and received on the links into path (pcapng) from now on;
    // false with the reason when the file cannot be written.
    bool StartCapture(const QString& path, QString* error);
    // The same, but what is at path is replaced only by PlaceCapture: a capture stopped
    // before it leaves the old file as it was.
    bool StartCaptureAside(const QString& path, QString* error);
    bool PlaceCapture(QString* error);
    // Ends the capture; the number of records written.
    qint64 StopCapture();
    bool capturing() const;
    QString capturePath() const;

    // --- replay --------------------------------------------------------------
    // One item of a record, with the time it was recorded: a received unit through the receive
    // path, a sent frame echoed and awaiting its answer as a live send of it would, a line as
    // it stood. Nothing is transmitted.
    void TakeRecorded(const varno::replay::RecordedItem& item);
    // The transactions follow a record's time while it plays: a record starts afresh, time
    // moves with its items (and to a limit between them), its end brings the clock back.
    void StartRecordedTime();
    void AdvanceRecordedTime(qint64 recordedMs);
    void EndRecordedTime();
    std::optional<qint64> nextRecordedDeadline() const;
    // A record is open: no link may be opened, so nothing can be sent.
    bool recordOpen() const { return m_recordOpen; }
    static constexpr const char* kLinkWhileRecordOpen = "正在回放记录：关闭记录后才能连接";

    // --- pages ---------------------------------------------------------------
    void EnterServiceMode() override { emit serviceModeEntered(); }
    void NoteSent(const std::string& step) override { emit stepSent(QString::fromStdString(step)); }
    void StartCloneRead() override;
    void OpenCloneSource(const QString& path) override;
    void StartCloneWrite() override;

    static constexpr int kWatchdogMs = 10000;
    static constexpr int kDatagramCapacity = 115200;
    // A flood is reported in the log at most this often.
    static constexpr int kDropReportMs = 1000;

signals:
    void line(const QString& text, varno::LineKind kind);
    // What a view just sent, as a script step (for recording a script).
    void stepSent(const QString& step);
    // Every decoded received frame and every echoed sent frame (as built, without the link's
    // framing), for views that keep tallies.
    void frameDecoded(const varno::DecodeResult& result);
    void frameSent(const varno::Bytes& frame);
    // A received frame (its first 32 bytes) with the text it was decoded into; only sent while
    // someone listens (the script recorder pairs answers with what it recorded).
    void frameShown(const QByteArray& frame, const QString& text);
    // An error or result to show: "提示消息", exclamation icon.
    void prompt(const QString& text);
    // A datagram too long to take: the application's name as title, no icon.
    void oversizeDatagram();
    void resultIndicatorChanged(const QString& text);
    void sentCountChanged(qint64 bytes);
    // Once at the first datagram of a turn of the event loop, once more at its end.
    void receivedCountChanged(qint64 bytes);
    // The totals of dropTotalText() changed; totals as that text.
    void dropsChanged(const QString& totals);
    // A long gateway procedure started; the gate reports its end through busy().
    void busyStarted();
    // A link went up or down: what the link controls allow follows from linkMode() and connected().
    void linkChanged();
    // The serial port is open, just before the opening query goes out.
    void serialOpened();
    // The serial device went away.
    void serialGone();
    // The serial devices the system lists changed.
    void serialPortsChanged(const QStringList& listed);
    void serviceModeEntered();
    // A write into the capture failed and ended it: the reason and the records written.
    void captureFailed(const QString& reason, qint64 records);

private:
    varno::Link* ActiveLink() const;
    bool TransmitOnLink(const varno::Bytes& bytes);
    // The clone transfer's side (CloneEngine).
    bool TransmitRaw(const varno::Bytes& bytes) override;
    void Echo(int length, const varno::Bytes* bytes, const QString& label) override;
    void Prompt(const QString& text) override { emit prompt(text); }

    // True when the gate lets one send through.
    bool CheckSendGate();
    // Counts length sent bytes and shows the bytes on the wire; the frame as built goes to
    // frameSent. No bytes = count only.
    void EchoSent(int length, const varno::Bytes* wire, const varno::Bytes* frame, const QString& label);
    // One received unit: counted, decoded, its hex line shown.
    void Receive(varno::ByteView unit, quint16 otherPort = 0);
    void DecodeReceivedFrame(varno::ByteView received, quint16 otherPort = 0);
    void ApplyDestination();
    void ApplyPostSend(const varno::PostSend& post);
    bool ReportSendFailure(const Outgoing& out);
    void OnDatagram(const QByteArray& datagram, quint16 otherPort);
    void OnUnit(const QByteArray& unit, quint16 otherPort);
    void OnDropped(DropTally::Unit unit, qint64 count);
    void ReportDrops();
    // The recorded time while a record's item is taken, else the clock.
    qint64 FrameTime() const;

    varno::Link* m_udp = nullptr;
    varno::Link* m_serial = nullptr;
    SendGate* m_gate = nullptr;
    CloneController* m_clone = nullptr;
    TransactionWatch* m_transactions = nullptr;
    AlarmWatch* m_alarms = nullptr;
    std::atomic<varno::LinkMode> m_mode = varno::LinkMode::None;
    std::atomic<bool> m_connected = false;
    QString m_remoteAddress;
    QString m_remotePort;
    QString m_boundLocalPort;
    QString m_serialDevice;        // as opened last
    std::string m_resultIndicator; // as last reported
    qint64 m_sentBytes = 0;
    qint64 m_receivedBytes = 0;
    std::atomic<qint64> m_framesTaken = 0;
    std::atomic<qint64> m_framesSent = 0;
    varno::Guarded<varno::PacketStats> m_stats;
    varno::Guarded<varno::overview::TerminalRoster> m_roster;
    varno::Guarded<varno::PacketRecords> m_records;
    std::unique_ptr<varno::CaptureRecorder> m_capture;
    TurnReport m_receivedReport{[this] { emit receivedCountChanged(m_receivedBytes); }};
    QTimer m_watchdog;
    DropTally m_drops;
    QTimer m_dropReport;                // runs while a log line about drops would come too soon
    std::optional<qint64> m_recordedMs; // while TakeRecorded runs
    bool m_recordOpen = false;
};
