#include "Simulator.h"

#include "SimLog.h"

#include <algorithm>
#include <chrono>

namespace varno::sim {

std::uint64_t NowMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}

namespace {

GatewayConfig ConfigFrom(const SimOptions& options) {
    GatewayConfig config;
    config.terminals = options.terminals;
    config.procedureMs = options.procedureMs;
    return config;
}

TrafficConfig TrafficFrom(const SimOptions& options) {
    return {options.rate, options.probeSeconds, options.heartbeats};
}

} // namespace

Simulator::Simulator(const SimOptions& options, CloneImage image, std::uint64_t nowMs)
    : m_gateway(ConfigFrom(options), std::move(image)), m_traffic(TrafficFrom(options), nowMs) {}

void Simulator::Answer(const DownlinkParse& parse, std::string_view peer, std::uint64_t nowMs,
                       std::vector<Reply>& out) {
    LogTraffic("<-", peer, parse.raw, DescribeDownlink(parse));
    std::vector<Reply> replies = m_gateway.Handle(parse, nowMs);
    std::move(replies.begin(), replies.end(), std::back_inserter(out));
}

std::vector<Reply> Simulator::OnDatagram(ByteView datagram, std::string_view peer, std::uint64_t nowMs,
                                         std::optional<ConsoleAddress>& announced) {
    std::vector<Reply> out;
    for (const DownlinkParse& parse : ParseDatagram(datagram)) {
        if (parse.consoleAddress)
            announced = parse.consoleAddress;
        Answer(parse, peer, nowMs, out);
    }
    return out;
}

std::vector<Reply> Simulator::OnSerialBytes(ByteView bytes, std::uint64_t nowMs) {
    std::vector<Reply> out;
    m_serial.Feed(bytes);
    while (const std::optional<DownlinkParse> parse = m_serial.Next())
        Answer(*parse, "serial", nowMs, out);
    return out;
}

std::vector<Reply> Simulator::OnSerialQuiet(std::uint64_t nowMs) {
    std::vector<Reply> out;
    if (const std::optional<DownlinkParse> parse = m_serial.Flush())
        Answer(*parse, "serial", nowMs, out);
    return out;
}

int Simulator::PollTimeout(std::uint64_t nowMs, bool withUnprompted) const {
    std::optional<std::uint64_t> next = m_gateway.NextDue();
    if (withUnprompted) {
        if (const std::optional<std::uint64_t> traffic = m_traffic.NextDue())
            next = next ? std::min(*next, *traffic) : *traffic;
    }
    if (!next)
        return -1;
    return *next <= nowMs ? 0 : static_cast<int>(std::min<std::uint64_t>(*next - nowMs, 60000));
}

} // namespace varno::sim
