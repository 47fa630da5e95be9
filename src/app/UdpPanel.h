#pragma once

#include "client/ConsoleClient.h"

#include <QGroupBox>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSettings;
class WindowControls;

// 网络设置: local and remote address and port, 连接 and the set-gateway-port frame.
class UdpPanel : public QGroupBox {
    Q_OBJECT
public:
    UdpPanel(varno::client::ConsoleClient& client, WindowControls& controls, QWidget* parent);

    // While the serial port is open, connecting and the port frame wait.
    void SetSerialOpen(bool open);
    QString LinkText() const;
    // The link as the engine has it, opened or closed here or elsewhere (the control API).
    void ShowLink(bool up);
    void Restore(const QSettings& settings);
    void Store(QSettings& settings) const;

signals:
    // A press brought the UDP link up or down.
    void linkChanged();

private:
    void OnConnectClicked();
    // True when the boxes hold ports and an address; otherwise a box says which do not.
    bool CheckFields();
    void FillLocalAddress();

    varno::client::ConsoleClient& m_client;
    QLineEdit* m_localAddress = nullptr;
    QLineEdit* m_localPort = nullptr;
    QLineEdit* m_remoteAddress = nullptr;
    QLineEdit* m_remotePort = nullptr;
    QPushButton* m_connect = nullptr;
    QPushButton* m_setGatewayPort = nullptr;
    QCheckBox* m_remotePortOnly = nullptr;
};
