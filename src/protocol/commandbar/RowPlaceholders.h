#pragma once

#include "protocol/Bytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Placeholders in a command-bar HEX row, so one row builds a valid frame that changes with
// every send: {n} a one-byte counter, {n:2} a two-byte one (low byte first, as the frames
// are), {len} the frame's two length bytes and {cs} its checksum.
namespace varno::commandbar {

struct ExpandedRow {
    Bytes bytes;
    std::optional<std::string> error; // UTF-8; set instead of bytes for a row that cannot be built
    bool counted = false;             // the row holds {n}: the counter moves on after a send
};

// Whether text holds any placeholder at all (a row without one is sent as it always was).
bool HasPlaceholders(std::u32string_view text);

// Hex between the placeholders reads as an ordinary HEX row does. {len} counts the bytes after
// it up to the last two of the row (checksum and end byte); {cs} covers the bytes from the
// second of the row (after the start byte) up to the one before it.
ExpandedRow ExpandPlaceholders(std::u32string_view text, std::uint32_t counter);

} // namespace varno::commandbar
