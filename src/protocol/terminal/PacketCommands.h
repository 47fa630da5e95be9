#pragma once

#include "protocol/Codes.h"
#include "protocol/page/PageCommand.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varno::terminal {

// What differs between the pages that carry the downlink packet group.
struct PacketVariant {
    std::array<std::uint8_t, 4> uAddress{};
    std::string_view uLabel;
    std::string_view uLine; // "%d" is the ID
    std::string_view openLabel;
    std::string_view pLine;
    std::string_view mLabel;
    std::string_view mLine;
};

// Labels both pages share.
inline constexpr std::string_view kClosePLabel = "\r\n发送指令：关闭下行P包通道 ";
inline constexpr std::string_view kPPacketLabel = "\r\n发送指令：发送P包 ";

extern const PacketVariant kFirstLevelPackets;
extern const PacketVariant kRouterPackets;

inline constexpr std::size_t kUDataBytes = 12;
inline constexpr std::size_t kPMaxBytes = 128;
inline constexpr std::size_t kMMaxBytes = 1024;
inline constexpr std::size_t kPieceBytes = 16;
inline constexpr int kUPacketPendingKind = kQueryUPacket;

// U packet: fields ID, quality, data.
page::Outcome BuildUPacket(const PacketVariant& variant, const page::Field& id, const page::Field& quality,
                           const page::Field& data);
// Open and close the downlink P channel: fields ID, quality.
page::Outcome BuildOpenPChannel(const PacketVariant& variant, const page::Field& id,
                                const page::Field& quality);
page::Outcome BuildClosePChannel(const page::Field& id, const page::Field& quality);
// P packet: fields ID, client packet count, data.
page::Outcome BuildPPacket(const PacketVariant& variant, const page::Field& id, const page::Field& count,
                           const page::Field& data);
// M packet: fields ID, quality, data.
page::Outcome BuildMPacket(const PacketVariant& variant, const page::Field& id, const page::Field& quality,
                           const page::Field& data);

// Every packet command's label and header (variable-length headers as tabled).
std::vector<LabelledHeader> PacketCommandLabels();

// The packet kind a downlink frame of this command class and code carries, if any.
std::optional<PacketKind> PacketKindOfCommand(std::uint8_t commandClass, std::uint8_t commandCode);

// Zero bytes up to the next whole 16-byte piece; no data gives one piece.
Bytes PadToPieces(Bytes data);

// Data-editing area: a hex box's text as two characters ("" -> "00", "7" -> "07").
std::string NormalisedBoxText(std::string_view box);
// The boxes' normalised texts, each followed by one space.
std::string JoinBoxTexts(std::span<const std::string> boxes);
// The count field after one more piece was written ("%.4d").
std::string NextPieceCount(const page::Field& count);

// Descriptive line: the format's "%d" replaced by value.
std::string FormatLine(std::string_view format, long long value);

} // namespace varno::terminal
