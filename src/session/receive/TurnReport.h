#pragma once

#include <QTimer>

#include <functional>

// A report on something that may change many times in one turn of the event loop (a count
// per datagram, a line per frame): the first change is reported at once, those that follow
// in the same turn together when the loop comes round. A flood then costs whoever listens
// two reports a turn, wherever they run.
class TurnReport {
public:
    explicit TurnReport(std::function<void()> report);

    void Changed();

private:
    void OnTurnOver();

    std::function<void()> m_report;
    QTimer m_turn;
    bool m_changedSince = false; // since the report at the start of the turn
};
