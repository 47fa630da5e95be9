#pragma once

#include "session/send/Outgoing.h"
#include "session/transcript/LineKind.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <string>

class Engine;

namespace varno::api {

// Everything the control API asks of the console, in one place: the calls run on the engine's
// thread, wait for it, and never raise a box in the window. The window's lines come out as one
// signal on the caller's thread.
class ConsoleAccess : public QObject {
    Q_OBJECT
public:
    explicit ConsoleAccess(Engine& engine, QObject* parent = nullptr);

    QJsonObject LinkStatus();
    // Each an empty text when done, else the console's reason.
    QString ConnectUdp(int localPort, const QString& remoteAddress, int remotePort);
    void DisconnectUdp();
    QString OpenSerial(const QString& device);
    QString CloseSerial();
    QString SendGatewayPort(const QString& localAddress, int localPort);

    // One send through the pipeline. The build runs on the engine once the link and the gate
    // let it; it may refuse with a reason.
    using Build = std::function<std::optional<Outgoing>(std::string* refusal)>;
    struct Sent {
        bool left = false;
        bool spacing = false; // the gate's spacing held it: try again shortly
        QString frame;        // the bytes on the wire, as the echo shows them
        QString echo;         // the echo line as the log shows it
        QString refusal;
        qint64 mark = 0;      // the number of the log's last line once it left (see line)
    };
    // STEP (the script step doing the same) is noted once the checks passed, as the window does.
    Sent Send(const Build& build, SendRequest::Gate gate, const std::string& step = {});

    QJsonObject Stats();
    QJsonArray Roster();
    QJsonArray Records(const QString& kind, int idFrom, int idTo);

    // The day's log written as the window's save writes it: the file, the lines, or the reason.
    QJsonObject SaveLog();
    QString StartCapture(const QString& path);
    QJsonObject StopCapture();

signals:
    // NUMBER counts the session's lines from the start, on the engine's thread: a line numbered
    // above a send's mark came after its echo.
    void line(const QString& text, varno::LineKind kind, qint64 timeMs, qint64 number);

private:
    Engine& m_engine;
    std::atomic<qint64> m_lines = 0;
};

} // namespace varno::api
