#pragma once

#include "protocol/commandbar/ParamFile.h"

#include <optional>
#include <string>
#include <vector>

// The command bar's rows as the page holds them, and what of them survives a close. The
// parameter file keeps only the texts and changes only when the operator saves; a close
// keeps every row with its ticks beside it, so rows are never lost and a tick never lands
// on another row.
namespace varno::commandbar {

inline constexpr const char* kDefaultPeriod = "1000";
inline constexpr const char* kDefaultDelay = "500";

// Texts are UTF-8 (the caller converts the file's legacy bytes).
struct RowState {
    std::string command;
    std::string period = kDefaultPeriod;
    std::string description;
    bool hex = false;
    bool timed = false;
    // The sequence's tick and delay are not in the file either: kept as the ticks are.
    bool inSequence = false;
    std::string delay = kDefaultDelay;

    bool operator==(const RowState&) const = default;
};

// What a close leaves behind: the rows with their ticks, and whether their texts differ
// from the saved file (then they are restored in place of it).
struct KeptRows {
    std::vector<RowState> rows;
    bool unsaved = false;
};

// Ticks an older console kept by row number (they then landed on whatever row came next).
struct OldTicks {
    std::vector<bool> hex;
    std::vector<bool> timed;
};
// The file's rows with those ticks, as saved.
KeptRows KeptFromOldTicks(const std::vector<RowState>& fileRows, const OldTicks& ticks);

// The rows a parameter file names: N / 3 rows, at most ROW_LIMIT (N is whatever the file
// says), filled with the values present.
std::vector<RowState> RowsOfParamFile(const std::vector<std::string>& values, long long declaredCount,
                                      std::size_t rowLimit);

// The file's values (N = 3 per row) as the page would save them.
std::vector<std::string> ParamValues(const std::vector<RowState>& rows);

// At close: FILE_ROWS are the rows the parameter file names now.
KeptRows KeepAtClose(const std::vector<RowState>& rows, const std::vector<RowState>& fileRows);

// At start: the rows to show. Unsaved kept rows come back as they were; otherwise the
// file's rows, each taking the ticks of the kept row at its place when its texts match.
std::vector<RowState> RowsAtStart(const std::vector<RowState>& fileRows, const std::optional<KeptRows>& kept);

} // namespace varno::commandbar
