#include "LineMatcher.h"

#include <ctime>

namespace varno::runner {

namespace {

// This thread's CPU time, so a loaded machine does not make a quick match look slow.
qint64 ThreadCpuUs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

} // namespace

LineMatcher::LineMatcher(QRegularExpression pattern) : m_pattern(std::move(pattern)) {
    m_pattern.optimize(); // compiled here, not on the first line's clock
}

LineMatch LineMatcher::Match(const QString& line) const {
    const qint64 start = ThreadCpuUs();
    const QRegularExpressionMatch match = m_pattern.match(line);
    LineMatch result;
    if (ThreadCpuUs() - start > kGiveUpCpuUs) {
        result.gaveUp = true;
        return result;
    }
    result.matched = match.hasMatch();
    if (result.matched) {
        result.groups = match.capturedTexts();
        result.line = line;
    }
    return result;
}

} // namespace varno::runner
