#pragma once

#include "client/ConsoleClient.h"

#include <QGroupBox>
#include <QStringList>
#include <QTimer>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSettings;
class WindowControls;

// 串口设置: the device box with the system's ports, the baud rate box, 打开串口 / 关闭串口 and
// 自动重连, which opens a device that vanished again once it is back.
class SerialPanel : public QGroupBox {
    Q_OBJECT
public:
    SerialPanel(varno::client::ConsoleClient& client, WindowControls& controls, QWidget* parent);

    // While the UDP link is up the port cannot be opened.
    void SetUdpUp(bool up);
    // The open device, or the one 自动重连 waits for.
    QString LinkText() const;
    // A device went away while open and 自动重连 waits for it to come back.
    bool awaitingDevice() const { return !m_lostPort.isEmpty(); }
    void Restore(const QSettings& settings);
    void Store(QSettings& settings) const;

signals:
    // Opening starts (true) or the port was closed or failed to open (false).
    void linkToggled(bool open);
    // The port opened, closed or vanished.
    void linkStateChanged();
    // A line for the log.
    void notice(const QString& text);

private:
    void OnOpenClicked();
    void OpenPort();
    void ClosePort();
    void RefreshPortList();
    void FillPortBox(const QString& kept);
    QString TypedPath() const;
    bool IsPortPresent(const QString& port, const QStringList& listed) const;
    bool DropLink();
    void ShowPortInUse();
    void UpdateOpenButton();
    void OnPortsChanged();
    void OnVanished(const QString& port);
    void TryReconnect();
    void StopWaiting();

    varno::client::ConsoleClient& m_client;
    QComboBox* m_ports = nullptr;
    QPushButton* m_open = nullptr;
    QStringList m_knownPorts; // mirrors the items of the port box
    QString m_openedPort;     // the port opened last, empty when none
    QCheckBox* m_autoReconnect = nullptr;
    QString m_lostPort; // vanished while open; reopened when back while 自动重连 is ticked
    QTimer m_reconnect;
};
