/*
 * Keeps two counts per unit, a running total for the status line and a remainder for the log. Add
 * raises both, and each is reset on its own: the remainder by TakeLogLines, the total by
 * ClearTotals.
 */
#include "session/receive/DropTally.h"

#include <QStringList>

namespace {

// How a count reads in each unit, after "丢弃 " or "已丢弃 ".
QString Amount(DropTally::Unit unit, qint64 count) {
    return unit == DropTally::Unit::Datagrams ? QStringLiteral("%1 个数据报").arg(count)
                                              : QStringLiteral("%1 字节").arg(count);
}

constexpr DropTally::Unit kUnits[] = {DropTally::Unit::Datagrams, DropTally::Unit::Bytes};

} // namespace

void DropTally::Add(Unit unit, qint64 count) {
    m_counts[Index(unit)].total += count;
    m_counts[Index(unit)].notLogged += count;
}

bool DropTally::anyUnlogged() const {
    return m_counts[0].notLogged > 0 || m_counts[1].notLogged > 0;
}

QString DropTally::TakeLogLines() {
    QString lines;
    for (Unit unit : kUnits) {
        qint64& notLogged = m_counts[Index(unit)].notLogged;
        if (notLogged > 0)
            lines += QStringLiteral("\r\n丢弃 %1（接收过快）").arg(Amount(unit, notLogged));
        // notLogged is a reference, so this clears the stored count. After adds of 3 and 2
        // datagrams one call reports 5, and a second call with nothing added since returns an
        // empty string.
        notLogged = 0;
    }
    return lines;
}

QString DropTally::StatusText() const {
    QStringList parts;
    for (Unit unit : kUnits) {
        if (total(unit) > 0)
            parts << QStringLiteral("已丢弃 %1（接收过快）").arg(Amount(unit, total(unit)));
    }
    return parts.join(QStringLiteral("；"));
}

void DropTally::ClearTotals() {
    for (Count& count : m_counts)
        count.total = 0;
}
