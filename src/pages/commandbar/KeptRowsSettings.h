#pragma once

#include "protocol/commandbar/KeptRows.h"

#include <optional>

// The command bar's kept rows in the settings ("commandbar/rows", "commandbar/unsaved").
namespace varno::commandbar {

// Nothing when no close has kept rows yet. Ticks an older console kept by row number
// ("commandbar/hex/N") are taken for the rows of the file.
std::optional<KeptRows> ReadKeptRows(const std::vector<RowState>& fileRows);
// Replaces what was kept, and the ticks kept by row number.
void WriteKeptRows(const KeptRows& kept);

} // namespace varno::commandbar
