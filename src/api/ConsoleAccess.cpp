#include "api/ConsoleAccess.h"

#include "client/ConsoleClient.h"
#include "protocol/DownlinkFrame.h"
#include "protocol/PacketRecords.h"
#include "protocol/overview/TerminalRoster.h"
#include "session/transcript/ShownText.h"

#include <QDateTime>

namespace varno::api {

namespace {

QString ModeName(LinkMode mode) {
    switch (mode) {
    case LinkMode::None:
        return QStringLiteral("none");
    case LinkMode::Udp:
        return QStringLiteral("udp");
    case LinkMode::Serial:
        return QStringLiteral("serial");
    case LinkMode::SerialClosed:
        return QStringLiteral("serialClosed");
    }
    return QStringLiteral("none");
}

QString RecordKindName(RecordKind kind) {
    switch (kind) {
    case RecordKind::P:
        return QStringLiteral("P");
    case RecordKind::M:
        return QStringLiteral("M");
    case RecordKind::U:
        return QStringLiteral("U");
    case RecordKind::None:
        break;
    }
    return QString();
}

QString TimeText(std::int64_t ms) {
    return ms == overview::kNever ? QString()
                                  : QDateTime::fromMSecsSinceEpoch(ms).toString(Qt::ISODateWithMs);
}

QString Joined(const QStringList& prompts, const QString& otherwise) {
    return prompts.isEmpty() ? otherwise : prompts.join(QLatin1Char('\n'));
}

} // namespace

ConsoleAccess::ConsoleAccess(client::ConsoleClient& client, QObject* parent)
    : QObject(parent), m_client(client) {}

QJsonObject ConsoleAccess::LinkStatus() {
    const client::ConsoleClient::Status status = m_client.status();
    return {{QStringLiteral("mode"), ModeName(m_client.linkMode())},
            {QStringLiteral("connected"), m_client.connected()},
            {QStringLiteral("serialOpen"), m_client.Do(client::IsSerialPortOpen{})},
            {QStringLiteral("busy"), status.busy},
            {QStringLiteral("framesReceived"), status.framesTaken},
            {QStringLiteral("framesSent"), status.framesSent}};
}

QString ConsoleAccess::ConnectUdp(int localPort, const QString& remoteAddress, int remotePort) {
    m_client.Do(client::SetDestination{remoteAddress, QString::number(remotePort)});
    return m_client.Do(client::ConnectUdp{QString::number(localPort)}).reason;
}

void ConsoleAccess::DisconnectUdp() {
    m_client.Do(client::DisconnectUdp{});
}

QString ConsoleAccess::OpenSerial(const QString& device) {
    const client::Outcome opened = m_client.Do(client::OpenSerial{device});
    if (opened.ok)
        return QString();
    return opened.reason.isEmpty() ? QStringLiteral("串口打开失败") : opened.reason;
}

QString ConsoleAccess::CloseSerial() {
    return m_client.Do(client::CloseSerial{}).reason;
}

QString ConsoleAccess::SendGatewayPort(const QString& localAddress, int localPort) {
    return Joined(
        m_client.DoKeepingPrompts(client::SendGatewayPort{localAddress, QString::number(localPort)}).prompts,
        {});
}

std::optional<std::string> ConsoleAccess::Type(const std::string& page, const std::string& field,
                                               const std::string& text) {
    return m_client.Do(client::TypeIntoField{page, field, text});
}

QString ConsoleAccess::NotAdmitted(const QStringList& prompts) const {
    if (!prompts.isEmpty())
        return prompts.join(QLatin1Char('\n'));
    const client::ConsoleClient::Status status = m_client.status();
    if (status.busy)
        return status.busyMessage.isEmpty() ? QStringLiteral("网关忙") : status.busyMessage;
    return QString();
}

ConsoleAccess::Sent ConsoleAccess::Press(const std::string& page, const std::string& button, bool confirmed) {
    using Status = page::PressResult::Status;
    const auto kept = m_client.DoKeepingPrompts(client::MarkedPress{page, button, confirmed});
    const page::PressResult& press = kept.result.press;
    Sent sent;
    sent.mark = kept.result.mark;
    sent.echo = EscapeControls(kept.result.echo);
    sent.frame = QString::fromLatin1(BytesToHexText(press.frame)).trimmed();
    switch (press.status) {
    case Status::Sent:
    case Status::Edited:
        sent.left = true;
        return sent;
    case Status::NotAdmitted:
        sent.refusal = NotAdmitted(kept.prompts);
        sent.spacing = sent.refusal.isEmpty();
        return sent;
    case Status::Refused:
        sent.refusal = QString::fromStdString(press.refusal);
        return sent;
    case Status::NeedsConfirm:
    case Status::NotSent:
    case Status::Unknown:
        break;
    }
    sent.refusal = Joined(kept.prompts, QStringLiteral("发送失败"));
    return sent;
}

ConsoleAccess::Sent ConsoleAccess::SendRow(const client::SendRow& row) {
    const auto kept = m_client.DoKeepingPrompts(row);
    Sent sent;
    sent.left = kept.result.left;
    sent.mark = kept.result.mark;
    sent.echo = EscapeControls(kept.result.echo);
    sent.frame = sent.echo.section(QStringLiteral("  "), -1).trimmed();
    if (!sent.left)
        sent.refusal = Joined(kept.prompts, QStringLiteral("发送失败"));
    return sent;
}

QJsonObject ConsoleAccess::Stats() {
    const PacketStats stats = m_client.stats();
    const client::ConsoleClient::Status status = m_client.status();
    return {{QStringLiteral("uSent"), stats.uSent},
            {QStringLiteral("uFailed"), stats.uFailed},
            {QStringLiteral("pSent"), stats.pSent},
            {QStringLiteral("pFailed"), stats.pFailed},
            {QStringLiteral("mSent"), stats.mSent},
            {QStringLiteral("mFailed"), stats.mFailed},
            {QStringLiteral("framesReceived"), status.framesTaken},
            {QStringLiteral("framesSent"), status.framesSent}};
}

QJsonArray ConsoleAccess::Roster() {
    return m_client.roster().Read([](const overview::TerminalRoster& roster) {
        QJsonArray rows;
        for (const overview::TerminalRow& row : roster.rows()) {
            QJsonObject item{{QStringLiteral("id"), row.id},
                             {QStringLiteral("firstSeen"), TimeText(row.firstSeenMs)},
                             {QStringLiteral("lastSeen"), TimeText(row.lastSeenMs)},
                             {QStringLiteral("uPackets"), row.uPackets},
                             {QStringLiteral("pPackets"), row.pPackets},
                             {QStringLiteral("mPackets"), row.mPackets},
                             {QStringLiteral("normalReports"), row.normalReports},
                             {QStringLiteral("heartbeats"), row.heartbeats},
                             {QStringLiteral("requests"), row.requests},
                             {QStringLiteral("lastText"), QString::fromStdString(row.lastText)},
                             {QStringLiteral("anomalous"), row.anomalous},
                             {QStringLiteral("lostContact"), row.lostContact}};
            if (row.otherPort != 0)
                item.insert(QStringLiteral("otherPort"), row.otherPort);
            if (row.secondLevelId)
                item.insert(QStringLiteral("secondLevelId"), *row.secondLevelId);
            rows.append(item);
        }
        return rows;
    });
}

QJsonArray ConsoleAccess::Records(const QString& kind, int idFrom, int idTo) {
    return m_client.records().Read([&](const PacketRecords& records) {
        QJsonArray found;
        for (const PacketRecord& record : records) {
            const QString recordKind = RecordKindName(record.kind);
            if ((!kind.isEmpty() && kind != recordKind) || record.id < idFrom || record.id > idTo)
                continue;
            found.append(
                QJsonObject{{QStringLiteral("id"), record.id},
                            {QStringLiteral("kind"), recordKind},
                            {QStringLiteral("time"), TimeText(record.timeMs)},
                            {QStringLiteral("text"), QString::fromStdString(record.text).trimmed()}});
        }
        return found;
    });
}

QJsonObject ConsoleAccess::SaveLog() {
    const DailyLog::SaveResult saved = m_client.Do(client::SaveLog{});
    QJsonObject result{{QStringLiteral("file"), saved.file}, {QStringLiteral("lines"), saved.lines}};
    if (!saved.ok)
        result.insert(QStringLiteral("error"), saved.error);
    return result;
}

QString ConsoleAccess::StartCapture(const QString& path) {
    return m_client.Do(client::StartCapture{path}).reason;
}

QJsonObject ConsoleAccess::StopCapture() {
    const client::CaptureStopped stopped = m_client.Do(client::StopCapture{});
    return {{QStringLiteral("path"), stopped.path},
            {QStringLiteral("records"), stopped.frames},
            {QStringLiteral("wasOn"), stopped.wasOn}};
}

} // namespace varno::api
