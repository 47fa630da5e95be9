#include "api/ApiControl.h"

#include "api/ApiServer.h"
#include "api/ConsoleAccess.h"
#include "api/ConsoleMethods.h"
#include "api/LineFeed.h"

namespace varno::api {

ApiControl::ApiControl(Engine& engine, QObject* parent)
    : QObject(parent), m_access(std::make_unique<ConsoleAccess>(engine)), m_lines(std::make_unique<LineFeed>()),
      m_methods(std::make_unique<ConsoleMethods>(*m_access, *m_lines)),
      m_server(std::make_unique<ApiServer>(*m_methods)) {
    connect(m_access.get(), &ConsoleAccess::line, m_lines.get(),
            [this](const QString& text, LineKind kind, qint64 ms, qint64 number) {
                if (m_server->listening())
                    m_lines->Take(text, kind, ms, number);
            });
    connect(m_lines.get(), &LineFeed::shown, m_server.get(), &ApiServer::PublishLine);
    connect(m_server.get(), &ApiServer::clientsChanged, this, &ApiControl::clientsChanged);
}

// The server goes first: its clients' waits end before the lines they wait on.
ApiControl::~ApiControl() {
    m_server.reset();
}

bool ApiControl::Start(const QString& path, QString* error) {
    return m_server->Listen(path, error);
}

void ApiControl::Stop() {
    m_server->Stop();
}

bool ApiControl::listening() const {
    return m_server->listening();
}

QString ApiControl::path() const {
    return m_server->path();
}

} // namespace varno::api
