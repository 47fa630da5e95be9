#pragma once

#include <span>

namespace varno::uplink {

// One row of a decoder text table: a byte value and the text it shows.
struct TextRow {
    int value;
    const char* text;
};

// The text of value, or nullptr when the table does not list it.
inline const char* LookUp(std::span<const TextRow> table, int value) {
    for (const TextRow& row : table) {
        if (row.value == value)
            return row.text;
    }
    return nullptr;
}

} // namespace varno::uplink
