#include "session/traffic/AlarmWatch.h"

#include "session/traffic/TransactionWatch.h"

#include <QDateTime>

AlarmWatch::AlarmWatch(varno::Guarded<varno::overview::TerminalRoster>& roster,
                       const TransactionWatch& transactions, const varno::health::AlarmThresholds& thresholds,
                       QObject* parent)
    : QObject(parent), m_roster(roster), m_transactions(transactions), m_thresholds(thresholds.Bounded()) {
    m_check.setInterval(kCheckMs);
    connect(&m_check, &QTimer::timeout, this, &AlarmWatch::Check);
    m_check.start();
}

void AlarmWatch::Check() {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const std::vector<varno::health::Condition> holding =
        m_roster.Read([&](const varno::overview::TerminalRoster& r) {
            return varno::health::ConditionsNow(r, m_transactions.tracker(), m_thresholds, now, &m_book);
        });
    const std::vector<varno::health::Alarm> changes = m_book.Update(holding, now);
    if (changes.empty())
        return;
    for (const varno::health::Alarm& alarm : changes)
        emit changed(QStringLiteral("\r\n") + QString::fromStdString(varno::health::AlarmLine(alarm)));
    emit alarmsChanged(m_book.alarms());
}
