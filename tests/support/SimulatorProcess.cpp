/*
 * Starts a simulator program and gathers its output in one growing buffer that tests can search.
 * WaitFor and Count read through output(), which first drains the process into m_output. Nothing
 * is dropped from the buffer, so a size taken earlier can serve as `from` to look at newer text
 * only.
 */
#include "support/SimulatorProcess.h"

#include <QTest>

#include <csignal>
#include <sys/prctl.h>

SimulatorProcess::SimulatorProcess(const QString& program) : m_program(program) {
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Runs in the child between fork and exec. The setting outlasts an ordinary exec and fires
    // when the thread that started the child ends.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

SimulatorProcess::~SimulatorProcess() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

bool SimulatorProcess::Start(const QStringList& arguments) {
    m_process.start(m_program, arguments);
    return m_process.waitForStarted(5000);
}

quint16 SimulatorProcess::StartUdp(QStringList arguments, quint16 port) {
    arguments << QStringLiteral("--port") << QString::number(port);
    if (!Start(arguments))
        return 0;
    return WaitFor(QRegularExpression(QStringLiteral(R"(listening on UDP 127\.0\.0\.1:(\d+))"))).toUShort();
}

QString SimulatorProcess::StartSerial(QStringList arguments) {
    arguments << QStringLiteral("--serial");
    if (!Start(arguments))
        return {};
    return WaitFor(QRegularExpression(QStringLiteral(R"(Serial device: (/dev/pts/\d+))")));
}

int SimulatorProcess::Interrupt() {
    if (m_process.state() != QProcess::Running)
        return -1;
    ::kill(static_cast<pid_t>(m_process.processId()), SIGINT);
    if (!m_process.waitForFinished(5000))
        return -1;
    Collect();
    // A simulator that dies of the signal instead of handling it has no normal exit, so it also
    // gives -1.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

void SimulatorProcess::Collect() {
    m_output += m_process.readAll();
}

QString SimulatorProcess::output() {
    Collect();
    return QString::fromUtf8(m_output);
}

QString SimulatorProcess::WaitFor(const QRegularExpression& pattern, int timeoutMs, qsizetype from) {
    QRegularExpressionMatch match;
    const auto found = [&] {
        // The text from `from` on is matched afresh at each try, because a line may arrive in
        // pieces.
        match = pattern.match(output(), from);
        return match.hasMatch();
    };
    // The window under test keeps running while the output is awaited.
    if (!QTest::qWaitFor(found, timeoutMs))
        return {};
    return match.lastCapturedIndex() >= 1 ? match.captured(1) : match.captured(0);
}

int SimulatorProcess::Count(const QRegularExpression& pattern, qsizetype from) {
    int count = 0;
    QRegularExpressionMatchIterator it = pattern.globalMatch(output(), from);
    for (; it.hasNext(); it.next())
        ++count;
    return count;
}
