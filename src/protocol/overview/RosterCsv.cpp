/*
 * Writes the title line and the roster rows through the same AppendLine, so both have the same
 * columns in the same order, with cell texts taken from CellText.
 */
#include "protocol/overview/RosterCsv.h"

#include "protocol/overview/RosterColumns.h"

namespace varno::overview {

namespace {

// Quoted only when the cell needs it; quotes inside are doubled.
std::string CsvCell(const std::string& cell) {
    // The cell a,"b" has a comma and quotes, so it becomes "a,""b""".
    if (cell.find_first_of(",\"\r\n") == std::string::npos)
        return cell;
    std::string quoted = "\"";
    for (const char c : cell) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// Calls cellOf once per column; the comma goes before each cell but the first, so no line ends in
// one.
template <class CellOf> void AppendLine(std::string& csv, CellOf cellOf) {
    for (int column = 0; column < kColumns; ++column) {
        if (column > 0)
            csv += ',';
        csv += CsvCell(cellOf(static_cast<Column>(column)));
    }
    csv += "\r\n";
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
