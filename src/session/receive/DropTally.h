#pragma once

#include <QString>

#include <array>

// What the links dropped because it came too fast, in the unit each link counts: UDP drops
// whole datagrams, the serial line drops bytes (in blocks of the stream cutter).
class DropTally {
public:
    enum class Unit { Datagrams, Bytes };

    void Add(Unit unit, qint64 count);
    qint64 total(Unit unit) const { return m_counts[Index(unit)].total; }
    bool anyUnlogged() const;
    // The log's lines for the drops not logged yet ("\r\n丢弃 N 个数据报（接收过快）"), and
    // forgets them.
    QString TakeLogLines();
    // The running totals for the status line; empty when nothing was dropped.
    QString StatusText() const;
    // The totals start again from zero; drops not logged yet still reach the log.
    void ClearTotals();

private:
    struct Count {
        qint64 total = 0;
        qint64 notLogged = 0;
    };
    static std::size_t Index(Unit unit) { return static_cast<std::size_t>(unit); }
    std::array<Count, 2> m_counts;
};
