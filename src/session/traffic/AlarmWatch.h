#pragma once

#include "protocol/health/Alarms.h"
#include "protocol/overview/TerminalRoster.h"
#include "session/thread/Guarded.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <vector>

class TransactionWatch;

// The alarms applied on the engine's thread: once a second the roster's silent terminals and
// the tracker's last commands are weighed; each alarm raised or resolved is a line in the
// display log, and views get the whole list.
class AlarmWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kCheckMs = 1000;

    AlarmWatch(varno::Guarded<varno::overview::TerminalRoster>& roster, const TransactionWatch& transactions,
               const varno::health::AlarmThresholds& thresholds, QObject* parent = nullptr);

    void SetThresholds(const varno::health::AlarmThresholds& thresholds) {
        m_thresholds = thresholds.Bounded();
    }
    // Weighs the conditions now instead of at the next tick.
    void Check();

signals:
    void changed(const QString& line);
    void alarmsChanged(const std::vector<varno::health::Alarm>& alarms);

private:
    varno::Guarded<varno::overview::TerminalRoster>& m_roster;
    const TransactionWatch& m_transactions;
    varno::health::AlarmThresholds m_thresholds;
    varno::health::AlarmBook m_book;
    QTimer m_check;
};
