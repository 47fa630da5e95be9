#include "protocol/overview/TerminalRoster.h"

#include "protocol/DownlinkFrame.h"
#include "protocol/terminal/PacketCommands.h"

#include <algorithm>

namespace varno::overview {

namespace {

// Events the terminal itself sent; the rest are the gateway speaking about it.
bool IsOwnFrame(TerminalEvent event) {
    // An event not listed here counts as heard from the terminal, so it refreshes lastHeardMs and
    // with it the silence check.
    return event != TerminalEvent::ChannelAnswer && event != TerminalEvent::AnomalyAnswer &&
           event != TerminalEvent::LostContactAnswer && event != TerminalEvent::StatusAnswer;
}

std::string WithoutLeadingBreak(const std::string& text) {
    const std::size_t start = text.find_first_not_of("\r\n");
    return start == std::string::npos ? std::string() : text.substr(start);
}

void CountByEvent(TerminalRow& row, TerminalEvent event) {
    switch (event) {
    case TerminalEvent::UPacket:
        ++row.uPackets;
        return;
    case TerminalEvent::Heartbeat:
        // A heartbeat raises both counters, so uPackets includes the heartbeats.
        ++row.uPackets;
        ++row.heartbeats;
        return;
    case TerminalEvent::PPacket:
        ++row.pPackets;
        return;
    case TerminalEvent::MPacket:
        ++row.mPackets;
        return;
    case TerminalEvent::NormalReport:
        ++row.normalReports;
        return;
    case TerminalEvent::Request:
        ++row.requests;
        return;
    default:
        ++row.others;
    }
}

void NoteHeartbeat(TerminalRow& row, std::int64_t nowMs) {
    // A period needs an earlier heartbeat and a clock that moved forward; otherwise the last known
    // period stays. Heartbeats at 10000 and 40000 give 30000.
    if (row.lastHeartbeatMs != kNever && nowMs > row.lastHeartbeatMs)
        row.heartbeatPeriodMs = nowMs - row.lastHeartbeatMs;
    // Stored even when the clock stepped back, so the next period is measured from the new time.
    row.lastHeartbeatMs = nowMs;
}

health::CounterLoss& CountOf(health::LinkHealth& health, TerminalEvent event) {
    return event == TerminalEvent::MPacket ? health.packetNumber : health.upCounter;
}

void NoteGatewayWord(TerminalRow& row, const TerminalFacts& facts) {
    switch (facts.event) {
    case TerminalEvent::ChannelAnswer:
        if (facts.failed)
            ++row.failedPackets;
        return;
    case TerminalEvent::AnomalyAnswer:
        // Stays set for the life of the row, since no other event resets it.
        row.anomalous = true;
        return;
    case TerminalEvent::LostContactAnswer:
        row.lostContact = true;
        return;
    case TerminalEvent::StatusAnswer:
        // Written both ways, so a status answer can also clear what a lost-contact answer set.
        row.lostContact = facts.lostContact;
        return;
    default:
        return;
    }
}

void CountUnattributed(UnattributedFailures& failures, PacketKind kind) {
    switch (kind) {
    case PacketKind::U:
        ++failures.u;
        return;
    case PacketKind::P:
        ++failures.p;
        return;
    case PacketKind::M:
        ++failures.m;
        return;
    }
}

} // namespace

// The strip is a ring: bucket b lives in slot b % 60, and newestBucket tells which 60 buckets the
// slots currently stand for.
void ActivityStrip::Count(std::int64_t nowMs) {
    const std::int64_t bucket = nowMs / kBucketMs;
    if (bucket > newestBucket) {
        // Slots of skipped buckets still hold counts from a turn ago and must be zeroed. From
        // newest 100, bucket 103 clears 101 to 103; bucket 500 clears only 441 to 500, one full
        // turn.
        const std::int64_t first = std::max(newestBucket + 1, bucket - kBuckets + 1);
        for (std::int64_t b = first; b <= bucket; ++b)
            counts[static_cast<std::size_t>(b % kBuckets)] = 0;
        newestBucket = bucket;
    }
    // A clock that stepped back too far is ignored: with newest 500, bucket 440 shares slot 20
    // with it and would be added to the wrong time.
    if (bucket <= newestBucket - kBuckets)
        return;
    std::uint16_t& count = counts[static_cast<std::size_t>(bucket % kBuckets)];
    // Stops at 65535 instead of wrapping to 0.
    if (count < UINT16_MAX)
        ++count;
}

std::vector<int> ActivityStrip::Series(std::int64_t nowMs) const {
    const std::int64_t now = nowMs / kBucketMs;
    std::vector<int> series(kBuckets, 0);
    for (int i = 0; i < kBuckets; ++i) {
        const std::int64_t bucket = now - (kBuckets - 1) + i;
        // Buckets outside the ring's window read as 0, because their slot belongs to another
        // bucket. With newest 500 and now 502, bucket 501 would otherwise show the count of 441.
        if (bucket > newestBucket || bucket <= newestBucket - kBuckets || bucket < 0)
            continue;
        series[static_cast<std::size_t>(i)] = counts[static_cast<std::size_t>(bucket % kBuckets)];
    }
    return series;
}

InKind InKindOf(const std::optional<TerminalFacts>& facts) {
    if (!facts)
        return InKind::Other;
    switch (facts->event) {
    case TerminalEvent::UPacket:
        return InKind::U;
    case TerminalEvent::Heartbeat:
        return InKind::Heartbeat;
    case TerminalEvent::PPacket:
        return InKind::P;
    case TerminalEvent::MPacket:
        return InKind::M;
    case TerminalEvent::NormalReport:
    // Urgent states are plotted as reports, although CountByEvent puts them under others.
    case TerminalEvent::UrgentState:
        return InKind::Report;
    case TerminalEvent::Request:
        return InKind::Request;
    default:
        return InKind::Other;
    }
}

// 0x59, length (2), command class, command code, ...
OutKind OutKindOf(ByteView frame) {
    // The size check comes first because bytes 3 and 4 are read below.
    if (frame.size() < 5 || frame[0] != kFrameStart)
        return OutKind::Command;
    // A command that is no packet gets a value outside U, P and M and so ends in the default case.
    switch (terminal::PacketKindOfCommand(frame[3], frame[4]).value_or(PacketKind{-1})) {
    case PacketKind::U:
        return OutKind::U;
    case PacketKind::P:
        return OutKind::P;
    case PacketKind::M:
        return OutKind::M;
    default:
        return OutKind::Command;
    }
}

const TerminalRow* TerminalRoster::Find(int id, std::uint16_t otherPort) const {
    const auto found = m_index.find(KeyOf(id, otherPort));
    return found == m_index.end() ? nullptr : &m_rows[found->second];
}

TerminalRow& TerminalRoster::RowOf(int id, std::uint16_t otherPort, std::int64_t nowMs) {
    const auto [found, added] = m_index.try_emplace(KeyOf(id, otherPort), m_rows.size());
    if (added) {
        TerminalRow& row = m_rows.emplace_back();
        row.id = id;
        row.otherPort = otherPort;
        row.firstSeenMs = nowMs;
        row.activity.newestBucket = nowMs / ActivityStrip::kBucketMs;
    }
    return m_rows[found->second];
}

void TerminalRoster::Apply(TerminalRow& row, const TerminalFacts& facts, const std::string& text,
                           std::int64_t nowMs) {
    row.lastSeenMs = nowMs;
    row.gatewayStamp = facts.gatewayStamp;
    row.gatewayHundredths = facts.gatewayHundredths;
    row.lastText = WithoutLeadingBreak(text);
    if (!IsOwnFrame(facts.event)) {
        NoteGatewayWord(row, facts);
        return;
    }
    row.lastHeardMs = nowMs;
    row.activity.Count(nowMs);
    if (facts.secondLevelId)
        row.secondLevelId = facts.secondLevelId;
    CountByEvent(row, facts.event);
    if (facts.event == TerminalEvent::Heartbeat) {
        NoteHeartbeat(row, nowMs);
        row.health.OnHeartbeat(nowMs);
    }
    if (facts.uAnswer)
        row.health.OnUAnswer(nowMs);
    if (facts.counter)
        CountOf(row.health, facts.event).OnValue(*facts.counter, nowMs, facts.firstPacket);
}

void TerminalRoster::OnFrameReceived(const DecodeResult& result, std::int64_t nowMs,
                                     std::uint16_t otherPort) {
    if (result.status != FrameStatus::Frame)
        return;
    m_traffic.CountIn(InKindOf(result.terminal), nowMs);
    if (!result.terminal) {
        if (result.effects.countFailure)
            CountUnattributed(m_unattributed, *result.effects.countFailure);
        return;
    }
    Apply(RowOf(result.terminal->id, otherPort, nowMs), *result.terminal, result.text, nowMs);
}

// A U packet names its terminal in the first two payload bytes; its answer is timed.
void TerminalRoster::OnFrameSent(ByteView frame, std::int64_t nowMs) {
    const OutKind kind = OutKindOf(frame);
    m_traffic.CountOut(kind, nowMs);
    if (kind != OutKind::U || frame.size() < 7)
        return;
    const auto found = m_index.find(frame[5] | (frame[6] << 8));
    if (found != m_index.end())
        m_rows[found->second].health.OnUPacketSent(nowMs);
}

bool TerminalRoster::IsSilent(const TerminalRow& row, std::int64_t nowMs) const {
    // A terminal known only from gateway answers has no time to measure from and is not called
    // silent.
    if (row.lastHeardMs == kNever)
        return false;
    // A measured period takes precedence over the setting. A period of 30000 gives a limit of
    // 90000, and silence starts only beyond it, at 90001.
    const std::int64_t limit =
        row.heartbeatPeriodMs > 0 ? kSilentPeriods * row.heartbeatPeriodMs : m_silenceMs;
    return nowMs - row.lastHeardMs > limit;
}

std::size_t TerminalRoster::MemoryBytes() const {
    std::size_t bytes = sizeof *this + m_rows.capacity() * sizeof(TerminalRow);
    for (const TerminalRow& row : m_rows)
        bytes += row.lastText.capacity() > 15 ? row.lastText.capacity() + 1 : 0;
    // Each node of the index: the pair, the next pointer and the cached hash, plus its bucket.
    bytes += m_index.size() * (sizeof(std::pair<const std::int64_t, std::size_t>) + 2 * sizeof(void*));
    bytes += m_index.bucket_count() * sizeof(void*);
    return bytes;
}

} // namespace varno::overview
