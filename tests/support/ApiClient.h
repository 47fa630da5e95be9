#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QTest>

#include <vector>

// A client of the control API in the test's own thread: it writes a line and waits, turning
// the event loop, for the console's answer; notifications are kept aside.
class ApiClient {
public:
    explicit ApiClient(const QString& path) {
        m_socket.connectToServer(path);
        m_socket.waitForConnected(5000);
    }
    bool connected() const { return m_socket.state() == QLocalSocket::ConnectedState; }
    QLocalSocket& socket() { return m_socket; }

    void WriteLine(const QByteArray& line) {
        m_socket.write(line + '\n');
        m_socket.flush();
    }
    // The next answer (a message with an id), or an empty object when none came in time.
    QJsonObject NextAnswer(int timeoutMs = 10000) {
        QJsonObject answer;
        if (!QTest::qWaitFor([&] { return Take(answer); }, timeoutMs))
            return {};
        return answer;
    }
    QJsonObject Call(const QString& method, const QJsonObject& params = {}, int timeoutMs = 10000) {
        const QJsonObject request{
            {"jsonrpc", "2.0"}, {"id", ++m_nextId}, {"method", method}, {"params", params}};
        WriteLine(QJsonDocument(request).toJson(QJsonDocument::Compact));
        return NextAnswer(timeoutMs);
    }
    // Reads what came; the notifications so far.
    const std::vector<QJsonObject>& notifications() {
        QJsonObject ignored;
        while (Take(ignored)) {
        }
        return m_notifications;
    }
    bool WaitUntilClosed(int timeoutMs = 10000) {
        return QTest::qWaitFor([&] { return m_socket.state() == QLocalSocket::UnconnectedState; }, timeoutMs);
    }

private:
    bool Take(QJsonObject& answer) {
        while (m_socket.canReadLine()) {
            const QJsonObject message = QJsonDocument::fromJson(m_socket.readLine()).object();
            if (!message.contains("id")) {
                m_notifications.push_back(message);
                continue;
            }
            answer = message;
            return true;
        }
        return false;
    }

    QLocalSocket m_socket;
    int m_nextId = 0;
    std::vector<QJsonObject> m_notifications;
};
