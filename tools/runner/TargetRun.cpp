#include "TargetRun.h"

#include "OutputFiles.h"

#include "session/link/Link.h"

#include <QDateTime>
#include <QFile>

namespace varno::runner {

TargetRun::TargetRun(TargetSetup setup, const Script& script)
    : m_setup(std::move(setup)), m_output(m_setup.logDir, m_setup.prefix),
      m_run(m_session, script, m_output) {
    m_run.SetRetryNever(m_setup.retryNever);
    connect(&m_session.serialLink(), &Link::gone, &m_run,
            [this] { m_run.EndWithError(QStringLiteral("the serial device went away")); });
    connect(&m_session.udpLink(), &Link::refused, &m_run, [this](const QString& peer) {
        m_run.EndWithError(QStringLiteral("port unreachable: nothing listens on %1").arg(peer));
    });
    connect(&m_session, &ConsoleSession::captureFailed, &m_run, [this](const QString& reason) {
        m_run.EndWithError(QStringLiteral("cannot write %1: %2").arg(m_setup.pcapFile, reason));
    });
    // Kept, they would grow with every frame up to the window's bound of records.
    connect(&m_forgetRecords, &QTimer::timeout, &m_session, &ConsoleSession::ClearRecords);
    m_forgetRecords.start(kForgetRecordsMs);
    connect(&m_run, &ScriptRun::finished, this, [this] {
        m_elapsedMs = m_clock.elapsed();
        emit finished();
    });
}

bool TargetRun::Open() {
    if (!m_setup.replayFile.isEmpty())
        return OpenRecord();
    if (!StartCapture())
        return false;
    if (!OpenLink()) {
        m_session.StopCapture();
        return false;
    }
    if (m_setup.pcapFile.isEmpty())
        return true;
    QString error;
    if (m_session.PlaceCapture(&error))
        return true;
    m_errors << QStringLiteral("cannot write %1: %2").arg(m_setup.pcapFile, error);
    return false;
}

// Started before the link opens, so that the serial link's opening query is recorded too.
bool TargetRun::StartCapture() {
    if (m_setup.pcapFile.isEmpty())
        return true;
    QString error;
    if (m_session.StartCaptureAside(m_setup.pcapFile, &error))
        return true;
    m_errors << QStringLiteral("cannot write %1: %2").arg(m_setup.pcapFile, error);
    return false;
}

bool TargetRun::OpenLink() {
    // A serial device takes precedence over the UDP settings.
    if (!m_setup.serialDevice.isEmpty()) {
        // The link check wants a remote port even over serial, as the window's box always has one.
        m_session.SetDestination(QString(), QStringLiteral("3100"));
        QString error;
        if (m_session.OpenSerial(m_setup.serialDevice, &error))
            return true;
        m_errors << QStringLiteral("cannot open %1: %2").arg(m_setup.serialDevice, error);
        return false;
    }
    m_session.SetDestination(m_setup.udpHost, m_setup.udpPort);
    QString error;
    if (m_session.ConnectUdp(m_setup.localPort, &error))
        return true;
    m_errors << QStringLiteral("cannot listen on local port %1: %2").arg(m_setup.localPort, error);
    return false;
}

// Nothing is opened but the file: the record's sends are shown, none is made.
bool TargetRun::OpenRecord() {
    m_record = std::make_unique<RecordClock>(m_session);
    QString error;
    if (!m_record->Open(m_setup.replayFile, &error)) {
        m_errors << QStringLiteral("cannot replay %1: %2").arg(m_setup.replayFile, error);
        return false;
    }
    m_run.SetRecord(m_record.get());
    return true;
}

void TargetRun::Start() {
    m_startMillis = QDateTime::currentMSecsSinceEpoch();
    m_clock.start();
    m_run.Start();
}

void TargetRun::Close() {
    m_session.StopCapture();
    if (m_record)
        m_notices << m_record->Notices();
    if (!m_session.dropTotalText().isEmpty())
        m_notices << QStringLiteral("frames came faster than the run could take them: %1")
                         .arg(m_session.dropTotalText());
    if (!m_output.Save())
        m_errors << m_output.writeError();
}

} // namespace varno::runner
