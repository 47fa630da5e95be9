#include "protocol/commandbar/KeptRows.h"

#include <algorithm>

namespace varno::commandbar {

namespace {

constexpr long long kValuesPerRow = 3;

bool SameTexts(const RowState& a, const RowState& b) {
    return a.command == b.command && a.period == b.period && a.description == b.description;
}

bool SameTexts(const std::vector<RowState>& a, const std::vector<RowState>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!SameTexts(a[i], b[i]))
            return false;
    return true;
}

} // namespace

std::vector<RowState> RowsOfParamFile(const std::vector<std::string>& values, long long declaredCount,
                                      std::size_t rowLimit) {
    const auto named = static_cast<std::size_t>(std::max(declaredCount, 0LL) / kValuesPerRow);
    std::vector<RowState> rows(std::min(named, rowLimit));
    for (std::size_t i = 0; i < values.size() && i / kValuesPerRow < rows.size(); ++i) {
        RowState& row = rows[i / kValuesPerRow];
        std::string* const texts[] = {&row.command, &row.period, &row.description};
        *texts[i % kValuesPerRow] = values[i];
    }
    return rows;
}

std::vector<std::string> ParamValues(const std::vector<RowState>& rows) {
    std::vector<std::string> values;
    for (const RowState& row : rows) {
        values.push_back(row.command);
        values.push_back(row.period);
        values.push_back(row.description);
    }
    return values;
}

KeptRows KeepAtClose(const std::vector<RowState>& rows, const std::vector<RowState>& fileRows) {
    return {rows, !SameTexts(rows, fileRows)};
}

std::vector<RowState> RowsAtStart(const std::vector<RowState>& fileRows,
                                  const std::optional<KeptRows>& kept) {
    if (!kept)
        return fileRows;
    if (kept->unsaved)
        return kept->rows;
    std::vector<RowState> rows = fileRows;
    for (std::size_t i = 0; i < rows.size() && i < kept->rows.size(); ++i) {
        if (!SameTexts(rows[i], kept->rows[i]))
            continue;
        rows[i].hex = kept->rows[i].hex;
        rows[i].timed = kept->rows[i].timed;
        rows[i].inSequence = kept->rows[i].inSequence;
        rows[i].delay = kept->rows[i].delay;
    }
    return rows;
}

KeptRows KeptFromOldTicks(const std::vector<RowState>& fileRows, const OldTicks& ticks) {
    const auto tick = [](const std::vector<bool>& ticks, std::size_t row) {
        return row < ticks.size() && ticks[row];
    };
    KeptRows kept{fileRows, false};
    for (std::size_t row = 0; row < kept.rows.size(); ++row) {
        kept.rows[row].hex = tick(ticks.hex, row);
        kept.rows[row].timed = tick(ticks.timed, row);
    }
    return kept;
}

} // namespace varno::commandbar
