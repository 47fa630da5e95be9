#pragma once

#include "protocol/transactions/Transaction.h"

#include <deque>
#include <string>
#include <vector>

namespace varno::transactions {

// The 交互 table's columns, in order; the CSV export has the same ones.
enum class Column { Sent, Command, Frame, Answer, Latency, State };
inline constexpr int kColumns = static_cast<int>(Column::State) + 1;

const char* ColumnTitle(Column column); // UTF-8
// A cell as the table shows it (UTF-8): the time sent in local time with milliseconds,
// the frame in hex, the latency in ms, the state with a procedure's end when it came.
std::string CellText(const Transaction& transaction, Column column);

// The rows as CSV, as the overview exports its table: UTF-8 with a byte order mark, a title
// line, one line per row, CRLF line ends.
std::string TransactionsCsv(const std::vector<const Transaction*>& rows);

} // namespace varno::transactions
