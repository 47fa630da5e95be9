#pragma once

#include "client/ApiCommands.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace varno::client {
class ConsoleClient;
}

namespace varno::api {

// What the control API asks of the console, through its front door alone: the client's
// commands with their answers as the API gives them, and the prompts a command raised coming
// back as its refusal, so no box opens in the window.
class ConsoleAccess : public QObject {
    Q_OBJECT
public:
    explicit ConsoleAccess(client::ConsoleClient& client, QObject* parent = nullptr);

    client::ConsoleClient& client() { return m_client; }

    QJsonObject LinkStatus();
    // Each an empty text when done, else the console's reason.
    QString ConnectUdp(int localPort, const QString& remoteAddress, int remotePort);
    void DisconnectUdp();
    QString OpenSerial(const QString& device);
    QString CloseSerial();
    QString SendGatewayPort(const QString& localAddress, int localPort);

    std::optional<std::string> Type(const std::string& page, const std::string& field,
                                    const std::string& text);
    struct Sent {
        bool left = false;
        bool spacing = false; // the gate's spacing held it: try again shortly
        QString frame;        // the bytes on the wire
        QString echo;         // the echo line as the log shows it
        QString refusal;
        qint64 mark = 0; // the log's line after the echo
    };
    Sent Press(const std::string& page, const std::string& button, bool confirmed);
    Sent SendRow(const client::SendRow& row);

    QJsonObject Stats();
    QJsonArray Roster();
    QJsonArray Records(const QString& kind, int idFrom, int idTo);
    // The day's log written as the window's save writes it: the file, the lines, or the reason.
    QJsonObject SaveLog();
    QString StartCapture(const QString& path);
    QJsonObject StopCapture();

private:
    // Why a send was not admitted: its prompt, the busy text, or nothing for the gate's spacing.
    QString NotAdmitted(const QStringList& prompts) const;

    client::ConsoleClient& m_client;
};

} // namespace varno::api
