/*
 * Turns retry and end lines into steps, and links the two ends of each block by index once the
 * list of steps stands.
 */
#include "RetrySteps.h"

namespace varno::runner {

// Any verb other than end is read as retry, so the caller must sort out other verbs first.
std::optional<QString> ParseRetryStep(Step& step, const QString& verb, const QString& rest) {
    if (verb == QLatin1String("end")) {
        step.kind = Step::Kind::RetryEnd;
        return std::nullopt;
    }
    step.kind = Step::Kind::RetryBegin;
    bool ok = false;
    step.retries = rest.toInt(&ok);
    if (!ok || step.retries < 0 || step.retries > kMostRetries)
        return QStringLiteral("retry needs a count of further attempts from 0 to %1").arg(kMostRetries);
    return std::nullopt;
}

void PairRetryBlocks(std::vector<Step>& steps) {
    // A stack, so nested blocks pair from the inside: begin, begin, end, end links 1 with 2 and 0
    // with 3.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].kind == Step::Kind::RetryBegin) {
            open.push_back(i);
        } else if (steps[i].kind == Step::Kind::RetryEnd && !open.empty()) {
            steps[i].partner = open.back();
            steps[open.back()].partner = i;
            open.pop_back();
        }
    }
}

} // namespace varno::runner
