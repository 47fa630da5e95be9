/*
 * Runs arriving frames through the answer faults and the gateway, and hands the resulting frames
 * to one fault stage that decides when they leave. Datagrams and serial bytes differ just in how
 * they are cut into frames; both then go through Answer. Each entry point ends by taking what the
 * stage has due, so a call may return frames that an earlier call submitted. The run loop sleeps
 * for PollTimeout and then asks for the due frames.
 */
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
    config.busyForMs = options.faults.busyForMs;
    return config;
}

TrafficConfig TrafficFrom(const SimOptions& options) {
    return {options.rate, options.probeSeconds, options.heartbeats};
}

// Callers pass a refusing fault: Refuse gives the ER letters, anything else EQ.
Reply Refusal(AnswerFault fault, std::uint64_t nowMs) {
    if (fault == AnswerFault::Refuse)
        return {LetterAnswer(StampAt(nowMs), 'E', 'R'), "letter answer ER: refused on purpose"};
    return {LetterAnswer(StampAt(nowMs), 'E', 'Q'), "letter answer EQ: query refused on purpose"};
}

} // namespace

Simulator::Simulator(const SimOptions& options, CloneImage image, std::uint64_t nowMs)
    : m_gateway(ConfigFrom(options), std::move(image)), m_traffic(TrafficFrom(options), nowMs),
      m_answerFaults(options.faults.answers), m_stage(options.faults.link, options.faults.seed.value_or(0)) {}

// The answer faults see the frame first, because they decide whether the gateway sees it at all. A
// silenced or refused frame never reaches Handle, so it changes nothing in the gateway.
void Simulator::Answer(const DownlinkParse& parse, std::string_view peer, std::uint64_t nowMs) {
    const AnswerFault fault = m_answerFaults.OnReceived(parse);
    if (fault == AnswerFault::Silent) {
        LogTraffic("<-", peer, parse.raw, DescribeDownlink(parse) + " (not answered: silent)");
        return;
    }
    LogTraffic("<-", peer, parse.raw, DescribeDownlink(parse));
    if (fault != AnswerFault::None) {
        m_stage.Submit({Refusal(fault, nowMs)}, Route::Answer, nowMs);
        return;
    }
    // Read before Handle, so that a procedure is counted once, by the frame that made the gateway
    // busy. Frames arriving while it is still busy add nothing to the count.
    const bool wasBusy = m_gateway.Busy(nowMs);
    m_stage.Submit(m_gateway.Handle(parse, nowMs), Route::Answer, nowMs);
    if (m_gateway.config().busyForMs > 0 && !wasBusy && m_gateway.Busy(nowMs))
        ++m_counts.prolonged;
}

std::vector<Outgoing> Simulator::OnDatagram(ByteView datagram, std::string_view peer, std::uint64_t nowMs,
                                            std::optional<ConsoleAddress>& announced) {
    for (const DownlinkParse& parse : ParseDatagram(datagram)) {
        // With several such frames in one datagram the last address stays. A silent gateway does
        // not take up a new one.
        if (parse.consoleAddress && !m_answerFaults.silent())
            announced = parse.consoleAddress;
        Answer(parse, peer, nowMs);
    }
    return m_stage.TakeDue(nowMs);
}

std::vector<Outgoing> Simulator::OnSerialBytes(ByteView bytes, std::uint64_t nowMs) {
    m_serial.Feed(bytes);
    // One read may complete several frames or none; an unfinished rest stays in the stream until
    // more bytes come or the line goes quiet.
    while (const std::optional<DownlinkParse> parse = m_serial.Next())
        Answer(*parse, "serial", nowMs);
    return m_stage.TakeDue(nowMs);
}

std::vector<Outgoing> Simulator::OnSerialQuiet(std::uint64_t nowMs) {
    if (const std::optional<DownlinkParse> parse = m_serial.Flush())
        Answer(*parse, "serial", nowMs);
    return m_stage.TakeDue(nowMs);
}

std::vector<Outgoing> Simulator::DueAnswers(std::uint64_t nowMs) {
    // Silence stops new frames from being submitted, but the stage is still emptied, so those
    // submitted earlier leave when they are due.
    if (!m_answerFaults.silent())
        m_stage.Submit(m_gateway.TakeDue(nowMs), Route::Answer, nowMs);
    return m_stage.TakeDue(nowMs);
}

std::vector<Outgoing> Simulator::DueUnprompted(std::uint64_t nowMs) {
    if (!m_answerFaults.silent())
        m_stage.Submit(m_traffic.Poll(m_gateway, nowMs), Route::Unprompted, nowMs);
    return m_stage.TakeDue(nowMs);
}

int Simulator::PollTimeout(std::uint64_t nowMs, bool withUnprompted) const {
    std::optional<std::uint64_t> next = m_stage.NextDue();
    const auto earliest = [&next](std::optional<std::uint64_t> due) {
        if (due)
            next = next ? std::min(*next, *due) : *due;
    };
    // Must match the conditions in DueAnswers and DueUnprompted. A due time that nobody collects
    // would stay in the past and make the timeout 0 over and over, so the loop would spin.
    if (!m_answerFaults.silent()) {
        earliest(m_gateway.NextDue());
        if (withUnprompted)
            earliest(m_traffic.NextDue());
    }
    if (!next)
        return -1;
    // A frame due in 250 ms gives 250, and one already late gives 0. Longer waits are cut to
    // 60000, which keeps the value within an int; the caller wakes, finds nothing due and asks
    // again.
    return *next <= nowMs ? 0 : static_cast<int>(std::min<std::uint64_t>(*next - nowMs, 60000));
}

} // namespace varno::sim
