#pragma once

#include "protocol/page/SequenceMemory.h"
#include "protocol/terminal/CommandRow.h"
#include "protocol/terminal/ParameterBlock.h"

#include <array>
#include <span>
#include <string>

namespace varno::terminal::second_level {

// Management commands, all under the U packet header.
// Configuration: ID1 1047, quality 1053, ID2 1054, category 1070, then the parameter block.
extern const CommandRow kConfiguration;
// Logout: ID1 1162, quality 1062, ID2 1067, category 1073, archive index 1063.
extern const CommandRow kLogout;
// Archive query: ID1 1064, quality 1065, ID2 1068, archive index 1066.
extern const CommandRow kArchiveQuery;
// Attributes: ID1 1164, quality 1072, ID2 1069.
extern const CommandRow kAttributes;

struct UPacketFields {
    page::Field id1;                   // 1157
    page::Field quality;               // 1050
    page::Field id2;                   // 1076
    page::Field category;              // 1075
    page::Field sequence;              // 1168
    std::array<page::Field, 12> boxes; // 1083-1094
};

inline constexpr std::string_view kUPacketLabel = "\r\n发送指令：发送U包 ";

// U packet to a second-level terminal; advances the sequence of ID2 when category is 0.
page::Outcome BuildUPacket(const UPacketFields& fields, page::SequenceMemory& memory);

// Category "0" (or anything whose first character is not a non-zero hex digit)?
bool IsCategoryZero(std::string_view category);

} // namespace varno::terminal::second_level
