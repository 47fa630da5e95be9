#pragma once

#include "sim/CloneImage.h"
#include "sim/DownlinkParser.h"
#include "sim/GatewayCommands.h"
#include "sim/UplinkBuilders.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varno::sim {

struct Reply {
    UplinkFrame frame;
    std::string note; // short readable description for the log
};

struct GatewayConfig {
    int terminals = 8;                // simulated first-level terminals, IDs 1..terminals
    std::uint32_t procedureMs = 1500; // how long a long procedure keeps the gateway busy
    std::string version = "VGW-SIM V1.0.3";
    std::uint32_t busyForMs = 0; // how much longer it stays busy before its end or restart indication
};

// The settings the console can change and read back.
struct GatewaySettings {
    std::array<std::uint8_t, 4> clock{0x01, 0x12, 0x00, 0x00};
    bool updateReports = true;
    std::array<std::uint8_t, 17> displayNumbers{1}; // slot n-1 holds n while display number n is on
    std::uint16_t heartbeatPeriod = 30;
    WirelessParams wireless;
    std::uint16_t groupId = 1001;
    std::uint16_t cryptWord = 0x5A3C;
};

inline constexpr std::array<std::uint8_t, 10> kSerialNumber{0x56, 0x47, 0x53, 0x01, 0x2A,
                                                            20,   24,   6,    15,   0x01};

// The gateway's side of the protocol: one command in, the frames to send back out. Answers that
// come later (end of a long procedure, a terminal reacting) are queued and collected with TakeDue.
class Gateway {
public:
    Gateway(GatewayConfig config, CloneImage image);

    std::vector<Reply> Handle(const DownlinkParse& parse, std::uint64_t nowMs);
    std::vector<Reply> TakeDue(std::uint64_t nowMs);
    std::optional<std::uint64_t> NextDue() const;

    const GatewayConfig& config() const { return m_config; }
    const GatewaySettings& settings() const { return m_settings; }
    const CloneImage& cloneImage() const { return m_clone; }
    int terminalsInNetwork() const { return m_terminalsInNetwork; }
    bool Busy(std::uint64_t nowMs) const { return nowMs < m_busyUntil; }
    bool InNetwork(int id) const { return id >= 1 && id <= m_terminalsInNetwork; }
    bool Reachable(int id) const;

private:
    using Replies = std::vector<Reply>;

    struct Scheduled {
        std::uint64_t due;
        Reply reply;
        bool procedureEnd;
    };

    void Execute(const CommandRow& row, const Bytes& payload, std::uint64_t now, Replies& out);
    bool ApplySetting(Action action, const Bytes& payload);
    bool StartProcedure(Action action, const Bytes& payload, std::uint64_t now, Replies& out);
    void StopSearch(std::uint64_t now, Replies& out);
    void AnswerQuery(DataAnswerKind kind, const Bytes& payload, std::uint64_t now, Replies& out);
    void AnswerPacket(Action action, const Bytes& payload, std::uint64_t now, Replies& out);
    void AnswerClone(Action action, const Bytes& payload, std::uint64_t now, Replies& out);
    void TerminalAttributes(const Bytes& payload, std::uint64_t now, Replies& out);
    void WakeTerminal(const Bytes& payload, std::uint64_t now, Replies& out);

    void Schedule(std::uint64_t due, Reply reply, bool procedureEnd = false);
    static Reply Letter(std::uint64_t now, char first, char second, const char* note);
    std::array<std::uint8_t, 3> NextOccupancy();

    GatewayConfig m_config;
    GatewaySettings m_settings;
    CloneImage m_clone;
    int m_terminalsInNetwork;
    int m_pChannelTerminal = -1; // -1 while no downlink P channel is open
    int m_pPiecesLeft = 0;
    std::uint64_t m_busyUntil = 0;
    Action m_procedure = Action::Reset;
    std::uint32_t m_random = 0x2545F491;
    std::vector<Scheduled> m_scheduled;
};

} // namespace varno::sim
