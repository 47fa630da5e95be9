/*
 * Drives a checked script one step at a time from the event loop, on a live session or against a
 * record. BeginStep starts the step at m_index and either finishes it at once or arms m_timer,
 * whose connection is made anew for each step. Next reports a passed step and moves on; FailStep
 * goes back into a retry block or ends the run through Finish. Session lines come in beside this
 * through OnLine and are tried on the running expect and on one right behind it. Pages and
 * captured values last from step to step.
 */
#include "ScriptRun.h"

#include "AnswerReport.h"
#include "CheckSteps.h"
#include "ScriptSource.h"
#include "session/transcript/ShownText.h"

#include "platform/StopSignal.h"
#include "protocol/commandbar/CommandBarRows.h"
#include "session/ConsoleSession.h"
#include "session/send/AutoReplyEngine.h"
#include "session/send/Outgoing.h"
#include "session/send/SendGate.h"
#include "session/traffic/TransactionWatch.h"

#include <QDateTime>

#include <algorithm>

namespace varno::runner {

namespace {

bool IsChecking(Step::Kind kind) {
    return kind == Step::Kind::Expect || kind == Step::Kind::ExpectNot || kind == Step::Kind::ExpectAnswer ||
           kind == Step::Kind::Check || kind == Step::Kind::Measure;
}

} // namespace

ScriptRun::ScriptRun(ConsoleSession& session, const Script& script, RunOutput& output, QObject* parent)
    : QObject(parent), m_session(session), m_script(script), m_output(output) {
    // Listed up front so that checks the run does not reach still show up as NotRun. The entries
    // point into m_script, so its steps must neither move nor go away while the run exists.
    for (const Step& s : m_script.steps)
        if (IsChecking(s.kind))
            m_outcomes.push_back(StepOutcome{&s, StepOutcome::State::NotRun, 0, {}});
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer); // a wait or an expect-not lasts at least its time
    connect(&m_session, &ConsoleSession::line, this, &ScriptRun::OnLine);
    connect(&m_session, &ConsoleSession::prompt, this,
            [this](const QString& text) { m_output.Prompt(text); });
}

void ScriptRun::Start() {
    m_index = 0;
    m_runClock.start();
    // Begun from the event loop, since a script without steps would otherwise emit finished inside
    // this call.
    QTimer::singleShot(0, this, &ScriptRun::BeginStep);
}

// SIGINT, number 2, ends the run with 130. That code is not kExpectFailed, so FailStep does not
// take it into a retry block.
void ScriptRun::Interrupt(int signal) {
    const QString why =
        QStringLiteral("interrupted (%1)").arg(QLatin1String(varno::platform::SignalName(signal)));
    // With no step left, step() would read past the end of the list, so the run then finishes
    // without naming one.
    if (m_index < m_script.steps.size())
        FailStep(kSignalBase + signal, StepOutcome::State::Error,
                 QStringLiteral("%1: %2: %3").arg(step().where).arg(step().source, why));
    else
        Finish(kSignalBase + signal, why);
}

void ScriptRun::EndWithError(const QString& why) {
    if (m_index < m_script.steps.size())
        FailStep(kError, StepOutcome::State::Error,
                 QStringLiteral("%1: %2: %3").arg(step().where).arg(step().source, why));
    else
        Finish(kError, why);
}

void ScriptRun::OnLine(const QString& text, LineKind kind) {
    // The output gets the line whatever its kind and even after the run is done; what it hands
    // back are the shown lines the expects are tried on.
    const QStringList shown = m_output.Line(text, kind);
    if (kind != LineKind::Decoded || m_done)
        return;
    // A pass moves on only through the timer, so the lines behind it in this batch are still tried
    // on the expect that comes next.
    for (const QString& line : shown)
        OnShownLine(line);
}

bool ScriptRun::Watches(std::size_t index) const {
    if (index >= m_script.steps.size())
        return false;
    const Step::Kind kind = m_script.steps[index].kind;
    return kind == Step::Kind::Expect || kind == Step::Kind::ExpectNot;
}

// The step's expression with the captured values filled in, made when first wanted; none
// while a value it names may still change (the running expect captures it).
const LineMatcher* ScriptRun::MatcherFor(std::size_t index) {
    const Step& s = m_script.steps[index];
    // Keyed by the step's address. The pointer handed out survives later insertions, as a std::map
    // does not move its entries; a retry erases those of its block.
    if (const auto found = m_matchers.find(&s); found != m_matchers.end())
        return &found->second;
    const std::vector<VariableReference> refs = VariableReferences(s.patternText);
    if (refs.empty())
        return &m_matchers.try_emplace(&s, s.pattern).first->second;
    // A matcher made too early would be kept with the old value. Looking ahead from an expect that
    // captures ID to one on ${ID} therefore gives none until m_currentPassed is set. Any reference
    // in the pattern counts, not just one to the captured name.
    const bool capturing =
        index > m_index && !step().captureName.isEmpty() && step().kind == Step::Kind::Expect;
    if (capturing && !m_currentPassed)
        return nullptr;
    return &m_matchers
                .try_emplace(&s,
                             QRegularExpression(m_captures.Filled(s.patternText, Captures::Fill::AsPattern)))
                .first->second;
}

// Each line is tried once on the running expect and once on an expect right behind the
// running step, never again.
void ScriptRun::OnShownLine(const QString& line) {
    m_recent.Add(m_index, line);
    // The step behind comes first, so a line that passes the running expect can be kept for the
    // next one as well, unless that one still waits for a captured value. The first match is kept
    // and later ones are not looked for.
    if (Watches(m_index + 1) && !m_matchForNext) {
        if (const LineMatcher* matcher = MatcherFor(m_index + 1)) {
            const LineMatch match = matcher->Match(line);
            if (match.gaveUp)
                return MatcherGaveUp(m_index + 1, line);
            if (match.matched)
                m_matchForNext = match;
        }
    }
    // A passed expect must not match again before the timer moves on, as it would capture and
    // count a second time.
    if (!Watches(m_index) || m_currentPassed || !m_stepClock.isValid())
        return;
    // Not null here: only a look-ahead, with an index past m_index, can be refused a matcher.
    const LineMatch match = MatcherFor(m_index)->Match(line);
    if (match.gaveUp)
        return MatcherGaveUp(m_index, line);
    if (!match.matched)
        return;
    if (step().kind == Step::Kind::Expect)
        PassExpect(match);
    else
        UnwantedLine(line);
}

void ScriptRun::PassExpect(const LineMatch& match) {
    // Set together with the capture, before another line is tried: from then on MatcherFor may
    // build the next expression with the new value.
    m_currentPassed = true;
    if (!step().captureName.isEmpty())
        m_captures.Set(step().captureName, match.groups);
    MarkPassed();
    // The next step starts once the session has finished with this frame.
    m_timer.stop();
    // When the expect was waiting, the timer is still tied to ExpectTimedOut, and the zero timeout
    // would call that along with Next.
    m_timer.disconnect();
    connect(&m_timer, &QTimer::timeout, this, &ScriptRun::Next);
    m_timer.start(0);
}

void ScriptRun::MarkPassed() {
    StepOutcome& outcome = OutcomeOf(step());
    outcome.state = StepOutcome::State::Passed;
    outcome.elapsedMs = m_stepClock.elapsed();
    // A measure has its result in m_measurements and is left out here. A retry takes nothing back,
    // so a check that passes in two attempts adds two.
    if (step().kind != Step::Kind::Measure)
        ++m_checksPassed;
}

void ScriptRun::UnwantedLine(const QString& line) {
    FailStep(kExpectFailed, StepOutcome::State::Failed,
             QStringLiteral("%1: %2: a matching line arrived: %3").arg(step().where, step().source, line));
}

void ScriptRun::RunCheck() {
    const Step& s = step();
    const QString left = m_captures.Filled(s.checkLeft, Captures::Fill::AsText);
    const QString right = m_captures.Filled(s.checkRight, Captures::Fill::AsText);
    // A value coming back is the reason the check failed; none means it holds. The sides are
    // filled in just before, so a retried check sees what its own attempt captured.
    if (const std::optional<QString> why = EvaluateCheck(left, s.checkOp, right)) {
        FailStep(kExpectFailed, StepOutcome::State::Failed,
                 QStringLiteral("%1: %2: %3").arg(s.where, s.source, *why));
        return;
    }
    MarkPassed();
    Next();
}

void ScriptRun::RunMeasure() {
    const Step& s = step();
    const Measured measured =
        EvaluateMeasure(s.measure, m_captures.Filled(s.measure.value, Captures::Fill::AsText));
    // Stored before the result is judged, so a failed measurement is listed too, and Next finds it
    // for the report line. A retried step overwrites its entry instead of adding one.
    if (MeasurementOutcome* earlier = MeasurementOf(s))
        earlier->measured = measured;
    else
        m_measurements.push_back({&s, measured});
    if (measured.outcome == Measured::Outcome::Fail) {
        FailStep(kExpectFailed, StepOutcome::State::Failed,
                 QStringLiteral("%1: %2: %3").arg(s.where, s.source, Described(s.measure, measured)));
        return;
    }
    MarkPassed();
    Next();
}

void ScriptRun::MatcherGaveUp(std::size_t index, const QString& line) {
    // The expression may belong to the expect behind the running step. Moving there first makes
    // step() name it and puts the outcome on it.
    m_index = index;
    FailStep(kExpectFailed, StepOutcome::State::Failed,
             QStringLiteral("%1: %2: the expression gave up on a line after %3 matching steps "
                            "(it backtracks too much; simplify it): %4")
                 .arg(step().where)
                 .arg(step().source)
                 .arg(LineMatcher::kGiveUpSteps)
                 .arg(line.left(200)));
}

void ScriptRun::Next() {
    // Stopped and cut off first, so that nothing armed for this step fires into the next.
    m_timer.stop();
    m_timer.disconnect();
    QString report = QStringLiteral("--- %1: %2 (%3 s)")
                         .arg(step().where, step().source)
                         .arg(static_cast<double>(m_stepClock.elapsed()) / 1000.0, 0, 'f', 3);
    if (const MeasurementOutcome* measured = MeasurementOf(step()))
        report += QStringLiteral(": ") + Described(step().measure, measured->measured);
    m_output.Report(report);
    // Counts a step once for each attempt that passes it. A block's retry and end lines go through
    // Advance alone and are not counted, reported or traced when they pass.
    ++m_stepsRun;
    Trace(StepOutcome::State::Passed);
    Advance();
}

void ScriptRun::Trace(StepOutcome::State state) {
    // The clock is not valid before the first step begins; a run stopped that early gets zero for
    // its time.
    if (m_index < m_script.steps.size())
        m_trace.push_back({&step(), m_stepStartMs, m_stepClock.isValid() ? m_stepClock.elapsed() : 0, state});
}

// On to the next step without a line of its own.
void ScriptRun::Advance() {
    m_timer.stop();
    m_timer.disconnect();
    ++m_index;
    BeginStep();
}

void ScriptRun::BeginStep() {
    // The call queued by Start can come after a stop has already ended the run.
    if (m_done)
        return;
    if (m_index >= m_script.steps.size()) {
        Finish(kPassed);
        return;
    }
    m_currentPassed = false;
    m_recent.Begin(m_index);
    // What matched during the step before now belongs to this one, and the slot is free for the
    // step after. This has to happen before the step starts, as an expect looks at it first.
    m_matchForCurrent = std::exchange(m_matchForNext, std::nullopt);
    m_stepClock.start();
    m_stepStartMs = m_runClock.elapsed();
    const Step& s = step();
    switch (s.kind) {
    case Step::Kind::Press:
        // Checked with the script: the page takes these texts.
        for (const auto& [field, text] : s.fields)
            PageOf(s).Type(field, QString::fromStdU32String(text).toStdString());
        // A press that only edits the page needs no gate, and m_pressed keeps what the last send
        // left there.
        if (!s.sends) {
            PageOf(s).Edit(s.button);
            Next();
            return;
        }
        // Connected once for all polls of this step; TryPress arms the timer again until the gate
        // opens or the wait runs out.
        connect(&m_timer, &QTimer::timeout, this, &ScriptRun::TryPress);
        TryPress();
        return;
    case Step::Kind::SendHex:
        SendHex();
        return;
    case Step::Kind::AutoReply:
        AddAutoReply();
        return;
    case Step::Kind::Expect:
        // The line came while the step before was still running, so the expect passes without
        // waiting.
        if (m_matchForCurrent) {
            PassExpect(*m_matchForCurrent);
            return;
        }
        connect(&m_timer, &QTimer::timeout, this, &ScriptRun::ExpectTimedOut);
        m_timer.start(s.withinMs);
        return;
    case Step::Kind::ExpectNot:
        // A line that came during the step before is unwanted too, and the expect-not fails before
        // its time starts.
        if (m_matchForCurrent) {
            UnwantedLine(m_matchForCurrent->line);
            return;
        }
        // Here the timeout is the good end: the whole time went by without a matching line.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            MarkPassed();
            Next();
        });
        m_timer.start(s.withinMs);
        return;
    case Step::Kind::ExpectAnswer:
        // Polled like a press, on one connection for the whole step.
        connect(&m_timer, &QTimer::timeout, this, &ScriptRun::CheckAnswer);
        CheckAnswer();
        return;
    case Step::Kind::Check:
        RunCheck();
        return;
    case Step::Kind::Measure:
        RunMeasure();
        return;
    case Step::Kind::Timeout:
        Next();
        return;
    case Step::Kind::RetryBegin:
        EnterRetry();
        return;
    case Step::Kind::RetryEnd:
        LeaveRetry();
        return;
    case Step::Kind::Wait:
        connect(&m_timer, &QTimer::timeout, this, &ScriptRun::Next);
        m_timer.start(s.waitMs);
        return;
    }
}

// The window drops a press while the gate is closed; a script waits for it instead.
void ScriptRun::TryPress() {
    const SendGate& gate = m_session.sendGate();
    // The wait is checked at each poll: with gateWaitMs 50 and a poll every 20 ms, the tries come
    // at about 0, 20, 40 and 60 ms, and the last one fails. This counts as a failed expectation,
    // so a retry block can catch it.
    if (gate.busy() || gate.spacing()) {
        if (m_stepClock.elapsed() >= step().gateWaitMs) {
            const QString why = gate.busy() ? QStringLiteral("the gateway stayed busy")
                                            : QStringLiteral("the send gate stayed closed");
            FailStep(kExpectFailed, StepOutcome::State::Failed,
                     QStringLiteral("%1: %2 for %3 ms: %4")
                         .arg(step().where)
                         .arg(why)
                         .arg(step().gateWaitMs)
                         .arg(step().source));
            return;
        }
        m_timer.start(kGatePollMs);
        return;
    }
    // Read before the send, as NoteSent tells by the change of id whether a transaction was made.
    const std::optional<std::uint64_t> before = LastTransactionId(m_session.transactions().tracker());
    // Against a record nothing goes to the session. BuildPress fails the step itself when the page
    // refuses, and PressOnRecord moves on or fails it, so there is nothing left to do here.
    if (m_record) {
        if (const std::optional<Bytes> frame = BuildPress())
            PressOnRecord(*frame);
        return;
    }
    // An error rather than a failed expectation: unlike a gate that stays closed, it ends the run
    // even inside a retry block with attempts left.
    if (!SendPress()) {
        FailStep(kError, StepOutcome::State::Error,
                 QStringLiteral("%1: the command did not leave: %2").arg(step().where).arg(step().source));
        return;
    }
    NoteSent(before);
    Next();
}

bool ScriptRun::SendPress() {
    const Step& s = step();
    page::TypedPage& page = PageOf(s);
    // The page builds its frame in a callback handed to the session. When it refuses, the reason
    // goes to the output and the callback gives nothing to send.
    return m_session.Send({[this, &page, &s]() -> std::optional<Outgoing> {
        const page::Outcome outcome = page.Build(s.button);
        if (!outcome.send) {
            m_output.Prompt(QString::fromStdString(outcome.refusal));
            return std::nullopt;
        }
        return Outgoing::Page(*outcome.send);
    }});
}

page::TypedPage& ScriptRun::PageOf(const Step& s) {
    // One page object per table, made at the first press and kept for the run, so a later press on
    // the same page goes on from the state the earlier one left.
    return m_pages.try_emplace(s.page, *s.page).first->second;
}

// A command-bar row with its HEX box ticked: the bytes as typed, no frame, no gate.
void ScriptRun::SendHex() {
    const Step& s = step();
    const std::optional<std::uint64_t> before = LastTransactionId(m_session.transactions().tracker());
    // The typed bytes are the whole frame, so they go to the record without building a page.
    if (m_record) {
        PressOnRecord(s.bytes);
        return;
    }
    const bool sent = m_session.Send({[&s] {
                                          Outgoing out;
                                          out.label = varno::commandbar::EchoLabel(s.hexText.toStdString());
                                          out.bytes = s.bytes;
                                          return std::optional<Outgoing>(std::move(out));
                                      },
                                      SendRequest::Gate::Skip});
    if (!sent) {
        FailStep(kError, StepOutcome::State::Error,
                 QStringLiteral("%1: the bytes did not leave: %2").arg(s.where).arg(s.source));
        return;
    }
    NoteSent(before);
    Next();
}

// The transaction the send just made, if it made one.
void ScriptRun::NoteSent(std::optional<std::uint64_t> before) {
    const std::optional<std::uint64_t> after = LastTransactionId(m_session.transactions().tracker());
    // The newest transaction is this send's only if the id changed: 7 before and 8 after gives 8,
    // while 7 and 7 gives none, so an older one is not taken for it.
    m_pressed = after != before ? after : std::nullopt;
}

void ScriptRun::CheckAnswer() {
    const Step& s = step();
    // The time limit is applied by JudgeAnswer, which gets withinMs and the present time; this
    // method only asks again while the answer is Waiting.
    const AnswerVerdict verdict = JudgeAnswer(m_session.transactions().tracker(), m_pressed, s.withinMs,
                                              QDateTime::currentMSecsSinceEpoch());
    switch (verdict.result) {
    case AnswerVerdict::Result::Waiting:
        m_timer.start(kGatePollMs);
        return;
    case AnswerVerdict::Result::Passed:
        MarkPassed();
        Next();
        return;
    case AnswerVerdict::Result::Failed:
        FailStep(kExpectFailed, StepOutcome::State::Failed,
                 QStringLiteral("%1: %2: %3").arg(s.where, s.source, verdict.why));
        return;
    }
}

void ScriptRun::AddAutoReply() {
    // The engine is told once, when it is made, whether there is a record, so SetRecord has to
    // come before the first auto-reply step.
    if (!m_autoReplies) {
        m_autoReplies = new AutoReplyEngine(m_session, AutoReplyEngine::kDefaultPerSecond, this);
        m_autoReplies->ListenTo(m_session);
        // Against a record nothing is ever sent: the rules stay silent.
        m_autoReplies->SetReplaying(m_record != nullptr);
    }
    const Step& s = step();
    // SetRules takes the whole list, so the new rule goes behind a copy of those in force.
    std::vector<AutoReplyRule> rules = m_autoReplies->rules();
    AutoReplyRule rule;
    rule.match = AutoReplyRule::Match::Regex;
    rule.pattern = s.replyPattern;
    rule.replyHex = s.replyHex;
    rule.enabled = true;
    rules.push_back(rule);
    m_autoReplies->SetRules(rules); // checked with the script: every rule can be read
    Next();
}

void ScriptRun::ExpectTimedOut() {
    const Step& s = step();
    FailStep(kExpectFailed, StepOutcome::State::Failed,
             QStringLiteral("%1: %2: no matching line within %3 ms; arrived meanwhile:")
                     .arg(s.where)
                     .arg(s.source)
                     .arg(s.withinMs) +
                 m_recent.Describe());
}

MeasurementOutcome* ScriptRun::MeasurementOf(const Step& s) {
    // Compared by address, so the same line unrolled in two rounds has two entries. The pointer
    // holds only until m_measurements grows.
    const auto found = std::find_if(m_measurements.begin(), m_measurements.end(),
                                    [&s](const MeasurementOutcome& m) { return m.step == &s; });
    return found == m_measurements.end() ? nullptr : &*found;
}

StepOutcome& ScriptRun::OutcomeOf(const Step& s) {
    const auto found = std::find_if(m_outcomes.begin(), m_outcomes.end(),
                                    [&s](const StepOutcome& o) { return o.step == &s; });
    if (found != m_outcomes.end())
        return *found;
    // Steps that check nothing, such as a press, get an entry only when they fail. The reference
    // holds until m_outcomes grows.
    return m_outcomes.emplace_back(StepOutcome{&s, StepOutcome::State::NotRun, 0, {}});
}

// The step the run ends on becomes a failed or erred test case, whatever its kind.
// A failure (not an error or a stop) inside a retry block with attempts left goes back to the
// block's start instead; one whose attempts ran out names every attempt.
void ScriptRun::FailStep(int code, StepOutcome::State state, const QString& message) {
    if (m_done)
        return;
    // Traced before RetryAfter, which moves m_index away from the step that failed.
    Trace(state);
    if (code == kExpectFailed && RetryAfter(message))
        return;
    StepOutcome& outcome = OutcomeOf(step());
    outcome.state = state;
    outcome.elapsedMs = m_stepClock.isValid() ? m_stepClock.elapsed() : 0;
    outcome.message = message;
    // RetryAfter left the failures of the earlier attempts; this last one is added here, so two
    // earlier ones give attempts 1 to 3. Each is listed with its first line only, as a message may
    // run over several.
    if (code == kExpectFailed && !m_attemptsFailed.isEmpty()) {
        const QStringList attempts = m_attemptsFailed + QStringList{message};
        outcome.message += QStringLiteral("\nfailed on every attempt (%1):").arg(attempts.size());
        for (qsizetype i = 0; i < attempts.size(); ++i)
            outcome.message +=
                QStringLiteral("\n  attempt %1: %2").arg(i + 1).arg(attempts[i].section(u'\n', 0, 0));
    }
    Finish(code, outcome.message);
}

void ScriptRun::Finish(int code, const QString& failure) {
    // The first end wins: a stop that comes after a failure changes neither the code nor the
    // reason. All of it is set before finished goes out, so a slot can read the results.
    if (m_done)
        return;
    m_done = true;
    m_timer.stop();
    m_exitCode = code;
    m_failure = failure;
    emit finished(code);
}

} // namespace varno::runner
