#include "api/ConsoleAccess.h"

#include "protocol/PacketRecords.h"
#include "protocol/PacketStats.h"
#include "protocol/overview/TerminalRoster.h"
#include "session/ConsoleSession.h"
#include "session/Engine.h"
#include "session/transcript/ShownText.h"

#include <QDateTime>
#include <QJsonArray>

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

// The refusals the window would show for a send that may not go now.
QString ReadinessRefusal(ConsoleSession& session, PageCommands::Readiness readiness) {
    switch (readiness) {
    case PageCommands::Readiness::NoLink:
        return QStringLiteral("请先连接！");
    case PageCommands::Readiness::Busy:
        return session.busyMessage();
    case PageCommands::Readiness::Spacing:
    case PageCommands::Readiness::Ready:
        break;
    }
    return QString();
}

} // namespace

ConsoleAccess::ConsoleAccess(Engine& engine, QObject* parent) : QObject(parent), m_engine(engine) {
    connect(
        &engine.session(), &ConsoleSession::line, this,
        [this](const QString& text, LineKind kind) {
            emit line(text, kind, QDateTime::currentMSecsSinceEpoch(), ++m_lines);
        },
        Qt::DirectConnection);
}

QJsonObject ConsoleAccess::LinkStatus() {
    return m_engine.Get([this] {
        ConsoleSession& session = m_engine.session();
        return QJsonObject{{QStringLiteral("mode"), ModeName(session.linkMode())},
                           {QStringLiteral("connected"), session.connected()},
                           {QStringLiteral("serialOpen"), session.serialPortOpen()},
                           {QStringLiteral("busy"), session.busy()},
                           {QStringLiteral("framesReceived"), session.framesTaken()},
                           {QStringLiteral("framesSent"), session.framesSent()}};
    });
}

QString ConsoleAccess::ConnectUdp(int localPort, const QString& remoteAddress, int remotePort) {
    return m_engine.Get([&] {
        QString error;
        m_engine.session().SetDestination(remoteAddress, QString::number(remotePort));
        m_engine.session().ConnectUdp(QString::number(localPort), &error);
        return error;
    });
}

void ConsoleAccess::DisconnectUdp() {
    m_engine.Run([this] { m_engine.session().DisconnectUdp(); });
}

QString ConsoleAccess::OpenSerial(const QString& device) {
    return m_engine.Get([&] {
        QString error;
        if (!m_engine.session().OpenSerial(device, &error) && error.isEmpty())
            error = QStringLiteral("串口打开失败");
        return error;
    });
}

QString ConsoleAccess::CloseSerial() {
    return m_engine.Get([&] {
        QString error;
        m_engine.session().CloseSerial(&error);
        return error;
    });
}

QString ConsoleAccess::SendGatewayPort(const QString& localAddress, int localPort) {
    return m_engine.Get([&] {
        ConsoleSession& session = m_engine.session();
        if (const QString refusal = ReadinessRefusal(session, session.SendReadiness()); !refusal.isEmpty())
            return refusal;
        return session.SendGatewayPort(localAddress, QString::number(localPort)) ? QString()
                                                                                 : QStringLiteral("发送失败");
    });
}

ConsoleAccess::Sent ConsoleAccess::Send(const Build& build, SendRequest::Gate gate, const std::string& step) {
    return m_engine.Get([&] {
        ConsoleSession& session = m_engine.session();
        Sent sent;
        const PageCommands::Readiness readiness = session.SendReadiness();
        sent.refusal = ReadinessRefusal(session, readiness);
        if (!sent.refusal.isEmpty())
            return sent;
        if (readiness == PageCommands::Readiness::Spacing && gate == SendRequest::Gate::Check) {
            sent.spacing = true;
            return sent;
        }
        std::string refusal;
        const std::optional<Outgoing> out = build(&refusal);
        if (!out) {
            sent.refusal = QString::fromStdString(refusal);
            return sent;
        }
        if (!step.empty())
            session.NoteSent(step);
        const QMetaObject::Connection echo =
            connect(&session, &ConsoleSession::line, &session, [&sent](const QString& text, LineKind kind) {
                if (kind == LineKind::Sent && sent.echo.isEmpty())
                    sent.echo = ShownLines(text, kind).join(QLatin1Char('\n'));
            });
        sent.left = session.Admit(gate) && session.Dispatch(*out);
        disconnect(echo);
        sent.mark = m_lines;
        sent.frame = sent.echo.section(QStringLiteral("  "), -1).trimmed();
        if (!sent.left && sent.refusal.isEmpty())
            sent.refusal = QStringLiteral("发送失败");
        return sent;
    });
}

QJsonObject ConsoleAccess::SaveLog() {
    return m_engine.Get([this] {
        const DailyLog::SaveResult saved = m_engine.transcript().Save();
        QJsonObject result{{QStringLiteral("file"), saved.file}, {QStringLiteral("lines"), saved.lines}};
        if (!saved.ok)
            result.insert(QStringLiteral("error"), saved.error);
        return result;
    });
}

QJsonObject ConsoleAccess::Stats() {
    return m_engine.Get([this] {
        ConsoleSession& session = m_engine.session();
        const PacketStats stats = session.packetStats().Copy();
        return QJsonObject{{QStringLiteral("uSent"), stats.uSent},
                           {QStringLiteral("uFailed"), stats.uFailed},
                           {QStringLiteral("pSent"), stats.pSent},
                           {QStringLiteral("pFailed"), stats.pFailed},
                           {QStringLiteral("mSent"), stats.mSent},
                           {QStringLiteral("mFailed"), stats.mFailed},
                           {QStringLiteral("framesReceived"), session.framesTaken()},
                           {QStringLiteral("framesSent"), session.framesSent()},
                           {QStringLiteral("droppedDatagrams"), session.droppedDatagrams()},
                           {QStringLiteral("droppedSerialBytes"), session.droppedSerialBytes()}};
    });
}

QJsonArray ConsoleAccess::Roster() {
    return m_engine.session().terminalRoster().Read([](const overview::TerminalRoster& roster) {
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
    return m_engine.session().packetRecords().Read([&](const PacketRecords& records) {
        QJsonArray found;
        for (const PacketRecord& record : records) {
            const QString recordKind = RecordKindName(record.kind);
            if ((!kind.isEmpty() && kind != recordKind) || record.id < idFrom || record.id > idTo)
                continue;
            found.append(QJsonObject{{QStringLiteral("id"), record.id},
                                     {QStringLiteral("kind"), recordKind},
                                     {QStringLiteral("time"), TimeText(record.timeMs)},
                                     {QStringLiteral("text"), QString::fromStdString(record.text).trimmed()}});
        }
        return found;
    });
}

QString ConsoleAccess::StartCapture(const QString& path) {
    return m_engine.Get([&] {
        QString error;
        m_engine.session().StartCapture(path, &error);
        return error;
    });
}

QJsonObject ConsoleAccess::StopCapture() {
    return m_engine.Get([this] {
        ConsoleSession& session = m_engine.session();
        const QString path = session.capturePath();
        const qint64 records = session.StopCapture();
        return QJsonObject{{QStringLiteral("path"), path}, {QStringLiteral("records"), records}};
    });
}

} // namespace varno::api
