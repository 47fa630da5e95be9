#include "sim/AnswerFaults.h"

#include "sim/Wire.h"

#include <algorithm>

namespace varno::sim {

AnswerFault AnswerFaults::OnReceived(const DownlinkParse& parse) {
    // Tested before counting: with silentAfter 2, the third frame is the first ignored. Damaged
    // frames count as received too.
    if (silent()) {
        ++m_counts.unanswered;
        return AnswerFault::Silent;
    }
    ++m_received;
    if (parse.status != ParseStatus::Command)
        return AnswerFault::None;
    const CommandCode code{parse.commandClass(), parse.commandCode()};
    // A listed query code counts as refused, not as a refused query.
    if (std::ranges::find(m_options.refuse, code) != m_options.refuse.end()) {
        ++m_counts.refused;
        return AnswerFault::Refuse;
    }
    if (m_options.refuseQueries && code.commandClass == command_class::kQuery) {
        ++m_counts.refusedQueries;
        return AnswerFault::RefuseQuery;
    }
    return AnswerFault::None;
}

} // namespace varno::sim
