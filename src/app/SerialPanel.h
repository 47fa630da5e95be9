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
// 自动重连, which opens a device that vanished again once it is back. Whether the port is
// open and which device is awaited are the engine's; the panel shows them.
class SerialPanel : public QGroupBox {
    Q_OBJECT
public:
    SerialPanel(varno::client::ConsoleClient& client, WindowControls& controls, QWidget* parent);

    // While the UDP link is up the port cannot be opened.
    void SetUdpUp(bool up);
    // 打开串口 or, while the port is open, 关闭串口.
    void ShowSerialUp(bool up);
    // The open device, or the one 自动重连 waits for.
    QString LinkText() const;
    // A device went away while open and 自动重连 waits for it to come back.
    bool awaitingDevice() const { return !m_awaitedPort.isEmpty(); }
    void Restore(const QSettings& settings);
    void Store(QSettings& settings) const;

signals:
    // A press or a vanish may have brought the link up or down.
    void linkChanged();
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
    bool DropLink(const QString& device);
    bool serialUp() const;
    void ShowPortInUse();
    void UpdateOpenButton();
    void OnPortsChanged();
    void TryReconnect();
    void StopWaiting();

    varno::client::ConsoleClient& m_client;
    QComboBox* m_ports = nullptr;
    QPushButton* m_open = nullptr;
    QStringList m_knownPorts; // mirrors the items of the port box
    QString m_openedPort;     // the port opened last, empty when none
    QCheckBox* m_autoReconnect = nullptr;
    QString m_awaitedPort; // as the engine awaits it, shown in the status bar
    QTimer m_reconnect;    // looks for the awaited device
};
