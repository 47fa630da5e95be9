#pragma once

#include "protocol/overview/TerminalFilter.h"
#include "protocol/overview/TerminalRoster.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <string>

// The roster as a table. It reads the roster only when Refresh() runs, so a burst of
// frames costs the view one update per refresh, not one per frame.
class TerminalTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kSortRole = Qt::UserRole;

    explicit TerminalTableModel(const varno::overview::TerminalRoster& roster, QObject* parent = nullptr);

    // New rows appear, every shown cell is read again (silence and ages move with the clock).
    void Refresh(std::int64_t nowMs);
    std::int64_t now() const { return m_nowMs; }
    const varno::overview::TerminalRow& RowAt(int row) const;
    // What the filter's words are looked for in: second-level ID, flags, last text.
    std::string SearchText(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const varno::overview::TerminalRoster& m_roster;
    int m_rows = 0;
    std::int64_t m_nowMs = 0;
};

// Sorts by the cells' values and keeps the rows the filter box accepts.
class TerminalFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TerminalFilterProxy(TerminalTableModel& source, QObject* parent = nullptr);
    void SetFilterText(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    TerminalTableModel& m_source;
    varno::overview::TerminalFilter m_filter;
};
