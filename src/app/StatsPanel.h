#pragma once

#include "protocol/PacketStats.h"

#include <QWidget>

class WindowControls;

// The packet statistics the window carries without showing: sent and failed P, M and U
// packets and the error rates, refreshed from the session's counts.
class StatsPanel : public QWidget {
    Q_OBJECT
public:
    StatsPanel(WindowControls& controls, QWidget* parent);

    void Refresh(const varno::PacketStats& stats);

private:
    WindowControls& m_controls;
    varno::PacketStatsRefresher m_refresher;
};
