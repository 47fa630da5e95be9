#pragma once

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The gateway simulator as a child process. It is killed when this object goes, and by
// the kernel when the test process dies first, so no run leaves one behind.
class SimulatorProcess {
public:
    explicit SimulatorProcess(const QString& program);
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    bool Start(const QStringList& arguments);
    // Starts on UDP port `port` of 127.0.0.1 (0: a free one) and returns the port, 0 on failure.
    quint16 StartUdp(QStringList arguments, quint16 port = 0);
    // Starts on a pseudo-terminal and returns its device path, empty on failure.
    QString StartSerial(QStringList arguments);

    // Ctrl-C: the exit code, or -1 when the simulator does not end within 5 s.
    int Interrupt();

    // Waits until the output (stdout and stderr) matches from `from` on; returns the first
    // capture group, or the whole match without groups, or an empty text after the timeout.
    QString WaitFor(const QRegularExpression& pattern, int timeoutMs = 10000, qsizetype from = 0);
    // How often the output holds `pattern` so far.
    int Count(const QRegularExpression& pattern, qsizetype from = 0);
    QString output();
    qsizetype outputSize() { return output().size(); }

private:
    void Collect();

    QString m_program;
    QProcess m_process;
    QByteArray m_output;
};
