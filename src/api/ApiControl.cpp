#include "api/ApiControl.h"

#include "api/ApiServer.h"
#include "api/ConsoleAccess.h"
#include "api/ConsoleMethods.h"
#include "api/LineFeed.h"
#include "client/ConsoleClient.h"

namespace varno::api {

ApiControl::ApiControl(client::ConsoleClient& client, QObject* parent)
    : QObject(parent), m_access(std::make_unique<ConsoleAccess>(client)),
      m_lines(std::make_unique<LineFeed>()), m_methods(std::make_unique<ConsoleMethods>(*m_access, *m_lines)),
      m_server(std::make_unique<ApiServer>(*m_methods)) {
    client.On<client::LinesAppended>(m_lines.get(), [this, &client](const client::LinesAppended&) {
        if (m_server->listening())
            m_lines->TakeNew(client.lines());
    });
    connect(m_lines.get(), &LineFeed::shown, m_server.get(), &ApiServer::PublishLine);
    connect(m_lines.get(), &LineFeed::lost, m_server.get(), &ApiServer::PublishLost);
    connect(m_server.get(), &ApiServer::clientsChanged, this, &ApiControl::clientsChanged);
}

// The server goes first: its clients' waits end before the lines they wait on.
ApiControl::~ApiControl() {
    m_server.reset();
}

// Lines from the start of listening on: what came before is not the API's to hand out.
bool ApiControl::Start(const QString& path, QString* error) {
    if (!m_server->Listen(path, error))
        return false;
    m_lines->SkipTo(m_access->client().lines());
    return true;
}

void ApiControl::Stop() {
    m_server->Stop();
}

bool ApiControl::listening() const {
    return m_server->listening();
}

void ApiControl::SetCommandBarRows(CommandBarRows rows) {
    m_methods->SetCommandBarRows(std::move(rows));
}

void ApiControl::SetAutoReplyRules(AutoReplyRules rules) {
    m_methods->SetAutoReplyRules(std::move(rules));
}

QString ApiControl::path() const {
    return m_server->path();
}

} // namespace varno::api
