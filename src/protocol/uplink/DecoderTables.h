#pragma once

#include "protocol/uplink/TextTable.h"

#include <cstdint>
#include <span>

// The decoder's tables, readable from outside so that other artefacts (the dissector's
// value tables) are generated from them instead of copied.
namespace varno::uplink {

class FrameDecoding;
using PieceDecoder = void (*)(FrameDecoding&);

struct FrameTypeRow {
    std::uint8_t type;
    const char* name;
    PieceDecoder decode;
};

enum class Channel { Opening, Closing };

// Which part of a channel answer is kept as a record of the terminal in bytes 30-31.
enum class ChannelRecord { None, StatusText, StampOnly };

struct ChannelAnswerRow {
    std::uint8_t code;
    const char* heading;
    Channel channel;
    ChannelRecord record;
};

inline constexpr int kAnySecondLetter = -1;

struct LetterAnswerRow {
    char first;
    int second; // kAnySecondLetter matches every second letter
    const char* text;
    PieceDecoder then; // may be null
};

struct IndicationRow {
    std::uint8_t code;
    const char* text;
    PieceDecoder then; // may be null
};

struct DataAnswerRow {
    int kind;
    bool stopsResponseTimer;
    PieceDecoder pieces;
};

// Requests up to this kind carry a resource request ("%02d").
inline constexpr int kLastRequestWithResource = 3;

std::span<const FrameTypeRow> FrameTypes();
std::span<const ChannelAnswerRow> ChannelAnswers();
std::span<const TextRow> OpeningStatusTexts();
std::span<const TextRow> ClosingStatusTexts();
std::span<const TextRow> TransferStatusTexts();
std::span<const LetterAnswerRow> LetterAnswers();
std::span<const IndicationRow> Indications();
std::span<const DataAnswerRow> DataAnswers();
std::span<const TextRow> UPacketKinds();
std::span<const TextRow> Requests();

} // namespace varno::uplink
