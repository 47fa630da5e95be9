#pragma once

#include "Captures.h"
#include "LineMatcher.h"
#include "Page.h"
#include "RecentLines.h"
#include "RunOutput.h"
#include "Script.h"

#include "session/LineKind.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <map>
#include <optional>
#include <vector>

class ConsoleSession;

namespace varno::runner {

// What became of one checking step (or of the step a run ended on), for the JUnit report.
struct StepOutcome {
    enum class State { NotRun, Passed, Failed, Error };
    const Step* step = nullptr;
    State state = State::NotRun;
    qint64 elapsedMs = 0;
    QString message;
};

// Runs a checked script step by step on a session whose link is up.
class ScriptRun : public QObject {
    Q_OBJECT
public:
    enum Exit { kPassed = 0, kExpectFailed = 1, kError = 2, kSignalBase = 128 };

    ScriptRun(ConsoleSession& session, const Script& script, RunOutput& output, QObject* parent = nullptr);

    void Start();
    // A stop signal (Ctrl-C, SIGTERM, SIGHUP): the run ends where it stands with 128 + signal.
    void Interrupt(int signal);
    // The link went away or the capture could not be written: the run ends with kError.
    void EndWithError(const QString& why);

    const std::vector<StepOutcome>& outcomes() const { return m_outcomes; }
    // Why the run ended early, when it did.
    const QString& failure() const { return m_failure; }
    int exitCode() const { return m_exitCode; }
    bool done() const { return m_done; }
    int stepsRun() const { return m_stepsRun; }
    // Expects, expect-nots and checks that passed.
    int checksPassed() const { return m_checksPassed; }

    // A press waits this long for the send gate before it counts as failed.
    static constexpr int kGateWaitMs = 10000;
    static constexpr int kGatePollMs = 20;

signals:
    void finished(int exitCode);

private:
    void OnLine(const QString& text, LineKind kind);
    void OnShownLine(const QString& line);
    void Next();
    void BeginStep();
    void TryPress();
    bool SendPress();
    Page& PageOf(const Step& step);
    void SendHex();
    bool Watches(std::size_t index) const;
    const LineMatcher* MatcherFor(std::size_t index);
    void PassExpect(const LineMatch& match);
    void MarkPassed();
    void UnwantedLine(const QString& line);
    void RunCheck();
    void MatcherGaveUp(std::size_t index, const QString& line);
    void ExpectTimedOut();
    void CheckAnswer();
    void NoteSent(std::optional<std::uint64_t> before);
    void FailStep(int code, StepOutcome::State state, const QString& message);
    void Finish(int code, const QString& failure = {});
    const Step& step() const { return m_script.steps[m_index]; }
    StepOutcome& OutcomeOf(const Step& step);

    ConsoleSession& m_session;
    const Script& m_script;
    RunOutput& m_output;
    std::map<const page::PageTable*, Page> m_pages;
    std::map<const Step*, LineMatcher> m_matchers;
    Captures m_captures;
    std::size_t m_index = 0;
    int m_stepsRun = 0;
    int m_checksPassed = 0;
    bool m_done = false;
    int m_exitCode = kPassed;
    // An expect counts lines from the moment the step before it began: lines during that
    // step are tried on it as they come, and the first match waits here.
    std::optional<LineMatch> m_matchForCurrent;
    std::optional<LineMatch> m_matchForNext;
    bool m_currentPassed = false;
    RecentLines m_recent;
    QTimer m_timer; // the running step's wait, poll or deadline
    QElapsedTimer m_stepClock;
    std::vector<StepOutcome> m_outcomes;
    QString m_failure;
    std::optional<std::uint64_t> m_pressed; // the last press's transaction, for expect-answer
};

} // namespace varno::runner
