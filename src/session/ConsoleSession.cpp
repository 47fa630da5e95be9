#include "session/ConsoleSession.h"

#include "protocol/AwaitedAnswer.h"
#include "protocol/PacketRecords.h"
#include "protocol/gateway/GatewayCommands.h"
#include "protocol/gateway/GatewayControlKeys.h"
#include "protocol/serial/SerialStreamCutter.h"
#include "protocol/uplink/UplinkDecoder.h"
#include "session/clone/CloneController.h"
#include "session/link/SerialLink.h"
#include "session/link/UdpLink.h"
#include "session/recording/CaptureRecorder.h"
#include "session/send/SendGate.h"
#include "session/traffic/AlarmWatch.h"
#include "session/traffic/TransactionWatch.h"

#include <QDateTime>
#include <QMetaMethod>

#include <algorithm>

namespace {

// A record's time, as the display log stamps its lines.
qint64 Now() {
    return QDateTime::currentMSecsSinceEpoch();
}

// The gateway page's "获取当前时间" button, sent as soon as the serial port is open.
varno::OutgoingCommand GetCurrentTimeCommand() {
    return varno::gateway::BuildCommand(
               *varno::gateway::FindCommandRow(varno::gateway::keys::kGetCurrentTime), {})
        .command;
}

// The data view list a sent packet is found under.
varno::RecordKind RecordKindOf(varno::PacketKind kind) {
    switch (kind) {
    case varno::PacketKind::P:
        return varno::RecordKind::P;
    case varno::PacketKind::M:
        return varno::RecordKind::M;
    case varno::PacketKind::U:
        return varno::RecordKind::U;
    }
    // Reached only by a value outside the three kinds; the record then belongs to no list.
    return varno::RecordKind::None;
}

// The clone transfer hands over bytes as they stand on the link.
varno::Bytes WithoutUdpPrefix(const varno::Bytes& bytes) {
    if (bytes.size() < varno::kUdpPrefix.size() ||
        !std::equal(varno::kUdpPrefix.begin(), varno::kUdpPrefix.end(), bytes.begin()))
        return bytes;
    return varno::Bytes(bytes.begin() + static_cast<long>(varno::kUdpPrefix.size()), bytes.end());
}

QString HexLine(varno::ByteView bytes) {
    return QString::fromLatin1(varno::BytesToHexText(bytes));
}

} // namespace

ConsoleSession::ConsoleSession(QObject* parent, varno::Link* udp, varno::Link* serial,
                               const SessionSettings& settings)
    : QObject(parent), m_udp(udp ? udp : new UdpLink(this)),
      m_serial(serial ? serial : new SerialLink(this, settings.receiveQueueBytes)),
      m_gate(new SendGate(this)), m_capture(std::make_unique<varno::CaptureRecorder>()) {
    m_clone = new CloneController(*this, this, settings.logFolder);
    m_transactions = new TransactionWatch(this);
    connect(m_transactions, &TransactionWatch::unanswered, this,
            [this](const QString& text) { emit line(text, varno::LineKind::Info); });
    m_alarms = new AlarmWatch(m_roster, *m_transactions, settings.alarms, this);
    connect(m_alarms, &AlarmWatch::changed, this,
            [this](const QString& text) { emit line(text, varno::LineKind::Info); });
    m_udp->SetCaptureRecorder(m_capture.get());
    m_serial->SetCaptureRecorder(m_capture.get());
    // Reported later, not from inside the link's send or receive.
    m_capture->SetFailureHandler([this] {
        QMetaObject::invokeMethod(
            this, [this] { emit captureFailed(m_capture->errorString(), m_capture->recordCount()); },
            Qt::QueuedConnection);
    });
    connect(m_udp, &varno::Link::received, this, &ConsoleSession::OnDatagram);
    connect(m_serial, &varno::Link::received, this, &ConsoleSession::OnUnit);
    connect(m_serial, &varno::Link::gone, this, &ConsoleSession::serialGone);
    if (auto* serial = qobject_cast<SerialLink*>(m_serial))
        connect(serial, &SerialLink::portsChanged, this, &ConsoleSession::serialPortsChanged);
    connect(m_serial, &varno::Link::unparsed, this,
            [this](const QString& text) { emit line(text, varno::LineKind::Unparsed); });
    connect(m_serial, &varno::Link::notice, this,
            [this](const QString& text) { emit line(text, varno::LineKind::Info); });
    connect(m_udp, &varno::Link::dropped, this,
            [this](qint64 datagrams) { OnDropped(DropTally::Unit::Datagrams, datagrams); });
    // The serial link drops whole blocks of the stream cutter; the log counts their bytes.
    connect(m_serial, &varno::Link::dropped, this, [this](qint64 blocks) {
        OnDropped(DropTally::Unit::Bytes,
                  blocks * static_cast<qint64>(varno::SerialStreamCutter::kBlockSize));
    });
    m_dropReport.setSingleShot(true);
    m_dropReport.setInterval(kDropReportMs);
    connect(&m_dropReport, &QTimer::timeout, this, &ConsoleSession::ReportDrops);
    m_watchdog.setInterval(kWatchdogMs);
    connect(&m_watchdog, &QTimer::timeout, this,
            [this] { emit resultIndicatorChanged(QStringLiteral("--")); });
    connect(m_gate, &SendGate::responseTimedOut, this,
            [this] { emit resultIndicatorChanged(QStringLiteral("超时")); });
}

// The links may outlive the recorder when they were handed in.
ConsoleSession::~ConsoleSession() {
    m_udp->SetCaptureRecorder(nullptr);
    m_serial->SetCaptureRecorder(nullptr);
}

// Follows m_mode alone and can return a link that is closed, or null when the mode names neither
// link; callers have to handle both.
varno::Link* ConsoleSession::ActiveLink() const {
    switch (m_mode) {
    case varno::LinkMode::Udp:
        return m_udp;
    case varno::LinkMode::Serial:
        return m_serial;
    default:
        return nullptr;
    }
}

// ---- links -------------------------------------------------------------------

void ConsoleSession::SetDestination(const QString& address, const QString& port) {
    m_remoteAddress = address;
    m_remotePort = port;
}

void ConsoleSession::SetRemotePortOnly(bool only) {
    if (auto* udp = qobject_cast<UdpLink*>(m_udp))
        udp->SetRemotePortOnly(only);
}

void ConsoleSession::ApplyDestination() {
    m_udp->SetPeer(m_remoteAddress, m_remotePort);
}

// Only the destination's gateway is listened to, from the first datagram on.
// A port that cannot be bound leaves the link down.
bool ConsoleSession::ConnectUdp(const QString& localPort, QString* error) {
    if (m_recordOpen) {
        *error = QString::fromUtf8(kLinkWhileRecordOpen);
        return false;
    }
    ApplyDestination();
    emit resultIndicatorChanged(QStringLiteral("无"));
    if (!m_udp->Open(localPort)) {
        *error = m_udp->lastError();
        return false;
    }
    m_boundLocalPort = localPort;
    m_connected = true;
    m_mode = varno::LinkMode::Udp;
    m_watchdog.start();
    m_gate->SetBusy(false);
    m_gate->SetBusyMessage(QString());
    emit linkChanged();
    return true;
}

void ConsoleSession::DisconnectUdp() {
    m_connected = false;
    m_udp->Close();
    m_clone->OnLinkLost();
    emit linkChanged();
}

// The line settings are the gateway's, whatever the baud rate box shows.
bool ConsoleSession::OpenSerial(const QString& device, QString* error) {
    if (m_recordOpen) {
        *error = QString::fromUtf8(kLinkWhileRecordOpen);
        return false;
    }
    m_connected = true;
    m_serialDevice = device;
    if (!m_serial->Open(device)) {
        m_connected = false;
        *error = m_serial->lastError();
        emit linkChanged();
        return false;
    }
    emit serialOpened();
    m_mode = varno::LinkMode::Serial;
    m_watchdog.start();
    SendCommand(GetCurrentTimeCommand());
    m_gate->SetBusy(false);
    m_gate->SetBusyMessage(QString());
    emit linkChanged();
    return true;
}

bool ConsoleSession::CloseSerial(QString* error) {
    m_connected = false;
    m_serial->Close();
    m_gate->SetBusy(false);
    m_mode = varno::LinkMode::SerialClosed;
    *error = m_serial->lastError();
    m_clone->OnLinkLost();
    emit linkChanged();
    return error->isEmpty();
}

bool ConsoleSession::DropSerial() {
    const bool serialUp = m_connected && m_mode == varno::LinkMode::Serial;
    m_connected = false;
    emit linkChanged();
    if (!serialUp)
        return false;
    m_serial->Close(); // the device is gone; a failure to let go has nobody to tell
    // Frames read before the device went away may still wait in the link's queue: the
    // notice takes its place behind them.
    m_serial->NoteAfterReceived(
        QStringLiteral("\r\n串口 %1 已断开").arg(SerialLink::DevicePath(m_serialDevice)));
    m_clone->OnLinkLost();
    return true;
}

bool ConsoleSession::serialPortOpen() const {
    return m_serial->isOpen();
}

// ---- sending -----------------------------------------------------------------

bool ConsoleSession::CheckLink() {
    // Both checks run, so a missing connection and an empty port each get their own prompt. The
    // destination is applied and the indicator reset even when the result is false.
    bool ok = true;
    if (!m_connected) {
        emit prompt(QStringLiteral("请先连接！"));
        ok = false;
    }
    if (m_remotePort.isEmpty()) {
        emit prompt(QStringLiteral("填入端口号！"));
        ok = false;
    }
    ApplyDestination();
    emit resultIndicatorChanged(QStringLiteral("无"));
    return ok;
}

PageCommands::Readiness ConsoleSession::SendReadiness() {
    if (!m_connected || m_remotePort.isEmpty())
        return Readiness::NoLink;
    if (m_gate->busy())
        return Readiness::Busy;
    return m_gate->spacing() ? Readiness::Spacing : Readiness::Ready;
}

void ConsoleSession::Remark(const std::string& text) {
    emit line(QStringLiteral("\r\n") + QString::fromStdString(text), varno::LineKind::Info);
}

bool ConsoleSession::CheckSendGate() {
    // A busy gate explains itself only if a message was set; a send that follows too closely is
    // dropped without a word.
    switch (m_gate->TryPass()) {
    case SendGate::Verdict::Allowed:
        return true;
    case SendGate::Verdict::Busy:
        if (!m_gate->busyMessage().isEmpty())
            emit prompt(m_gate->busyMessage());
        return false;
    case SendGate::Verdict::Spacing:
        return false;
    }
    return false;
}

bool ConsoleSession::Admit(SendRequest::Gate gate) {
    if (!CheckLink())
        return false;
    // The gate is asked only once the link check has passed, and not at all for requests that skip
    // it.
    return gate == SendRequest::Gate::Skip || CheckSendGate();
}

bool ConsoleSession::SendGatewayPort(const QString& localAddress, const QString& localPort) {
    return Send({[&] {
                     Outgoing out;
                     out.bytes =
                         UdpLink::GatewayPortFrame(localAddress.toStdString(), localPort.toStdString());
                     // AsIs keeps BytesOnLink from adding the link's framing to a frame that is
                     // already complete.
                     out.framing = Outgoing::Framing::AsIs;
                     return std::optional<Outgoing>(std::move(out));
                 },
                 SendRequest::Gate::Skip});
}

namespace {

varno::Bytes BytesOnLink(const varno::Link* link, const Outgoing& out) {
    // Without a link there is no framing to apply, so the bytes are returned unchanged.
    return link && out.framing == Outgoing::Framing::Link ? link->Framed(out.bytes) : out.bytes;
}

// A raw frame a button would send for a query awaits its answer as the button's does.
varno::PostSend WithAwaitedAnswer(const Outgoing& out) {
    // A pending kind set by the command itself wins; the lookup by frame bytes only fills the gap.
    // The timer flags are combined with "or", so a timer the command asked for is not lost.
    varno::PostSend post = out.post;
    if (post.pendingKind)
        return post;
    if (const auto awaited = varno::AnswerAwaitedBy(out.bytes)) {
        post.pendingKind = awaited->pendingKind;
        post.responseTimer = post.responseTimer || awaited->responseTimer;
    }
    return post;
}

} // namespace

varno::Bytes ConsoleSession::PreviewBytes(const Outgoing& out) const {
    // Without a connection the preview shows the bytes as UDP would carry them.
    return BytesOnLink(m_connected ? ActiveLink() : m_udp, out);
}

// Over serial an empty command-bar row is echoed but nothing goes on the line. A serial
// port that is closed or gone (before the link is dropped) takes nothing, so nothing is
// shown or counted as sent; a refused write or datagram is reported after its echo.
bool ConsoleSession::Dispatch(const Outgoing& out) {
    const varno::Link* link = ActiveLink();
    const varno::Bytes bytes = BytesOnLink(link, out);
    const bool udp = m_mode == varno::LinkMode::Udp;
    if (!udp && !bytes.empty() && !(link && link->isOpen()))
        return ReportSendFailure(out);
    EchoSent(static_cast<int>(bytes.size()), &bytes, &out.bytes, QString::fromStdString(out.label));
    if (out.note) {
        varno::PacketRecord record{out.note->id, out.note->line, RecordKindOf(out.note->kind), Now()};
        m_records.Write([&](varno::PacketRecords& records) { records.Add(std::move(record)); });
        emit line(QString::fromStdString(out.note->line), varno::LineKind::Info);
    }
    if (out.countedKind)
        m_stats.Write([&](varno::PacketStats& stats) { stats.selector = *out.countedKind; });
    if (out.awaitsBeforeTransmit && out.post.pendingKind)
        m_gate->SetPendingKind(*out.post.pendingKind);
    const bool sent = (bytes.empty() && !udp) || TransmitOnLink(bytes);
    if (!sent)
        return ReportSendFailure(out);
    if (out.countedKind)
        m_stats.Write([&](varno::PacketStats& stats) { stats.CountSent(*out.countedKind); });
    const varno::PostSend post = WithAwaitedAnswer(out);
    ApplyPostSend(post);
    if (!bytes.empty())
        m_transactions->OnSent(out.bytes, out.label, post);
    return true;
}

bool ConsoleSession::ReportSendFailure(const Outgoing& out) {
    emit prompt(QStringLiteral("发送失败！"));
    if (out.countedKind)
        m_stats.Write([&](varno::PacketStats& stats) { stats.CountFailure(*out.countedKind); });
    return false;
}

void ConsoleSession::ApplyPostSend(const varno::PostSend& post) {
    // The message is set before MarkBusy emits busyStarted, so a slot reading busyMessage() finds
    // the new text. Fields that are not set leave the gate as it was.
    if (post.busyMessage)
        m_gate->SetBusyMessage(QString::fromStdString(*post.busyMessage));
    if (post.pendingKind)
        m_gate->SetPendingKind(*post.pendingKind);
    if (post.responseTimer)
        m_gate->RestartResponseTimer();
    if (post.markBusy)
        MarkBusy();
}

bool ConsoleSession::TransmitRaw(const varno::Bytes& bytes) {
    if (!TransmitOnLink(bytes))
        return false;
    m_transactions->OnSent(WithoutUdpPrefix(bytes), {}, {});
    return true;
}

bool ConsoleSession::TransmitOnLink(const varno::Bytes& bytes) {
    varno::Link* link = ActiveLink();
    if (!link)
        return false;
    if (link == m_udp)
        ApplyDestination(); // sends that skip the link check still go where the boxes say
    return link->Transmit(bytes);
}

void ConsoleSession::Echo(int length, const varno::Bytes* bytes, const QString& label) {
    // Clone bytes go out without added framing, so the wire form and the frame are the same.
    EchoSent(length, bytes, bytes, label);
}

void ConsoleSession::EchoSent(int length, const varno::Bytes* wire, const varno::Bytes* frame,
                              const QString& label) {
    m_sentBytes += length;
    emit sentCountChanged(m_sentBytes);
    if (!wire)
        return;
    ++m_framesSent;
    const qint64 now = FrameTime();
    m_roster.Write([&](varno::overview::TerminalRoster& roster) { roster.OnFrameSent(*frame, now); });
    emit frameSent(*frame);
    emit line(QStringLiteral("\r\n") + label + QStringLiteral("  ") + HexLine(*wire), varno::LineKind::Sent);
}

void ConsoleSession::MarkBusy() {
    // The flag is set before the signal, so a slot asking busy() already gets true.
    m_gate->SetBusy(true);
    emit busyStarted();
}

bool ConsoleSession::busy() const {
    return m_gate->busy();
}

QString ConsoleSession::busyMessage() const {
    return m_gate->busyMessage();
}

// ---- receiving ---------------------------------------------------------------

void ConsoleSession::OnDatagram(const QByteArray& datagram, quint16 otherPort) {
    if (!m_connected)
        return;
    if (datagram.size() >= kDatagramCapacity) {
        emit oversizeDatagram();
        return;
    }
    OnUnit(datagram, otherPort);
}

void ConsoleSession::OnUnit(const QByteArray& unit, quint16 otherPort) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(unit.constData());
    Receive(varno::ByteView(data, static_cast<std::size_t>(unit.size())), otherPort);
}

// Each unit is decoded and then echoed; clone requests held back over serial follow it.
// A datagram from another port of the gateway's host says which at the end of its hex line.
void ConsoleSession::Receive(varno::ByteView unit, quint16 otherPort) {
    AddReceiveCount(static_cast<int>(unit.size()));
    DecodeReceivedFrame(unit, otherPort);
    const QString mark = otherPort ? QStringLiteral("[端口 %1]").arg(otherPort) : QString();
    emit line(QStringLiteral("\r\n") + HexLine(unit) + mark, varno::LineKind::ReceivedHex);
    const QString cloneEchoes = m_clone->TakeDeferredEchoes();
    if (!cloneEchoes.isEmpty())
        emit line(cloneEchoes, varno::LineKind::Sent);
}

void ConsoleSession::AddReceiveCount(int n) {
    m_receivedBytes += n;
    m_receivedReport.Changed();
}

// The total is reported at once; the log hears of drops once a second at most.
void ConsoleSession::OnDropped(DropTally::Unit unit, qint64 count) {
    m_drops.Add(unit, count);
    emit dropsChanged(m_drops.StatusText());
    // The first drop is logged at once and starts the pause; drops during the pause add up and are
    // logged together when it ends.
    if (!m_dropReport.isActive())
        ReportDrops();
}

void ConsoleSession::ReportDrops() {
    // With nothing new the timer stays idle, so the next drop is again logged without delay.
    if (!m_drops.anyUnlogged())
        return;
    emit line(m_drops.TakeLogLines(), varno::LineKind::Info);
    m_dropReport.start();
}

void ConsoleSession::DecodeReceivedFrame(varno::ByteView received, quint16 otherPort) {
    const varno::PacketKind selector =
        m_stats.Read([](const varno::PacketStats& stats) { return stats.selector; });
    const varno::DecoderState state{m_gate->pendingKind(), selector, m_clone->cursor()};
    varno::DecodeResult result = varno::DecodeUplinkFrame(received, state);
    if (result.status == varno::FrameStatus::Empty)
        return;
    // Told once per change: a run of bad frames costs a view nothing.
    if (result.resultIndicator && *result.resultIndicator != m_resultIndicator) {
        m_resultIndicator = *result.resultIndicator;
        emit resultIndicatorChanged(QString::fromStdString(m_resultIndicator));
    }
    // Only a link's silence is watched; a record's frames start no timer.
    if (result.status == varno::FrameStatus::Frame && m_watchdog.isActive())
        m_watchdog.start();

    const varno::DecodeEffects& effects = result.effects;
    if (effects.clearPendingKind)
        m_gate->SetPendingKind(0);
    if (effects.stopResponseTimer)
        m_gate->StopResponseTimer();
    if (effects.clearBusy)
        m_gate->SetBusy(false);
    if (effects.clearBusyMessage)
        m_gate->SetBusyMessage(QString());
    if (effects.countFailure)
        m_stats.Write([&](varno::PacketStats& stats) { stats.CountFailure(*effects.countFailure); });
    const qint64 now = FrameTime();
    ++m_framesTaken;
    m_roster.Write(
        [&](varno::overview::TerminalRoster& roster) { roster.OnFrameReceived(result, now, otherPort); });
    emit frameDecoded(result);
    if (result.record) {
        result.record->timeMs = now;
        m_records.Write([&](varno::PacketRecords& records) { records.Add(std::move(*result.record)); });
    }
    const QString mark =
        result.status == varno::FrameStatus::Frame
            ? m_transactions->OnReceived(received.first(varno::kUplinkFrameSize), result.text)
            : QString();
    if (!result.text.empty()) {
        const QString text = QString::fromStdString(result.text);
        if (isSignalConnected(QMetaMethod::fromSignal(&ConsoleSession::frameShown))) {
            const varno::ByteView head = received.first(std::min(received.size(), varno::kUplinkFrameSize));
            emit frameShown(
                QByteArray(reinterpret_cast<const char*>(head.data()), static_cast<qsizetype>(head.size())),
                text);
        }
        emit line(text + mark, varno::LineKind::Decoded);
    }
    if (result.status == varno::FrameStatus::Frame)
        m_clone->OnDecodedFrame(effects.clone, received.first(varno::kUplinkFrameSize));
}

// ---- records -----------------------------------------------------------------

void ConsoleSession::ClearRecords() {
    // Records and statistics are cleared in two separate writes, so a reader in between can find
    // empty records beside the old counts.
    m_records.Write([](varno::PacketRecords& records) { records.Clear(); });
    m_stats.Write([](varno::PacketStats& stats) { stats.Clear(); });
}

void ConsoleSession::ClearRoster() {
    m_roster.Write([](varno::overview::TerminalRoster& roster) {
        const std::int64_t silence = roster.silenceMs();
        roster = varno::overview::TerminalRoster{};
        roster.SetSilenceMs(silence);
    });
}

void ConsoleSession::ClearCounters() {
    // Resets the byte totals, the indicator and the drop totals only; the records and packet
    // statistics belong to ClearRecords.
    m_receivedBytes = 0;
    m_sentBytes = 0;
    emit receivedCountChanged(0);
    emit sentCountChanged(0);
    m_resultIndicator = "--";
    emit resultIndicatorChanged(QString::fromStdString(m_resultIndicator));
    m_drops.ClearTotals();
    emit dropsChanged(m_drops.StatusText());
}

// ---- capture -----------------------------------------------------------------

bool ConsoleSession::StartCapture(const QString& path, QString* error) {
    // Starting during a running capture closes that one first; error is written only on failure.
    if (m_capture->start(path))
        return true;
    *error = m_capture->errorString();
    return false;
}

bool ConsoleSession::StartCaptureAside(const QString& path, QString* error) {
    if (m_capture->startAside(path))
        return true;
    *error = m_capture->errorString();
    return false;
}

bool ConsoleSession::PlaceCapture(QString* error) {
    if (m_capture->putInPlace())
        return true;
    *error = m_capture->errorString();
    return false;
}

qint64 ConsoleSession::StopCapture() {
    // Stopped before counting, so no record can slip in after the number is read; the count stays
    // until the next start.
    m_capture->stop();
    return m_capture->recordCount();
}

bool ConsoleSession::capturing() const {
    return m_capture->isRecording();
}

QString ConsoleSession::capturePath() const {
    return m_capture->path();
}

// ---- clone transfer ------------------------------------------------------------

void ConsoleSession::StartCloneRead() {
    // Any sends this leads to return through Echo and TransmitRaw, bypassing Dispatch and the send
    // gate.
    m_clone->OnReadPressed();
}

void ConsoleSession::OpenCloneSource(const QString& path) {
    // A file that cannot be opened is reported by a prompt, as there is no result to check.
    m_clone->OpenSource(path);
}

void ConsoleSession::StartCloneWrite() {
    // Writes from the source opened by OpenCloneSource; a source that is too short first leads to
    // a question to the operator.
    m_clone->OnWritePressed();
}
