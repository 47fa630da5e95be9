#include "app/Housekeeping.h"

#include "app/SerialPanel.h"
#include "app/StatsPanel.h"
#include "app/UdpPanel.h"
#include "widgets/ConsoleStatusBar.h"

#include <QAbstractButton>
#include <QGroupBox>

Housekeeping::Housekeeping(varno::client::ConsoleClient& client, ConsoleStatusBar& statusBar,
                           StatsPanel& stats, UdpPanel& udp, SerialPanel& serial, QWidget* window)
    : QObject(window), m_client(client), m_statusBar(statusBar), m_stats(stats), m_udp(udp), m_serial(serial),
      m_window(window) {
    client.On<varno::client::BusyStarted>(this, [this](const auto&) {
        SetButtonCursor(true);
        m_statusBar.ShowBusy(true, m_client.status().busyMessage);
    });
    // A child by name, so a test can hold it and tick by hand.
    m_timer.setParent(this);
    m_timer.setObjectName(QStringLiteral("housekeeping"));
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &Housekeeping::OnTick);
    m_timer.start();
}

void Housekeeping::OnTick() {
    m_stats.Refresh(m_client.stats());
    const varno::client::ConsoleClient::Status status = m_client.status();
    RefreshStatusBar(status);
    if (!status.busy)
        SetButtonCursor(false);
}

void Housekeeping::RefreshStatusBar(const varno::client::ConsoleClient::Status& status) {
    ShowLinkState();
    const qint64 taken = status.framesTaken;
    const qint64 sent = status.framesSent;
    m_statusBar.ShowRates(static_cast<int>(taken - m_framesTaken), static_cast<int>(sent - m_framesSent));
    m_framesTaken = taken;
    m_framesSent = sent;
    m_statusBar.ShowBusy(status.busy, status.busyMessage);
}

void Housekeeping::ShowLinkState() {
    if (!m_client.connected())
        m_statusBar.ShowLink(m_serial.awaitingDevice() ? m_serial.LinkText()
                                                       : ConsoleStatusBar::DownLinkText());
    else if (m_client.linkMode() == varno::LinkMode::Serial)
        m_statusBar.ShowLink(m_serial.LinkText());
    else
        m_statusBar.ShowLink(m_udp.LinkText());
}

void Housekeeping::SetButtonCursor(bool wait) {
    // The window is searched anew on each call, so buttons added later are covered too. Check
    // boxes come along as subclasses of QAbstractButton.
    QList<QWidget*> widgets;
    for (QAbstractButton* button : m_window->findChildren<QAbstractButton*>())
        widgets << button;
    for (QGroupBox* group : m_window->findChildren<QGroupBox*>())
        widgets << group;
    for (QWidget* widget : widgets) {
        if (wait)
            widget->setCursor(Qt::WaitCursor);
        else
            widget->unsetCursor();
    }
}
