#pragma once

#include "protocol/page/SequenceMemory.h"
#include "protocol/terminal/CommandRow.h"
#include "protocol/terminal/ParameterBlock.h"

#include <array>
#include <span>
#include <string>

namespace varno::terminal::second_level {

// Management commands, all under the U packet header.
// Configuration: ID1, quality, ID2, category, then the parameter block.
extern const CommandRow kConfiguration;
// Logout: ID1, quality, ID2, category, archive index.
extern const CommandRow kLogout;
// Archive query: ID1, quality, ID2, archive index.
extern const CommandRow kArchiveQuery;
// Attributes: ID1, quality, ID2.
extern const CommandRow kAttributes;

struct UPacketFields {
    page::Field id1;
    page::Field quality;
    page::Field id2;
    page::Field category;
    page::Field sequence;
    std::array<page::Field, 12> boxes;
};

inline constexpr std::string_view kUPacketLabel = "\r\n发送指令：发送U包 ";

// U packet to a second-level terminal; advances the sequence of ID2 when category is 0.
page::Outcome BuildUPacket(const UPacketFields& fields, page::SequenceMemory& memory);

// Category "0" (or anything whose first character is not a non-zero hex digit)?
bool IsCategoryZero(std::string_view category);

} // namespace varno::terminal::second_level
