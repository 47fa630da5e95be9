#pragma once

#include "Page.h"
#include "RunOutput.h"
#include "Script.h"

#include "session/LineKind.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <map>
#include <vector>

class ConsoleSession;

namespace varno::runner {

// What became of one expect, for the summary and the JUnit report.
struct ExpectOutcome {
    enum class State { NotRun, Passed, Failed };
    const Step* step = nullptr;
    State state = State::NotRun;
    qint64 elapsedMs = 0;
    QString message;
};

// Runs a checked script step by step on a session whose link is up.
class ScriptRun : public QObject {
    Q_OBJECT
public:
    enum Exit { kPassed = 0, kExpectFailed = 1, kError = 2, kInterrupted = 130 };

    ScriptRun(ConsoleSession& session, const Script& script, RunOutput& output, QObject* parent = nullptr);

    void Start();
    // Ctrl-C: ends the run where it stands.
    void Interrupt();
    // The link went away or the capture could not be written: the run ends with kError.
    void EndWithError(const QString& why);

    const std::vector<ExpectOutcome>& outcomes() const { return m_outcomes; }
    // Why the run ended early, when it did.
    const QString& failure() const { return m_failure; }

    // A press waits this long for the send gate before it counts as failed.
    static constexpr int kGateWaitMs = 10000;
    static constexpr int kGatePollMs = 20;

signals:
    void finished(int exitCode);

private:
    void OnLine(const QString& text, LineKind kind);
    void Next();
    void BeginStep();
    void TryPress();
    bool SendPress();
    Page& PageOf(const Step& step);
    void SendHex();
    bool CheckExpect();
    void ExpectTimedOut();
    void Finish(int code, const QString& failure = {});
    const Step& step() const { return m_script.steps[m_index]; }
    ExpectOutcome& OutcomeOf(const Step& step);

    ConsoleSession& m_session;
    const Script& m_script;
    RunOutput& m_output;
    std::map<const terminal::PageTable*, Page> m_pages;
    std::size_t m_index = 0;
    bool m_done = false;
    QStringList m_decoded;              // decoded received lines in arrival order
    std::vector<qsizetype> m_stepStart; // decoded lines already there when each step began
    QTimer m_timer;                     // the running step's wait, poll or deadline
    QElapsedTimer m_stepClock;
    std::vector<ExpectOutcome> m_outcomes;
    QString m_failure;
};

} // namespace varno::runner
