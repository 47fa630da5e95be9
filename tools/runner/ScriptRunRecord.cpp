// A script's presses against a record: what the record sent next stands for the send.
#include "RecordClock.h"
#include "ScriptRun.h"

#include "session/send/Outgoing.h"

namespace varno::runner {

void ScriptRun::SetRecord(RecordClock* clock) {
    m_record = clock;
    m_timer.SetClock(clock);
}

// The frame the press would send; a page that refuses it says why, as a live press's does.
std::optional<Bytes> ScriptRun::BuildPress() {
    const Step& s = step();
    const page::Outcome outcome = PageOf(s).Build(s.button);
    if (outcome.send)
        return Outgoing::Page(*outcome.send).bytes;
    m_output.Prompt(QString::fromStdString(outcome.refusal));
    FailStep(kError, StepOutcome::State::Error,
             QStringLiteral("%1: the command did not leave: %2").arg(step().where).arg(step().source));
    return std::nullopt;
}

void ScriptRun::PressOnRecord(const Bytes& frame) {
    const QString instead = m_record->Press(frame);
    if (instead.isEmpty()) {
        Next();
        return;
    }
    FailStep(kExpectFailed, StepOutcome::State::Failed,
             QStringLiteral("%1: %2: %3").arg(step().where, step().source, instead));
}

} // namespace varno::runner
