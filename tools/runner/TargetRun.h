#pragma once

#include "RecordClock.h"
#include "RunOutput.h"
#include "Script.h"
#include "ScriptRun.h"

#include "session/ConsoleSession.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace varno::runner {

// Where one run goes and what it leaves behind.
struct TargetSetup {
    QString name;    // as the user gave it: HOST:PORT or the device
    QString udpHost; // empty over serial
    QString udpPort;
    QString localPort; // 0: any free port
    QString serialDevice;
    QString logDir;
    QString pcapFile; // empty: no capture
    QString prefix;   // in front of every line on standard output
    QString dut;      // the unit under test: its --targets line's dut=, else --dut
    QString slot;
    QString recordFile; // empty: no run record
    bool retryNever = false;
    QString replayFile; // a record played instead of a gateway
};

// The script against one gateway: its own session, day's file, capture and result.
class TargetRun : public QObject {
    Q_OBJECT
public:
    TargetRun(TargetSetup setup, const Script& script);

    // Starts the capture, opens the link and puts the capture in place; false (errors() says
    // why) when the run cannot start, the old capture file untouched.
    bool Open();
    void Start();
    void Interrupt(int signal) { m_run.Interrupt(signal); }
    // Ends the capture and writes the day's file; the reasons of what could not be written are in errors().
    void Close();

    const TargetSetup& setup() const { return m_setup; }
    const ScriptRun& run() const { return m_run; }
    qint64 elapsedMs() const { return m_elapsedMs; }
    // Since the epoch, for the reports.
    qint64 startMillis() const { return m_startMillis; }
    qint64 endMillis() const { return m_startMillis + m_elapsedMs; }
    // Setup and write failures, each a full message.
    const QStringList& errors() const { return m_errors; }
    // What the run should know but did not fail for (frames dropped under a flood).
    const QStringList& notices() const { return m_notices; }
    void Report(const QString& text) { m_output.Report(text); }
    const ConsoleSession& session() const { return m_session; }

    static constexpr int kForgetRecordsMs = 1000;

signals:
    void finished();

private:
    bool StartCapture();
    bool OpenLink();
    bool OpenRecord();

    TargetSetup m_setup;
    ConsoleSession m_session;
    RunOutput m_output;
    ScriptRun m_run;
    std::unique_ptr<RecordClock> m_record;
    QTimer m_forgetRecords; // the records feed the window's data view only
    QElapsedTimer m_clock;
    qint64 m_elapsedMs = 0;
    qint64 m_startMillis = 0;
    QStringList m_errors;
    QStringList m_notices;
};

} // namespace varno::runner
