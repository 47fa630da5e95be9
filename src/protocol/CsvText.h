#pragma once

#include <string>

// The console's CSV exports: UTF-8 cells, quoted only where they need it, CRLF line ends.
namespace varno {

// Quoted only when the cell needs it; quotes inside are doubled.
std::string CsvCell(const std::string& cell);

// One line of `columns` cells, cellOf(i) giving cell i.
template <class CellOf> void AppendCsvLine(std::string& csv, int columns, CellOf cellOf) {
    for (int column = 0; column < columns; ++column) {
        if (column > 0)
            csv += ',';
        csv += CsvCell(cellOf(column));
    }
    csv += "\r\n";
}

} // namespace varno
