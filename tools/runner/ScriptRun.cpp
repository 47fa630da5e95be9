#include "ScriptRun.h"

#include "session/ConsoleSession.h"
#include "session/Outgoing.h"
#include "session/SendGate.h"

#include <QRegularExpression>

#include <algorithm>

namespace varno::runner {

ScriptRun::ScriptRun(ConsoleSession& session, const Script& script, RunOutput& output, QObject* parent)
    : QObject(parent), m_session(session), m_script(script), m_output(output) {
    for (const Step& s : m_script.steps)
        if (s.kind == Step::Kind::Expect)
            m_outcomes.push_back(ExpectOutcome{&s, ExpectOutcome::State::NotRun, 0, {}});
    m_timer.setSingleShot(true);
    connect(&m_session, &ConsoleSession::line, this, &ScriptRun::OnLine);
    connect(&m_session, &ConsoleSession::prompt, this,
            [this](const QString& text) { m_output.Prompt(text); });
}

void ScriptRun::Start() {
    m_index = 0;
    QTimer::singleShot(0, this, &ScriptRun::BeginStep);
}

void ScriptRun::Interrupt() {
    Finish(kInterrupted, QStringLiteral("interrupted"));
}

void ScriptRun::EndWithError(const QString& why) {
    Finish(kError, why);
}

void ScriptRun::OnLine(const QString& text, LineKind kind) {
    m_output.Line(text);
    if (kind != LineKind::Decoded)
        return;
    static const QRegularExpression breaks(QStringLiteral("[\r\n]+"));
    m_decoded << text.split(breaks, Qt::SkipEmptyParts);
    if (m_done || m_index >= m_script.steps.size() || step().kind != Step::Kind::Expect || !CheckExpect())
        return;
    // The next step starts once the session has finished with this frame.
    m_timer.disconnect();
    connect(&m_timer, &QTimer::timeout, this, &ScriptRun::Next);
    m_timer.start(0);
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
    m_stepStart.push_back(m_decoded.size());
    m_stepClock.start();
    const Step& s = step();
    switch (s.kind) {
    case Step::Kind::Press:
        // Checked with the script: the page takes these texts.
        for (const auto& [field, text] : s.fields)
            PageOf(s).Type(field, QString::fromStdU32String(text).toStdString());
        if (!s.sends) {
            PageOf(s).Edit(s.button);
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
        if (CheckExpect()) {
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
            Finish(kExpectFailed, QStringLiteral("line %1: %2 for %3 ms: %4")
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
        Finish(kError,
               QStringLiteral("line %1: the command did not leave: %2").arg(step().line).arg(step().source));
        return;
    }
    Next();
}

bool ScriptRun::SendPress() {
    const Step& s = step();
    Page& page = PageOf(s);
    return m_session.Send({[this, &page, &s]() -> std::optional<Outgoing> {
        const terminal::Outcome outcome = page.Build(s.button);
        if (!outcome.send) {
            m_output.Prompt(QString::fromStdString(outcome.refusal));
            return std::nullopt;
        }
        return Outgoing::Terminal(*outcome.send);
    }});
}

Page& ScriptRun::PageOf(const Step& s) {
    return m_pages.try_emplace(s.page, *s.page).first->second;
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
        Finish(kError, QStringLiteral("line %1: the bytes did not leave: %2").arg(s.line).arg(s.source));
        return;
    }
    Next();
}

// Lines count from the moment the previous step began, so an answer that overtakes
// the expect still matches.
bool ScriptRun::CheckExpect() {
    const qsizetype from = m_index == 0 ? 0 : m_stepStart[m_index - 1];
    const Step& s = step();
    const bool matched = std::any_of(m_decoded.cbegin() + from, m_decoded.cend(),
                                     [&s](const QString& line) { return s.pattern.match(line).hasMatch(); });
    if (matched) {
        ExpectOutcome& outcome = OutcomeOf(s);
        outcome.state = ExpectOutcome::State::Passed;
        outcome.elapsedMs = m_stepClock.elapsed();
    }
    return matched;
}

void ScriptRun::ExpectTimedOut() {
    const Step& s = step();
    const qsizetype from = m_index == 0 ? 0 : m_stepStart[m_index - 1];
    const QStringList meanwhile = m_decoded.mid(from);
    QString message = QStringLiteral("line %1: %2: no matching line within %3 ms; arrived meanwhile:")
                          .arg(s.line)
                          .arg(s.source)
                          .arg(s.withinMs);
    message += meanwhile.isEmpty() ? QStringLiteral(" nothing")
                                   : QStringLiteral("\n  ") + meanwhile.join(QStringLiteral("\n  "));
    ExpectOutcome& outcome = OutcomeOf(s);
    outcome.state = ExpectOutcome::State::Failed;
    outcome.elapsedMs = m_stepClock.elapsed();
    outcome.message = message;
    Finish(kExpectFailed, message);
}

ExpectOutcome& ScriptRun::OutcomeOf(const Step& s) {
    return *std::find_if(m_outcomes.begin(), m_outcomes.end(),
                         [&s](const ExpectOutcome& o) { return o.step == &s; });
}

void ScriptRun::Finish(int code, const QString& failure) {
    if (m_done)
        return;
    m_done = true;
    m_timer.stop();
    m_failure = failure;
    emit finished(code);
}

} // namespace varno::runner
