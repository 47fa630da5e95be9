/*
 * An active m_turn marks a turn already reported: Changed then only sets a flag, and OnTurnOver
 * reports once if it finds that flag set.
 */
#include "session/receive/TurnReport.h"

TurnReport::TurnReport(std::function<void()> report) : m_report(std::move(report)) {
    m_turn.setSingleShot(true);
    m_turn.setInterval(0);
    QObject::connect(&m_turn, &QTimer::timeout, &m_turn, [this] { OnTurnOver(); });
}

void TurnReport::Changed() {
    if (m_turn.isActive()) {
        m_changedSince = true;
        return;
    }
    m_report();
    m_turn.start();
}

void TurnReport::OnTurnOver() {
    if (!m_changedSince)
        return;
    m_changedSince = false;
    m_report();
}
