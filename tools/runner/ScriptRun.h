#pragma once

#include "Captures.h"
#include "session/transcript/LineMatcher.h"
#include "protocol/page/TypedPage.h"
#include "RecentLines.h"
#include "RunOutput.h"
#include "Script.h"
#include "StepTimer.h"

#include "session/transcript/LineKind.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <map>
#include <optional>
#include <vector>

class AutoReplyEngine;
class ConsoleSession;

namespace varno::runner {

// What became of one checking step (or of the step a run ended on), for the JUnit report.
struct StepOutcome {
    enum class State { NotRun, Passed, Failed, Error };
    const Step* step = nullptr;
    State state = State::NotRun;
    qint64 elapsedMs = 0;
    QString message;
    QStringList earlierFailures; // attempts of a retry block that failed here before
};

// Each step as it ran, in order (a retried block's steps once per attempt).
struct StepTrace {
    const Step* step = nullptr;
    qint64 startMs = 0; // from the run's start
    qint64 elapsedMs = 0;
    StepOutcome::State state = StepOutcome::State::Passed;
};

// A retry block that passed after failing.
struct FlakyBlock {
    const Step* retry = nullptr;
    int attempt = 0;      // the one that passed, from 1
    QStringList failures; // of the attempts before it
};

// What one measure step measured (its last attempt, when retried).
struct MeasurementOutcome {
    const Step* step = nullptr;
    Measured measured;
};

// Runs a checked script step by step on a session whose link is up.
class ScriptRun : public QObject {
    Q_OBJECT
public:
    enum Exit { kPassed = 0, kExpectFailed = 1, kError = 2, kSignalBase = 128 };

    ScriptRun(ConsoleSession& session, const Script& script, RunOutput& output, QObject* parent = nullptr);

    void Start();
    // Retry blocks run once, whatever their count.
    void SetRetryNever(bool never) { m_retryNever = never; }
    // Runs against a record instead of a gateway: its time is the record's, a press takes its
    // next sent frame.
    void SetRecord(RecordClock* clock);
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
    const std::vector<MeasurementOutcome>& measurements() const { return m_measurements; }
    const std::vector<FlakyBlock>& flakyBlocks() const { return m_flaky; }
    const std::vector<StepTrace>& trace() const { return m_trace; }

    // A press looks at the send gate this often while it waits (as long as its busy-wait).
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
    void PressOnRecord(const Bytes& frame);
    std::optional<Bytes> BuildPress();
    page::TypedPage& PageOf(const Step& step);
    void SendHex();
    void AddAutoReply();
    bool Watches(std::size_t index) const;
    const LineMatcher* MatcherFor(std::size_t index);
    void PassExpect(const LineMatch& match);
    void MarkPassed();
    void UnwantedLine(const QString& line);
    void RunCheck();
    void RunMeasure();
    void MatcherGaveUp(std::size_t index, const QString& line);
    void ExpectTimedOut();
    void CheckAnswer();
    void NoteSent(std::optional<std::uint64_t> before);
    void FailStep(int code, StepOutcome::State state, const QString& message);
    void Advance();
    void Trace(StepOutcome::State state);
    void EnterRetry();
    void LeaveRetry();
    // After a failure inside a retry block with attempts left: back to its first step.
    bool RetryAfter(const QString& message);
    void Finish(int code, const QString& failure = {});
    const Step& step() const { return m_script.steps[m_index]; }
    StepOutcome& OutcomeOf(const Step& step);
    MeasurementOutcome* MeasurementOf(const Step& step);

    ConsoleSession& m_session;
    // Made by the first auto-reply step; its rules last for the rest of the run.
    AutoReplyEngine* m_autoReplies = nullptr;
    const Script& m_script;
    RunOutput& m_output;
    std::map<const page::PageTable*, page::TypedPage> m_pages;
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
    StepTimer m_timer;
    QElapsedTimer m_stepClock;
    QElapsedTimer m_runClock;
    qint64 m_stepStartMs = 0;
    std::vector<StepTrace> m_trace;
    std::vector<StepOutcome> m_outcomes;
    std::vector<MeasurementOutcome> m_measurements;
    struct OpenRetry {
        std::size_t begin = 0; // index of its retry step
        int left = 0;          // attempts still allowed
        QStringList failures;
    };
    std::vector<OpenRetry> m_retries; // innermost last
    std::vector<FlakyBlock> m_flaky;
    QStringList m_attemptsFailed; // of the innermost block whose attempts ran out
    bool m_retryNever = false;
    QString m_failure;
    std::optional<std::uint64_t> m_pressed; // the last press's transaction, for expect-answer
    RecordClock* m_record = nullptr;
};

} // namespace varno::runner
