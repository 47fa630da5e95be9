#pragma once

#include "protocol/Bytes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A pattern over a received frame's bytes: hex bytes that must be there and "??" for any byte,
// from the frame's first byte on. Each run of "??" is a capture, numbered from 1.
namespace varno::automation {

class HexPattern {
public:
    // nullopt, with error set, for text that is no pattern.
    static std::optional<HexPattern> Parse(std::string_view text, std::string* error = nullptr);

    // The captures' bytes when the frame starts with the pattern.
    std::optional<std::vector<Bytes>> Match(ByteView frame) const;

private:
    struct Cell {
        bool any = false;
        std::uint8_t value = 0;
    };
    std::vector<Cell> m_cells;
};

} // namespace varno::automation
