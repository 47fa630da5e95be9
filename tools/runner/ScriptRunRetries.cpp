// The retry blocks of a script run: entered, left, and gone back to after a failure.
#include "ScriptRun.h"

namespace varno::runner {

void ScriptRun::EnterRetry() {
    // retries counts the attempts after the first: 2 allows three in all. With zero left, the
    // first failure is not taken back by this block.
    m_retries.push_back({m_index, m_retryNever ? 0 : step().retries, {}});
    Advance();
}

void ScriptRun::LeaveRetry() {
    // Copied, since the pop destroys the entry while its failures are still needed.
    const OpenRetry block = m_retries.back();
    m_retries.pop_back();
    if (!block.failures.isEmpty()) {
        const Step& retry = m_script.steps[block.begin];
        // The passing attempt follows the failed ones: after two failures it is number 3.
        m_flaky.push_back({&retry, static_cast<int>(block.failures.size()) + 1, block.failures});
        m_output.Report(QStringLiteral("--- %1: %2 passed on attempt %3 of %4 (flaky)")
                            .arg(retry.where, retry.source)
                            .arg(block.failures.size() + 1)
                            .arg(retry.retries + 1));
    }
    Advance();
}

bool ScriptRun::RetryAfter(const QString& message) {
    // Used-up blocks are given up from the inside out, until one with an attempt left is found.
    // The failures of the first that has some are kept for FailStep.
    while (!m_retries.empty() && m_retries.back().left == 0) {
        if (m_attemptsFailed.isEmpty())
            m_attemptsFailed = m_retries.back().failures;
        m_retries.pop_back();
    }
    if (m_retries.empty())
        return false;
    m_attemptsFailed.clear();
    OpenRetry& block = m_retries.back();
    --block.left;
    block.failures << message;
    StepOutcome& outcome = OutcomeOf(step());
    outcome.earlierFailures << message;
    outcome.state = StepOutcome::State::NotRun;
    const Step& retry = m_script.steps[block.begin];
    m_output.Report(QStringLiteral("--- %1: failed; back to %2 (attempt %3 of %4): %5")
                        .arg(step().where, retry.where)
                        .arg(block.failures.size() + 1)
                        .arg(retry.retries + 1)
                        .arg(message.section(u'\n', 0, 0)));
    // Captured values may differ this time: the expressions are filled in again.
    for (std::size_t i = block.begin + 1; i < retry.partner; ++i)
        m_matchers.erase(&m_script.steps[i]);
    // A line kept for the step behind the failed one must not pass the block's first step.
    m_matchForNext.reset();
    m_index = block.begin;
    m_timer.stop();
    m_timer.disconnect();
    // Advance skips the retry line, which would otherwise open the block a second time.
    connect(&m_timer, &QTimer::timeout, this, &ScriptRun::Advance);
    m_timer.start(0);
    return true;
}

} // namespace varno::runner
