/*
 * Turns transactions into display text, for one table cell or a whole CSV export. TransactionsCsv
 * builds its cells with the same CellText that serves the table, so the two cannot drift apart.
 * Times that are missing become empty cells.
 */
#include "protocol/transactions/TransactionColumns.h"

#include "platform/LocalTime.h"
#include "protocol/CsvText.h"
#include "protocol/DownlinkFrame.h"

#include <cstdio>
#include <ctime>

namespace varno::transactions {

namespace {

// Indexed by the Column value, so the titles must keep the order of that enum.
constexpr const char* kTitles[kColumns] = {"发送时间", "命令", "帧", "应答", "时延(ms)", "状态"};

// The milliseconds are split off first, because time_t and strftime work in whole seconds: 61005
// gives second 61 and the suffix ".005".
std::string LocalTime(std::int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    const std::tm local = platform::LocalTime(seconds);
    char text[32];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    char withMs[40];
    std::snprintf(withMs, sizeof withMs, "%s.%03d", text, static_cast<int>(ms % 1000));
    return withMs;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string StateText(const Transaction& t) {
    std::string text(StateName(t.state));
    if (t.procedureRunning)
        text += "，过程进行中";
    // Measured from the sending, not from the first answer: sent at 1000 and ended at 9000 gives
    // 8000 ms.
    if (t.endedMs && t.sentMs)
        text += "，过程结束 " + std::to_string(*t.endedMs - *t.sentMs) + " ms";
    return text;
}

template <class CellOf> void AppendLine(std::string& csv, CellOf cellOf) {
    AppendCsvLine(csv, kColumns, [&](int column) { return cellOf(static_cast<Column>(column)); });
}

} // namespace

const char* ColumnTitle(Column column) {
    return kTitles[static_cast<int>(column)];
}

std::string CellText(const Transaction& t, Column column) {
    switch (column) {
    case Column::Sent:
        return t.sentMs ? LocalTime(*t.sentMs) : std::string();
    case Column::Command:
        return t.name;
    case Column::Frame:
        return Trimmed(BytesToHexText(t.frame));
    case Column::Answer:
        return t.answer;
    case Column::Latency: {
        const auto latency = t.latencyMs();
        return latency ? std::to_string(*latency) : std::string();
    }
    case Column::State:
        return StateText(t);
    }
    return {};
}

std::string TransactionsCsv(const std::vector<const Transaction*>& rows) {
    // These three bytes are the UTF-8 byte order mark and must come before the title line.
    std::string csv = "\xEF\xBB\xBF";
    AppendLine(csv, [](Column column) { return std::string(ColumnTitle(column)); });
    for (const Transaction* row : rows)
        AppendLine(csv, [&](Column column) { return CellText(*row, column); });
    return csv;
}

} // namespace varno::transactions
