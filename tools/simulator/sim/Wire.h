#pragma once

// The gateway's own reading of the wire: the bytes it takes and the codes it answers with.
// Written apart from the console's tables on purpose, so that a wrong code or checksum on one
// side shows up as a failed exchange instead of being made the same on both.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace varno::sim {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// --- What the console sends ---------------------------------------------------------

// 'Y', four header bytes (count of class, code and payload; class; code), payload, checksum, 'G'.
inline constexpr std::uint8_t kFrameStart = 'Y';
inline constexpr std::uint8_t kFrameEnd = 'G';
// Every datagram of a command starts with these three bytes.
inline constexpr std::array<std::uint8_t, 3> kUdpPrefix{0x4E, 0x54, 0x55};
// Where the console wants the unprompted traffic: lead, 07 00 08, address, port (13 bytes).
inline constexpr std::array<std::uint8_t, 4> kSetGatewayPortLead{0x4E, 0x54, 0x4D, 0x49};
inline constexpr std::array<std::uint8_t, 3> kSetGatewayPortKind{0x07, 0x00, 0x08};
inline constexpr std::size_t kSetGatewayPortSize = 13;

using CommandHeader = std::array<std::uint8_t, 4>;

namespace command_class {
inline constexpr std::uint8_t kConfiguration = 0x01;
inline constexpr std::uint8_t kNetwork = 0x02;
inline constexpr std::uint8_t kTerminal = 0x03;
inline constexpr std::uint8_t kQuery = 0x04;
inline constexpr std::uint8_t kRetrieval = 0x05;
inline constexpr std::uint8_t kPacket = 0x06;
inline constexpr std::uint8_t kBackupAndClone = 0x0B;
} // namespace command_class

namespace command_code {
namespace configuration {
inline constexpr std::uint8_t kSetTime = 0x01;
inline constexpr std::uint8_t kUpdateReports = 0x02;
inline constexpr std::uint8_t kFactoryReset = 0x03;
inline constexpr std::uint8_t kDisplayNumberOff = 0x05;
inline constexpr std::uint8_t kDisplayNumberOn = 0x06;
inline constexpr std::uint8_t kHeartbeatPeriod = 0x08;
inline constexpr std::uint8_t kPowerLevel = 0x0C;
} // namespace configuration
namespace network {
inline constexpr std::uint8_t kFrequencyNumber = 0x01;
inline constexpr std::uint8_t kJumpWithTerminals = 0x03;
inline constexpr std::uint8_t kDeleteTerminals = 0x05;
inline constexpr std::uint8_t kJumpAlone = 0x06;
inline constexpr std::uint8_t kMultiNetworking = 0x10;
inline constexpr std::uint8_t kSingleNetworking = 0x11;
inline constexpr std::uint8_t kOwnFrequencySearch = 0x15;
inline constexpr std::uint8_t kBandFrequencySearch = 0x16;
inline constexpr std::uint8_t kStopFrequencySearch = 0x17;
} // namespace network
namespace terminal {
inline constexpr std::uint8_t kSingleQuick = 0x01;
inline constexpr std::uint8_t kCategoryQuick = 0x02;
inline constexpr std::uint8_t kMultiQuick = 0x04;
inline constexpr std::uint8_t kMultiWake = 0x05;
inline constexpr std::uint8_t kWakeStart = 0x07;
inline constexpr std::uint8_t kWakeStop = 0x08;
inline constexpr std::uint8_t kReset = 0x0A;
inline constexpr std::uint8_t kSingleWake = 0x14;
inline constexpr std::uint8_t kWakeAll = 0x15;
inline constexpr std::uint8_t kBroadcastWake = 0x16;
inline constexpr std::uint8_t kClassWake = 0x17;
} // namespace terminal
namespace query {
inline constexpr std::uint8_t kTime = 0x01;
inline constexpr std::uint8_t kTerminalStatus = 0x02;
inline constexpr std::uint8_t kWireless = 0x03;
inline constexpr std::uint8_t kSerialNumber = 0x04;
inline constexpr std::uint8_t kRunning = 0x05;
inline constexpr std::uint8_t kAnomaly = 0x06;
inline constexpr std::uint8_t kLostContact = 0x08;
inline constexpr std::uint8_t kVersion = 0x09;
inline constexpr std::uint8_t kDisplayNumbers = 0x0A;
} // namespace query
namespace retrieval {
inline constexpr std::uint8_t kBuildAttributeTable = 0x01;
inline constexpr std::uint8_t kTerminalAttributes = 0x02;
} // namespace retrieval
namespace packet {
inline constexpr std::uint8_t kOpenDownlinkP = 0x0A;
inline constexpr std::uint8_t kDownlinkM = 0x0C;
inline constexpr std::uint8_t kDownlinkU = 0x0E;
inline constexpr std::uint8_t kDownlinkP = 0x10;
inline constexpr std::uint8_t kCloseDownlinkP = 0x14;
} // namespace packet
namespace backup_and_clone {
inline constexpr std::uint8_t kBackup = 0x01;
inline constexpr std::uint8_t kRestore = 0x02;
inline constexpr std::uint8_t kCloneRead = 0x03;
inline constexpr std::uint8_t kCloneWrite = 0x04;
inline constexpr std::uint8_t kCloneParameters = 0x05;
} // namespace backup_and_clone
} // namespace command_code

// Which data answer a query gets.
enum class DataAnswerKind {
    None,
    Wireless,
    Running,
    Version,
    SerialNumber,
    DisplayNumbers,
    Anomaly,
    LostContact,
    TerminalStatus,
};

// --- What the gateway sends -----------------------------------------------------------

// 32 bytes: lead, time stamp in bytes 1-5, frame type in byte 6, body in 7-31.
inline constexpr std::size_t kUplinkFrameSize = 32;
inline constexpr std::uint8_t kUplinkLead = 0xED;

namespace frame_type {
inline constexpr std::uint8_t kPPacket = 0x02;
inline constexpr std::uint8_t kMPacket = 0x04;
inline constexpr std::uint8_t kUPacket = 0x06;
inline constexpr std::uint8_t kNormalReport = 0x07;
inline constexpr std::uint8_t kUrgentState = 0x08;
inline constexpr std::uint8_t kRequest = 0x0A;
inline constexpr std::uint8_t kWoken = 0x0B;
inline constexpr std::uint8_t kAsleep = 0x0C;
inline constexpr std::uint8_t kStaticAttributes = 0x27;
inline constexpr std::uint8_t kCommManagement = 0x29;
inline constexpr std::uint8_t kIndication = 0x50;
inline constexpr std::uint8_t kAnswer = 0x60;
inline constexpr std::uint8_t kProbe = 0x70;
inline constexpr std::uint8_t kClone = 0xC0;
} // namespace frame_type

// Byte 7 of a procedure indication.
namespace indication {
inline constexpr std::uint8_t kHeartbeat = 0x48;
inline constexpr std::uint8_t kRestart = 0xF0;
inline constexpr std::uint8_t kInProgress = 0xF1;
inline constexpr std::uint8_t kEnded = 0xF2;
} // namespace indication

// Byte 7 of an answer on a packet channel (letter answers carry ASCII there).
namespace answer_code {
inline constexpr std::uint8_t kOpenDownlinkP = 0x0A;
inline constexpr std::uint8_t kOpenDownlinkM = 0x0C;
inline constexpr std::uint8_t kOpenDownlinkU = 0x0E;
inline constexpr std::uint8_t kOpenUplinkU = 0x0F;
inline constexpr std::uint8_t kCloseDownlinkP = 0x14;
inline constexpr std::uint8_t kCloseUplinkU = 0x19;
} // namespace answer_code

// --- Helpers -------------------------------------------------------------------------

// Exclusive-or of the bytes, plus one, modulo 256.
std::uint8_t Checksum(ByteView bytes);

// "AB " per byte, as the simulator's log and clone files show bytes.
std::string HexText(ByteView bytes);

} // namespace varno::sim
