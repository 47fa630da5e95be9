#pragma once

#include "api/AutoReplyRules.h"
#include "api/CommandBarRows.h"

#include <QObject>
#include <QString>

#include <memory>

namespace varno::client {
class ConsoleClient;
}

namespace varno::api {

class ApiServer;
class ConsoleAccess;
class ConsoleMethods;
class LineFeed;

// The control API of one console: the socket, its methods on the console's front door, and the
// log's lines fed to them while it listens.
class ApiControl : public QObject {
    Q_OBJECT
public:
    explicit ApiControl(client::ConsoleClient& client, QObject* parent = nullptr);
    ~ApiControl() override;

    // Listens at PATH; false with the reason when it cannot.
    bool Start(const QString& path, QString* error);
    void Stop();
    bool listening() const;
    QString path() const;
    void SetAutoReplyRules(AutoReplyRules rules);
    void SetCommandBarRows(CommandBarRows rows);

signals:
    void clientsChanged(int count);

private:
    std::unique_ptr<ConsoleAccess> m_access;
    std::unique_ptr<LineFeed> m_lines;
    std::unique_ptr<ConsoleMethods> m_methods;
    std::unique_ptr<ApiServer> m_server;
};

} // namespace varno::api
