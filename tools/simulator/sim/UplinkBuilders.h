#pragma once

#include "sim/Wire.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace varno::sim {

// 32 bytes: lead 0xED, time stamp in bytes 1-5, frame type in byte 6, body in 7-31.
using UplinkFrame = std::array<std::uint8_t, kUplinkFrameSize>;

// Seconds in bytes 2-5 (little-endian), hundredths in byte 1.
struct TimeStamp {
    std::uint32_t seconds = 0;
    std::uint8_t hundredths = 0;
};
TimeStamp StampAt(std::uint64_t milliseconds);

UplinkFrame NewUplinkFrame(std::uint8_t type, TimeStamp stamp);
void PutU16(UplinkFrame& frame, std::size_t offset, std::uint16_t value);
std::uint16_t GetU16(const UplinkFrame& frame, std::size_t offset);

// Terminal ID: bits 0-7 in byte 10, bits 8-10 in bits 1-3 of byte 11.
void PutTerminalId(UplinkFrame& frame, int id);
int GetTerminalId(const UplinkFrame& frame);

// --- Answers (frame type 0x60) ---

// Two letters in bytes 7-8; bytes 9-10 carry the clone-write indexes of a basic answer.
UplinkFrame LetterAnswer(TimeStamp stamp, char first, char second, std::uint8_t byte9 = 0,
                         std::uint8_t byte10 = 0);
// 'O','W' with the answered data placed by the caller.
UplinkFrame DataAnswer(TimeStamp stamp);

struct WirelessParams {
    std::uint8_t current = 1;                           // 1-3: which of F1-F3 is in use
    std::array<std::uint8_t, 3> channels{50, 100, 150}; // frequency = 470.0 MHz + 0.2 MHz x channel
    std::uint8_t power = 7;
};
UplinkFrame WirelessAnswer(TimeStamp stamp, const WirelessParams& params);
UplinkFrame RunningInfoAnswer(TimeStamp stamp, std::uint16_t groupId, std::uint16_t cryptWord,
                              std::uint16_t terminalsInNetwork);
UplinkFrame VersionAnswer(TimeStamp stamp, std::string_view version);
UplinkFrame SerialNumberAnswer(TimeStamp stamp, const std::array<std::uint8_t, 10>& serial);
UplinkFrame DisplayNumbersAnswer(TimeStamp stamp, const std::array<std::uint8_t, 17>& numbers);
// Anomaly and lost-contact totals: first ID in bytes 9-10, class in 29, total in 30-31.
UplinkFrame TerminalCountAnswer(TimeStamp stamp, std::uint8_t terminalClass, std::uint16_t total,
                                std::uint16_t firstId);
UplinkFrame TerminalStatusAnswer(TimeStamp stamp, std::uint16_t id,
                                 const std::array<std::uint8_t, 16>& status, bool lostContact);
// Up to 20 bytes in bytes 9-28.
UplinkFrame RawDataAnswer(TimeStamp stamp, ByteView data);

// Status 0 normal, 1 abnormal; transfer only shown for closing answers.
UplinkFrame ChannelAnswer(TimeStamp stamp, std::uint8_t code, std::uint8_t status, std::uint8_t transfer,
                          std::uint16_t terminalId);
inline constexpr std::uint8_t kPacketTransferCode = 0x28;
UplinkFrame PacketTransferAnswer(TimeStamp stamp, std::uint8_t piecesLeft);

// --- Indications (0x50), probe (0x70), clone frames (0xC0) ---

UplinkFrame HeartbeatIndication(TimeStamp stamp, std::uint8_t period);
UplinkFrame ProcedureIndication(TimeStamp stamp, std::uint8_t code);
// Ended indication of the own-frequency search: current F index, occupancy of F1-F3.
UplinkFrame SearchEndedIndication(TimeStamp stamp, std::uint8_t currentIndex,
                                  const std::array<std::uint8_t, 3>& occupancy);
UplinkFrame ProbeFrame(TimeStamp stamp);
UplinkFrame CloneFrame(TimeStamp stamp, std::uint8_t high, std::uint8_t tag, std::uint8_t low,
                       std::uint8_t sequence, ByteView data16);

// --- Terminal traffic ---

UplinkFrame PPacketFrame(TimeStamp stamp, int id, std::uint16_t upCounter, bool filler, ByteView data16);
UplinkFrame MPacketFrame(TimeStamp stamp, int id, std::uint8_t packetNumber, bool first, bool invalid,
                         ByteView data16);
// source: 0 first-level terminal, 0x3F router, else second-level number (shown when slots is 1-32).
UplinkFrame UPacketFrame(TimeStamp stamp, int id, std::uint8_t source, std::uint8_t slots, std::uint8_t kind,
                         ByteView data12);
UplinkFrame NormalReportFrame(TimeStamp stamp, int id, ByteView data16);
UplinkFrame UrgentStateFrame(TimeStamp stamp, int id, ByteView data16);
UplinkFrame RequestFrame(TimeStamp stamp, int id, std::uint8_t requestKind, std::uint8_t resource);
UplinkFrame WokenFrame(TimeStamp stamp, int id);
UplinkFrame AsleepFrame(TimeStamp stamp, int id);
UplinkFrame StaticAttributesFrame(TimeStamp stamp, int id, std::uint16_t mask,
                                  const std::array<std::uint8_t, 8>& serial, std::uint8_t serviceClass,
                                  std::uint8_t powerClass);
UplinkFrame CommManagementFrame(TimeStamp stamp);

} // namespace varno::sim
