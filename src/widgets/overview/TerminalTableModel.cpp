/*
 * Presents the rows of a TerminalRoster to Qt views as a read-only table, with a proxy above it
 * that sorts and filters. Refresh() takes over the row count and the clock value; data() then
 * works out texts, sort keys and silence colours from the roster on demand, using that stored
 * time. The roster is held by reference and must outlive the model. The proxy asks the source
 * model directly for a row's ID and search text.
 */
#include "widgets/overview/TerminalTableModel.h"

#include "protocol/overview/RosterColumns.h"

#include <QBrush>
#include <QColor>

using varno::overview::Column;
using varno::overview::TerminalRow;

namespace {

// data() leaves these columns at the view's default alignment and right-aligns the rest.
bool IsTextColumn(Column column) {
    return column == Column::LastText || column == Column::Flags || column == Column::FirstSeen ||
           column == Column::LastSeen || column == Column::GatewayTime;
}

const QColor kSilentText(0xC0, 0x00, 0x00);
const QColor kSilentBackground(0xFF, 0xE4, 0xE1);

} // namespace

TerminalTableModel::TerminalTableModel(const varno::overview::TerminalRoster& roster, QObject* parent)
    : QAbstractTableModel(parent), m_roster(roster) {}

void TerminalTableModel::Refresh(std::int64_t nowMs) {
    m_nowMs = nowMs;
    const int rows = static_cast<int>(m_roster.rows().size());
    // Which rows went is unknown here, so a shrunken roster becomes a reset, which also clears the
    // views' selection.
    if (rows < m_rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    if (rows > m_rows) {
        // Growth counts as rows added at the end; the range is inclusive, so going from 3 to 5
        // rows announces 3 to 4.
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
    if (m_rows > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, varno::overview::kColumns - 1));
}

// Takes a source row, not a proxy row, and does no range check.
const TerminalRow& TerminalTableModel::RowAt(int row) const {
    return m_roster.rows()[static_cast<std::size_t>(row)];
}

std::string TerminalTableModel::SearchText(int row) const {
    const TerminalRow& terminal = RowAt(row);
    return varno::overview::CellText(m_roster, terminal, Column::SecondLevelId, m_nowMs) + ' ' +
           varno::overview::FlagsText(m_roster, terminal, m_nowMs) + ' ' + terminal.lastText;
}

int TerminalTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int TerminalTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : varno::overview::kColumns;
}

QVariant TerminalTableModel::data(const QModelIndex& index, int role) const {
    // Rows the roster gained since the last Refresh() stay out until they are announced.
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    const TerminalRow& row = RowAt(index.row());
    const auto column = static_cast<Column>(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(varno::overview::CellText(m_roster, row, column, m_nowMs));
    case kSortRole:
        if (column == Column::LastText)
            return QString::fromStdString(row.lastText);
        return varno::overview::CellSortKey(m_roster, row, column, m_nowMs);
    case Qt::TextAlignmentRole:
        return IsTextColumn(column) ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        return m_roster.IsSilent(row, m_nowMs) ? QBrush(kSilentText) : QVariant();
    case Qt::BackgroundRole:
        return m_roster.IsSilent(row, m_nowMs) ? QBrush(kSilentBackground) : QVariant();
    default:
        return {};
    }
}

QVariant TerminalTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The base class answers the rest, such as row numbers for the vertical header.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= varno::overview::kColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf8(varno::overview::ColumnTitle(static_cast<Column>(section)));
}

TerminalFilterProxy::TerminalFilterProxy(TerminalTableModel& source, QObject* parent)
    : QSortFilterProxyModel(parent), m_source(source) {
    setSourceModel(&source);
    setSortRole(TerminalTableModel::kSortRole);
    // The dataChanged of a Refresh() makes the proxy place and filter the rows anew.
    setDynamicSortFilter(true);
}

void TerminalFilterProxy::SetFilterText(const QString& text) {
    m_filter = varno::overview::TerminalFilter(text.toStdString());
    invalidateFilter();
}

bool TerminalFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (m_filter.empty())
        return true;
    return m_filter.Accepts(m_source.RowAt(sourceRow).id, m_source.SearchText(sourceRow));
}
