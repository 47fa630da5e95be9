#pragma once

#include "client/ConsoleClient.h"

#include <QObject>
#include <QTimer>

class ConsoleStatusBar;
class QWidget;
class SerialPanel;
class StatsPanel;
class UdpPanel;

// The window's once-a-second refresh: packet statistics, the status bar's link, frame rates
// of the last second and busy state, and the wait cursor over the buttons while the send
// gate is busy.
class Housekeeping : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 1000;

    Housekeeping(varno::client::ConsoleClient& client, ConsoleStatusBar& statusBar, StatsPanel& stats,
                 UdpPanel& udp, SerialPanel& serial, QWidget* window);

    void ShowLinkState();

private:
    void OnTick();
    void RefreshStatusBar(const varno::client::ConsoleClient::Status& status);
    // Wait or arrow cursor over every button, check box and group box of the window.
    void SetButtonCursor(bool wait);

    varno::client::ConsoleClient& m_client;
    ConsoleStatusBar& m_statusBar;
    StatsPanel& m_stats;
    UdpPanel& m_udp;
    SerialPanel& m_serial;
    QWidget* m_window;
    qint64 m_framesTaken = 0; // the session's totals at the last tick
    qint64 m_framesSent = 0;
    QTimer m_timer;
};
