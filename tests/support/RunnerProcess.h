#pragma once

#include "support/SimulatorProcess.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// varno-run as a child process in a scratch folder of its own (its working directory).
struct RunResult {
    int exitCode = -1;
    QString out;
    QString err;
};

class Runner {
public:
    Runner();

    QString Path(const QString& name) const { return m_folder.filePath(name); }
    // Writes a script (UTF-8) into the folder and returns its path.
    QString WriteScript(const QString& text, const QString& name = QStringLiteral("script.txt"));

    void Start(const QStringList& arguments);
    RunResult Finish(int timeoutMs = 30000);
    RunResult Run(const QStringList& arguments, int timeoutMs = 30000);
    // Sends a signal to the running runner.
    void Signal(int signal);

    QProcess& process() { return m_process; }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
};

QStringList Udp(quint16 port);
// The simulator logs every datagram or frame it received with "<-".
int FramesReceived(SimulatorProcess& simulator);

// Answers only, long procedures short.
inline const QStringList kQuietSimulator = {QStringLiteral("--quiet"), QStringLiteral("--procedure-ms"),
                                            QStringLiteral("1500")};

// Empty when the run ended with 2, `message` on standard error, nothing on standard output and
// no frame at the simulator; else what was wrong.
QString StoppedBeforeSending(const RunResult& result, SimulatorProcess& simulator, const QString& message);
