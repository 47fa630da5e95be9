#pragma once

#include "SimOptions.h"

#include "sim/DownlinkParser.h"
#include "sim/Gateway.h"
#include "sim/TrafficGenerator.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace varno::sim {

std::uint64_t NowMs();

// The gateway and its unprompted traffic behind whichever link is in use; logs what arrives.
class Simulator {
public:
    Simulator(const SimOptions& options, CloneImage image, std::uint64_t nowMs);

    // One UDP datagram; `announced` receives the address a set-gateway-port frame named.
    std::vector<Reply> OnDatagram(ByteView datagram, std::string_view peer, std::uint64_t nowMs,
                                  std::optional<ConsoleAddress>& announced);
    std::vector<Reply> OnSerialBytes(ByteView bytes, std::uint64_t nowMs);
    // The line went quiet: bytes of an unfinished frame are answered as an error.
    std::vector<Reply> OnSerialQuiet(std::uint64_t nowMs);
    bool SerialPending() const { return m_serial.buffered() > 0; }

    std::vector<Reply> DueAnswers(std::uint64_t nowMs) { return m_gateway.TakeDue(nowMs); }
    std::vector<Reply> DueUnprompted(std::uint64_t nowMs) { return m_traffic.Poll(m_gateway, nowMs); }
    // Milliseconds until something is due (-1: nothing); unprompted traffic only when asked.
    int PollTimeout(std::uint64_t nowMs, bool withUnprompted) const;

    const Gateway& gateway() const { return m_gateway; }

private:
    void Answer(const DownlinkParse& parse, std::string_view peer, std::uint64_t nowMs,
                std::vector<Reply>& out);

    Gateway m_gateway;
    TrafficGenerator m_traffic;
    DownlinkStream m_serial;
};

} // namespace varno::sim
