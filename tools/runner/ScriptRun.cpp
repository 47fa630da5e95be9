#include "ScriptRun.h"

#include "ShownText.h"

#include "session/ConsoleSession.h"
#include "session/Outgoing.h"
#include "session/SendGate.h"

#include <algorithm>
#include <csignal>

namespace varno::runner {

namespace {

QString SignalName(int signal) {
    switch (signal) {
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    default:
        return QStringLiteral("Ctrl-C");
    }
}

} // namespace

ScriptRun::ScriptRun(ConsoleSession& session, const Script& script, RunOutput& output, QObject* parent)
    : QObject(parent), m_session(session), m_script(script), m_output(output) {
    for (const Step& s : m_script.steps) {
        if (s.kind != Step::Kind::Expect)
            continue;
        m_outcomes.push_back(StepOutcome{&s, StepOutcome::State::NotRun, 0, {}});
        m_matchers.try_emplace(&s, s.pattern);
    }
    m_timer.setSingleShot(true);
    connect(&m_session, &ConsoleSession::line, this, &ScriptRun::OnLine);
    connect(&m_session, &ConsoleSession::prompt, this,
            [this](const QString& text) { m_output.Prompt(text); });
}

void ScriptRun::Start() {
    m_index = 0;
    QTimer::singleShot(0, this, &ScriptRun::BeginStep);
}

void ScriptRun::Interrupt(int signal) {
    const QString why = QStringLiteral("interrupted (%1)").arg(SignalName(signal));
    if (m_index < m_script.steps.size())
        FailStep(kSignalBase + signal, StepOutcome::State::Error,
                 QStringLiteral("line %1: %2: %3").arg(step().line).arg(step().source, why));
    else
        Finish(kSignalBase + signal, why);
}

void ScriptRun::EndWithError(const QString& why) {
    if (m_index < m_script.steps.size())
        FailStep(kError, StepOutcome::State::Error,
                 QStringLiteral("line %1: %2: %3").arg(step().line).arg(step().source, why));
    else
        Finish(kError, why);
}

void ScriptRun::OnLine(const QString& text, LineKind kind) {
    m_output.Line(text, kind);
    if (kind != LineKind::Decoded || m_done)
        return;
    for (const QString& line : ShownLines(text, kind))
        OnShownLine(line);
}

bool ScriptRun::IsExpect(std::size_t index) const {
    return index < m_script.steps.size() && m_script.steps[index].kind == Step::Kind::Expect;
}

// Each line is tried once on the running expect and once on an expect right behind the
// running step, never again.
void ScriptRun::OnShownLine(const QString& line) {
    m_recent.Add(m_index, line);
    if (IsExpect(m_index + 1) && !m_matchForNext) {
        const LineMatch match = m_matchers.at(&m_script.steps[m_index + 1]).Match(line);
        if (match.gaveUp)
            return MatcherGaveUp(m_index + 1, line);
        if (match.matched)
            m_matchForNext = match;
    }
    if (!IsExpect(m_index) || m_currentPassed)
        return;
    const LineMatch match = m_matchers.at(&step()).Match(line);
    if (match.gaveUp)
        return MatcherGaveUp(m_index, line);
    if (match.matched)
        PassExpect(match);
}

void ScriptRun::PassExpect(const LineMatch& /*match*/) {
    m_currentPassed = true;
    StepOutcome& outcome = OutcomeOf(step());
    outcome.state = StepOutcome::State::Passed;
    outcome.elapsedMs = m_stepClock.elapsed();
    // The next step starts once the session has finished with this frame.
    m_timer.stop();
    m_timer.disconnect();
    connect(&m_timer, &QTimer::timeout, this, &ScriptRun::Next);
    m_timer.start(0);
}

void ScriptRun::MatcherGaveUp(std::size_t index, const QString& line) {
    m_index = index;
    FailStep(kExpectFailed, StepOutcome::State::Failed,
             QStringLiteral("line %1: %2: the expression gave up on a line after %3 ms of CPU "
                            "(it backtracks too much; simplify it): %4")
                 .arg(step().line)
                 .arg(step().source)
                 .arg(LineMatcher::kGiveUpCpuUs / 1000)
                 .arg(line.left(200)));
}

void ScriptRun::Next() {
    m_timer.stop();
    m_timer.disconnect();
    ++m_index;
    BeginStep();
}

void ScriptRun::BeginStep() {
    if (m_done)
        return;
    if (m_index >= m_script.steps.size()) {
        Finish(kPassed);
        return;
    }
    m_currentPassed = false;
    m_recent.Begin(m_index);
    m_matchForCurrent = std::exchange(m_matchForNext, std::nullopt);
    m_stepClock.start();
    const Step& s = step();
    switch (s.kind) {
    case Step::Kind::Press:
        if (!s.terminalPage) {
            for (const auto& [field, text] : s.fields)
                m_page.Type(field, text);
        } else {
            // Checked with the script: the page takes these texts.
            for (const auto& [field, text] : s.fields)
                TerminalPageOf(s).Type(field, QString::fromStdU32String(text).toStdString());
        }
        if (!s.sends) {
            TerminalPageOf(s).Edit(s.button);
            Next();
            return;
        }
        connect(&m_timer, &QTimer::timeout, this, &ScriptRun::TryPress);
        TryPress();
        return;
    case Step::Kind::SendHex:
        SendHex();
        return;
    case Step::Kind::Expect:
        if (m_matchForCurrent) {
            OutcomeOf(s).state = StepOutcome::State::Passed;
            Next();
            return;
        }
        connect(&m_timer, &QTimer::timeout, this, &ScriptRun::ExpectTimedOut);
        m_timer.start(s.withinMs);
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
    if (gate.busy() || gate.spacing()) {
        if (m_stepClock.elapsed() >= kGateWaitMs) {
            const QString why = gate.busy() ? QStringLiteral("the gateway stayed busy")
                                            : QStringLiteral("the send gate stayed closed");
            FailStep(kExpectFailed, StepOutcome::State::Failed,
                     QStringLiteral("line %1: %2 for %3 ms: %4")
                         .arg(step().line)
                         .arg(why)
                         .arg(kGateWaitMs)
                         .arg(step().source));
            return;
        }
        m_timer.start(kGatePollMs);
        return;
    }
    if (!SendPress()) {
        FailStep(
            kError, StepOutcome::State::Error,
            QStringLiteral("line %1: the command did not leave: %2").arg(step().line).arg(step().source));
        return;
    }
    Next();
}

bool ScriptRun::SendPress() {
    const Step& s = step();
    if (!s.terminalPage)
        return m_session.SendCommand(m_page.Press(s.button));
    TerminalPage& page = TerminalPageOf(s);
    return m_session.Send({[this, &page, &s]() -> std::optional<Outgoing> {
        const terminal::Outcome outcome = page.Build(s.button);
        if (!outcome.send) {
            m_output.Prompt(QString::fromStdString(outcome.refusal));
            return std::nullopt;
        }
        return Outgoing::Terminal(*outcome.send);
    }});
}

TerminalPage& ScriptRun::TerminalPageOf(const Step& s) {
    return m_terminalPages.try_emplace(s.terminalPage, *s.terminalPage).first->second;
}

// A command-bar row with its HEX box ticked: the bytes as typed, no frame, no gate.
void ScriptRun::SendHex() {
    const Step& s = step();
    const bool sent = m_session.Send({[&s] {
                                          Outgoing out;
                                          out.label =
                                              (QStringLiteral("\r\n发送指令：") + s.hexText).toStdString();
                                          out.bytes = s.bytes;
                                          return std::optional<Outgoing>(std::move(out));
                                      },
                                      SendRequest::Gate::Skip});
    if (!sent) {
        FailStep(kError, StepOutcome::State::Error,
                 QStringLiteral("line %1: the bytes did not leave: %2").arg(s.line).arg(s.source));
        return;
    }
    Next();
}

void ScriptRun::ExpectTimedOut() {
    const Step& s = step();
    FailStep(kExpectFailed, StepOutcome::State::Failed,
             QStringLiteral("line %1: %2: no matching line within %3 ms; arrived meanwhile:")
                     .arg(s.line)
                     .arg(s.source)
                     .arg(s.withinMs) +
                 m_recent.Describe());
}

StepOutcome& ScriptRun::OutcomeOf(const Step& s) {
    const auto found = std::find_if(m_outcomes.begin(), m_outcomes.end(),
                                    [&s](const StepOutcome& o) { return o.step == &s; });
    if (found != m_outcomes.end())
        return *found;
    return m_outcomes.emplace_back(StepOutcome{&s, StepOutcome::State::NotRun, 0, {}});
}

// The step the run ends on becomes a failed or erred test case, whatever its kind.
void ScriptRun::FailStep(int code, StepOutcome::State state, const QString& message) {
    if (m_done)
        return;
    StepOutcome& outcome = OutcomeOf(step());
    outcome.state = state;
    outcome.elapsedMs = m_stepClock.isValid() ? m_stepClock.elapsed() : 0;
    outcome.message = message;
    Finish(code, message);
}

void ScriptRun::Finish(int code, const QString& failure) {
    if (m_done)
        return;
    m_done = true;
    m_timer.stop();
    m_exitCode = code;
    m_failure = failure;
    emit finished(code);
}

} // namespace varno::runner
