#include "protocol/overview/RosterCsv.h"

#include "protocol/CsvText.h"
#include "protocol/overview/RosterColumns.h"

namespace varno::overview {

namespace {

template <class CellOf> void AppendLine(std::string& csv, CellOf cellOf) {
    AppendCsvLine(csv, kColumns, [&](int column) { return cellOf(static_cast<Column>(column)); });
}

} // namespace

std::string RosterCsv(const TerminalRoster& roster, const std::vector<const TerminalRow*>& rows,
                      std::int64_t nowMs) {
    std::string csv = "\xEF\xBB\xBF";
    AppendLine(csv, [](Column column) { return std::string(ColumnTitle(column)); });
    // The row pointers must not be null. Without rows the result is the title line alone.
    for (const TerminalRow* row : rows)
        AppendLine(csv, [&](Column column) { return CellText(roster, *row, column, nowMs); });
    return csv;
}

} // namespace varno::overview
