#pragma once

#include "sim/DownlinkParser.h"
#include "sim/FaultOptions.h"

#include <cstdint>

namespace varno::sim {

enum class AnswerFault {
    None,        // answered as usual
    Silent,      // not answered at all
    Refuse,      // --ER-- instead of the answer
    RefuseQuery, // --EQ-- instead of the answer
};

// How the gateway treats each frame it receives: silent once it has received its share,
// refusing the commands it was told to refuse.
class AnswerFaults {
public:
    explicit AnswerFaults(AnswerFaultOptions options) : m_options(std::move(options)) {}

    AnswerFault OnReceived(const DownlinkParse& parse);
    // Nothing leaves any more: no answers, no reports, heartbeats or probes.
    bool silent() const { return m_options.silentAfter && m_received >= *m_options.silentAfter; }
    const FaultCounts& counts() const { return m_counts; }

private:
    AnswerFaultOptions m_options;
    std::uint64_t m_received = 0;
    FaultCounts m_counts;
};

} // namespace varno::sim
