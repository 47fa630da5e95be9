#pragma once

#include "protocol/Bytes.h"
#include "protocol/Codes.h"
#include "protocol/OutgoingCommand.h"
#include "protocol/clone/CloneFile.h"

#include <cstdint>
#include <vector>

namespace varno {

inline constexpr std::uint8_t kCloneFrameType = 0xC0;

// Fields of a clone frame (uplink, 32 bytes from the lead byte 0xED).
inline constexpr std::size_t kCloneFrameHighAt = 9;
inline constexpr std::size_t kCloneFrameLowAt = 11;
inline constexpr std::size_t kCloneFrameSequenceAt = 12;

// Both clone frames leave without the UDP prefix whatever the link.
inline constexpr std::size_t kCloneReadRequestBytes = 11;
inline constexpr std::size_t kCloneWriteCommandBytes = 267;

inline constexpr CommandHeader kReadRequestHeader{0x06, 0x00, command_class::kBackupAndClone,
                                                  command_code::backup_and_clone::kCloneRead};
inline constexpr CommandHeader kWriteCommandHeader{0x06, 0x01, command_class::kBackupAndClone,
                                                   command_code::backup_and_clone::kCloneWrite};

// The labels the clone transfer echoes its two frames with.
std::vector<LabelledHeader> CloneCommandLabels();

// 59 06 00 0B 03, high and low index as u16 LE, checksum, 47.
Bytes BuildCloneReadRequest(int high, int low);

// 59 06 01 0B 04, the 260 payload bytes of one line, checksum, 47.
Bytes BuildCloneWriteCommand(const CloneLine& line);

// "%02X" per byte without blanks, as the deferred echoes show frames.
std::string BytesToCompactHex(ByteView bytes);

} // namespace varno
