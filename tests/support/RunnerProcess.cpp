/*
 * Runs the VARNO_RUN program as a child and turns its end into an exit code and two texts. Run is
 * Start followed by Finish; called apart, they let a test signal or watch the child in between.
 * The free functions build arguments and judge a run by its result together with the simulator's
 * log.
 */
#include "support/RunnerProcess.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <csignal>

Runner::Runner() {
    m_process.setWorkingDirectory(m_folder.path());
}

QString Runner::WriteScript(const QString& text, const QString& name) {
    QFile file(Path(name));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(text.toUtf8());
    return file.fileName();
}

void Runner::Start(const QStringList& arguments) {
    m_process.start(QStringLiteral(VARNO_RUN), arguments);
}

// Waits with the event loop running, so a simulator's output is drained meanwhile and a
// flood cannot stall it on a full pipe.
RunResult Runner::Finish(int timeoutMs) {
    RunResult result;
    const bool ended =
        QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
    // After a timeout or a crash the result keeps its defaults, exit code -1 and empty texts, and
    // the output stays unread in the process. A child that timed out is not stopped here.
    if (!ended || m_process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = m_process.exitCode();
    result.out = QString::fromUtf8(m_process.readAllStandardOutput());
    result.err = QString::fromUtf8(m_process.readAllStandardError());
    return result;
}

RunResult Runner::Run(const QStringList& arguments, int timeoutMs) {
    Start(arguments);
    return Finish(timeoutMs);
}

void Runner::Signal(int signal) {
    ::kill(static_cast<pid_t>(m_process.processId()), signal);
}

QStringList Udp(quint16 port) {
    return {QStringLiteral("--udp"), QStringLiteral("127.0.0.1:%1").arg(port)};
}

int FramesReceived(SimulatorProcess& simulator) {
    return simulator.Count(QRegularExpression(QStringLiteral(" <- ")));
}

// The checks run in order and the first mismatch is described; the simulator is looked at only
// when the result itself fits.
QString StoppedBeforeSending(const RunResult& result, SimulatorProcess& simulator, const QString& message) {
    if (result.exitCode != 2)
        return QStringLiteral("exit %1: %2").arg(result.exitCode).arg(result.err);
    if (!result.err.contains(message))
        return QStringLiteral("no \"%1\" in: %2").arg(message, result.err);
    if (!result.out.isEmpty())
        return QStringLiteral("output: ") + result.out;
    // A frame sent just before the exit may not be in the simulator's log yet, so it gets 300 ms
    // to show up before the count.
    QTest::qWait(300);
    const int frames = FramesReceived(simulator);
    return frames == 0 ? QString() : QStringLiteral("%1 frames reached the simulator").arg(frames);
}
