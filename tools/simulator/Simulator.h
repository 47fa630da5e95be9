#pragma once

#include "SimOptions.h"

#include "sim/AnswerFaults.h"
#include "sim/DownlinkParser.h"
#include "sim/FaultStage.h"
#include "sim/Gateway.h"
#include "sim/TrafficGenerator.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace varno::sim {

std::uint64_t NowMs();

// The gateway and its unprompted traffic behind whichever link is in use; logs what arrives.
// Everything it sends passes the fault stage: each call returns the frames due to leave now.
class Simulator {
public:
    Simulator(const SimOptions& options, CloneImage image, std::uint64_t nowMs);

    // One UDP datagram; `announced` receives the address a set-gateway-port frame named.
    std::vector<Outgoing> OnDatagram(ByteView datagram, std::string_view peer, std::uint64_t nowMs,
                                     std::optional<ConsoleAddress>& announced);
    std::vector<Outgoing> OnSerialBytes(ByteView bytes, std::uint64_t nowMs);
    // The line went quiet: bytes of an unfinished frame are answered as an error.
    std::vector<Outgoing> OnSerialQuiet(std::uint64_t nowMs);
    bool SerialPending() const { return m_serial.buffered() > 0; }

    std::vector<Outgoing> DueAnswers(std::uint64_t nowMs);
    std::vector<Outgoing> DueUnprompted(std::uint64_t nowMs);
    // Milliseconds until something is due (-1: nothing); unprompted traffic only when asked.
    int PollTimeout(std::uint64_t nowMs, bool withUnprompted) const;

    const Gateway& gateway() const { return m_gateway; }
    FaultCounts faultCounts() const { return m_stage.counts() + m_answerFaults.counts() + m_counts; }

private:
    void Answer(const DownlinkParse& parse, std::string_view peer, std::uint64_t nowMs);

    Gateway m_gateway;
    TrafficGenerator m_traffic;
    DownlinkStream m_serial;
    AnswerFaults m_answerFaults;
    FaultStage m_stage;
    FaultCounts m_counts; // procedures kept busy longer
};

} // namespace varno::sim
