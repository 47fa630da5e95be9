#include "RunReport.h"

#include <QDateTime>

namespace varno::runner {

QString OutcomeName(int exitCode) {
    if (exitCode == ScriptRun::kPassed)
        return QStringLiteral("PASS");
    if (exitCode == ScriptRun::kExpectFailed)
        return QStringLiteral("FAIL");
    if (exitCode > ScriptRun::kSignalBase)
        return QStringLiteral("ABORTED");
    return QStringLiteral("ERROR");
}

QString StateName(StepOutcome::State state) {
    switch (state) {
    case StepOutcome::State::Passed:
        return QStringLiteral("PASS");
    case StepOutcome::State::Failed:
        return QStringLiteral("FAIL");
    case StepOutcome::State::Error:
        return QStringLiteral("ERROR");
    case StepOutcome::State::NotRun:
        break;
    }
    return QStringLiteral("SKIPPED");
}

QString MeasuredName(Measured::Outcome outcome) {
    return OutcomeText(outcome).toUpper();
}

FailureText SplitFailure(const QString& failure) {
    QStringList lines = failure.split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return {};
    FailureText text{lines.takeFirst(), {}};
    for (const QString& line : lines)
        text.context << line.trimmed();
    return text;
}

QString LocalTime(qint64 millis) {
    return QDateTime::fromMSecsSinceEpoch(millis).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

} // namespace varno::runner
