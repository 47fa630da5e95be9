#include "sim/Gateway.h"

#include "sim/SimulatedTerminals.h"

#include <algorithm>

namespace varno::sim {

namespace {

// Counted from the end of the procedure: with 1500 ms and no extra busy time, the end indication
// is due at 1500 and the restart at 1800.
constexpr std::uint64_t kRestartDelayMs = 300;
// Low byte first: 2C 01 reads as 0x012C, or 300. The payload must reach `offset + 1`, which the
// length check in Handle ensures.
std::uint16_t U16(const Bytes& payload, std::size_t offset) {
    return static_cast<std::uint16_t>(payload[offset] | (payload[offset + 1] << 8));
}

bool IsSearch(Action action) {
    return action == Action::OwnFrequencySearch || action == Action::BandFrequencySearch;
}

} // namespace

// The terminal count is read from `m_config`, not from the parameter, which has been moved from by
// then. This works because `m_config` is declared before `m_terminalsInNetwork`.
Gateway::Gateway(GatewayConfig config, CloneImage image)
    : m_config(std::move(config)), m_clone(std::move(image)), m_terminalsInNetwork(m_config.terminals) {}

// The range test comes first, so ProfileOf is asked only about terminals that are in the network.
bool Gateway::Reachable(int id) const {
    return InNetwork(id) && !ProfileOf(id).lostContact;
}

Reply Gateway::Letter(std::uint64_t now, char first, char second, const char* note) {
    return {LetterAnswer(StampAt(now), first, second), note};
}

// The checks run from the frame inwards: parse status, known command, payload length, busy state.
// A bad frame thus gets ER even while a procedure runs. The length check must stay ahead of
// Execute, because the handlers index the payload without testing its size.
std::vector<Reply> Gateway::Handle(const DownlinkParse& parse, std::uint64_t nowMs) {
    Replies out;
    if (parse.status == ParseStatus::SetGatewayPort) {
        out.push_back(Letter(nowMs, 'O', 'K', "basic answer OK"));
        return out;
    }
    if (parse.status != ParseStatus::Command) {
        out.push_back(Letter(nowMs, 'E', 'R', "letter answer ER: malformed frame"));
        return out;
    }
    const CommandRow* row = FindCommand(parse.commandClass(), parse.commandCode());
    if (row == nullptr) {
        out.push_back(Letter(nowMs, 'E', 'R', "letter answer ER: unknown command"));
        return out;
    }
    if (!PayloadFits(*row, parse.payload.size())) {
        out.push_back(Letter(nowMs, 'E', 'R', "letter answer ER: wrong payload length"));
        return out;
    }
    // A stop request has to pass while busy, since a running search is exactly what it interrupts.
    if (Busy(nowMs) && row->action != Action::StopSearch) {
        out.push_back(Letter(nowMs, 'B', 'Y', "letter answer BY: busy with a procedure"));
        return out;
    }
    Execute(*row, parse.payload, nowMs, out);
    return out;
}

void Gateway::Execute(const CommandRow& row, const Bytes& payload, std::uint64_t now, Replies& out) {
    switch (row.action) {
    case Action::Query:
        AnswerQuery(row.dataAnswer, payload, now, out);
        return;
    case Action::QueryTime:
        out.push_back({RawDataAnswer(StampAt(now), m_settings.clock), "data answer OW: current time"});
        return;
    case Action::CloneParameters: {
        const Bytes params{kClonePositions & 0xFF, kClonePositions >> 8, 0x00, 0x01, kCloneFramesPerPosition};
        out.push_back({RawDataAnswer(StampAt(now), params), "data answer OW: clone parameters"});
        return;
    }
    case Action::StopSearch:
        StopSearch(now, out);
        return;
    case Action::OpenPChannel:
    case Action::ClosePChannel:
    case Action::UPacket:
    case Action::PPacket:
    case Action::MPacket:
        AnswerPacket(row.action, payload, now, out);
        return;
    case Action::CloneRead:
    case Action::CloneWrite:
        AnswerClone(row.action, payload, now, out);
        return;
    case Action::GetTerminalAttributes:
        TerminalAttributes(payload, now, out);
        return;
    case Action::WakeTerminal:
        WakeTerminal(payload, now, out);
        return;
    case Action::FactoryReset:
    case Action::Reset:
    case Action::Jump:
    case Action::SingleNetworking:
    case Action::MultiNetworking:
    case Action::OwnFrequencySearch:
    case Action::BandFrequencySearch:
    case Action::BuildAttributeTable:
    case Action::Backup:
    case Action::Restore:
        if (!StartProcedure(row.action, payload, now, out))
            out.push_back(Letter(now, 'E', 'R', "letter answer ER: invalid parameter"));
        return;
    default:
        break;
    }
    if (ApplySetting(row.action, payload))
        out.push_back(Letter(now, 'O', 'K', "basic answer OK"));
    else
        out.push_back(Letter(now, 'E', 'R', "letter answer ER: invalid parameter"));
}

// Returns false for a value out of range or an action it does not handle, and in both cases leaves
// the settings as they were. Execute turns the result into OK or ER.
bool Gateway::ApplySetting(Action action, const Bytes& payload) {
    switch (action) {
    case Action::SetTime:
        std::copy_n(payload.begin(), m_settings.clock.size(), m_settings.clock.begin());
        return true;
    case Action::UpdateReports:
        if (payload[1] != 0 || (payload[0] != 1 && payload[0] != 2))
            return false;
        m_settings.updateReports = payload[0] == 1;
        return true;
    case Action::DisplayOpen:
    case Action::DisplayClose: {
        const int number = payload[0];
        if (number < 1 || number > 20)
            return false;
        // Numbers up to 20 are accepted, but there are 17 slots, so 18 to 20 are answered OK and
        // store nothing. Number 5 uses slot 4, which holds 5 when on and 0 when off.
        if (number <= static_cast<int>(m_settings.displayNumbers.size()))
            m_settings.displayNumbers[number - 1] =
                action == Action::DisplayOpen ? static_cast<std::uint8_t>(number) : 0;
        return true;
    }
    case Action::HeartbeatPeriod: {
        const std::uint16_t period = U16(payload, 0);
        if (period < 1 || period > 300)
            return false;
        m_settings.heartbeatPeriod = period;
        return true;
    }
    case Action::PowerLevel:
        if (payload[0] > 7)
            return false;
        m_settings.wireless.power = payload[0];
        return true;
    case Action::FrequencyNumber: {
        const std::uint16_t number = U16(payload, 0);
        if (number > 199)
            return false;
        // `current` counts from 1, hence the - 1. The limit of 199 lets the number fit in one
        // byte.
        m_settings.wireless.channels[m_settings.wireless.current - 1] = static_cast<std::uint8_t>(number);
        return true;
    }
    case Action::DeleteTerminals:
        // Only the membership is cleared. The configured count stays, so multi-terminal networking
        // can bring all terminals back.
        m_terminalsInNetwork = 0;
        m_pChannelTerminal = -1;
        return true;
    case Action::TerminalCommand:
        return true;
    default:
        return false;
    }
}

// Settings and membership change at once, when the procedure starts; only the report of its end is
// delayed. Parameter checks return before anything is changed.
bool Gateway::StartProcedure(Action action, const Bytes& payload, std::uint64_t now, Replies& out) {
    // Started at 10000 with 1500 ms plus 500 ms of extra busy time, the procedure ends at 12000.
    const std::uint64_t end = now + m_config.procedureMs + m_config.busyForMs;
    Replies atEnd;
    const TimeStamp endStamp = StampAt(end);
    switch (action) {
    case Action::Jump:
        if (payload[0] < 1 || payload[0] > 3)
            return false;
        m_settings.wireless.current = payload[0];
        break;
    case Action::MultiNetworking:
        if (payload[0] < 1 || payload[0] > 63)
            return false;
        m_terminalsInNetwork = m_config.terminals;
        break;
    case Action::SingleNetworking:
        // Adds one terminal, never going past the configured number.
        m_terminalsInNetwork = std::min(m_terminalsInNetwork + 1, m_config.terminals);
        break;
    case Action::OwnFrequencySearch:
    case Action::BandFrequencySearch:
        if (payload[0] < 1 || payload[0] > 100)
            return false;
        break;
    case Action::FactoryReset: {
        GatewaySettings fresh;
        fresh.clock = m_settings.clock; // the clock survives a factory reset
        m_settings = fresh;
    }
        m_pChannelTerminal = -1;
        break;
    case Action::Reset:
        m_pChannelTerminal = -1;
        break;
    default:
        break;
    }
    // A search's results are drawn now and stored in the scheduled frame, stamped with the end
    // time rather than the present.
    if (IsSearch(action))
        atEnd.push_back({SearchEndedIndication(endStamp, m_settings.wireless.current, NextOccupancy()),
                         "procedure ended, search results"});
    else
        atEnd.push_back({ProcedureIndication(endStamp, indication::kEnded), "procedure ended"});
    out.push_back({ProcedureIndication(StampAt(now), indication::kInProgress), "procedure in progress"});
    for (Reply& reply : atEnd)
        Schedule(end, std::move(reply), true);
    if (action == Action::FactoryReset || action == Action::Reset)
        Schedule(
            end + kRestartDelayMs,
            {ProcedureIndication(StampAt(end + kRestartDelayMs), indication::kRestart), "restart indication"},
            true);
    // Busy compares with less-than, so a command arriving exactly at `end` is accepted.
    // `m_procedure` keeps its value afterwards, which is why StopSearch tests Busy as well.
    m_busyUntil = end;
    m_procedure = action;
    return true;
}

void Gateway::StopSearch(std::uint64_t now, Replies& out) {
    if (!Busy(now) || !IsSearch(m_procedure)) {
        out.push_back(Letter(now, 'E', 'Q', "letter answer EQ: no search running"));
        return;
    }
    // Removes the pending end indication; otherwise the stopped search would report its end a
    // second time. Scheduled terminal answers carry no such flag and stay.
    std::erase_if(m_scheduled, [](const Scheduled& s) { return s.procedureEnd; });
    m_busyUntil = now;
    out.push_back(Letter(now, 'O', 'K', "basic answer OK"));
    out.push_back({SearchEndedIndication(StampAt(now), m_settings.wireless.current, NextOccupancy()),
                   "procedure ended (stopped), search results"});
}

std::array<std::uint8_t, 3> Gateway::NextOccupancy() {
    std::array<std::uint8_t, 3> occupancy{};
    for (std::size_t i = 0; i < occupancy.size(); ++i) {
        // A 32-bit xorshift step. It runs for the frequency in use too, so the sequence does not
        // depend on which one that is.
        m_random ^= m_random << 13;
        m_random ^= m_random >> 17;
        m_random ^= m_random << 5;
        // The frequency in use is always free for the gateway itself.
        const bool own = i + 1 == m_settings.wireless.current;
        // Low two bits of zero, one value in four, also mark a frequency as free. Otherwise the
        // top byte becomes the occupancy.
        occupancy[i] = own || (m_random & 3) == 0 ? 0 : static_cast<std::uint8_t>(m_random >> 24);
    }
    return occupancy;
}

void Gateway::Schedule(std::uint64_t due, Reply reply, bool procedureEnd) {
    // Keeps the list sorted by due time. An entry with an equal time goes after those already
    // there, so frames due together leave in the order they were scheduled.
    const auto at = std::upper_bound(m_scheduled.begin(), m_scheduled.end(), due,
                                     [](std::uint64_t d, const Scheduled& s) { return d < s.due; });
    m_scheduled.insert(at, Scheduled{due, std::move(reply), procedureEnd});
}

std::vector<Reply> Gateway::TakeDue(std::uint64_t nowMs) {
    Replies due;
    auto it = m_scheduled.begin();
    // The list is sorted, so the loop can stop at the first entry that is not yet due. The replies
    // are moved out before their emptied entries are erased.
    for (; it != m_scheduled.end() && it->due <= nowMs; ++it)
        due.push_back(std::move(it->reply));
    m_scheduled.erase(m_scheduled.begin(), it);
    return due;
}

std::optional<std::uint64_t> Gateway::NextDue() const {
    if (m_scheduled.empty())
        return std::nullopt;
    return m_scheduled.front().due;
}

} // namespace varno::sim
