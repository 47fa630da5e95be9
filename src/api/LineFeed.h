#pragma once

#include "api/MethodHandler.h"
#include "session/transcript/LineKind.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QRegularExpression>

#include <deque>
#include <list>
#include <memory>

class QTimer;

namespace varno::api {

class ApiConnection;

// The log's lines as the API hands them out: each shown line ({"time", "kind", "text"}) kept
// among the last ones, sent to the subscribers, and tried by the waits under way with the
// runner's expect matching (decoded lines only, as an expect).
class LineFeed : public QObject {
    Q_OBJECT
public:
    explicit LineFeed(QObject* parent = nullptr);
    ~LineFeed() override;

    static constexpr std::size_t kRecentLines = 10000;

    void Take(const QString& text, LineKind kind, qint64 timeMs);
    QJsonArray Recent(int count) const;
    // Answers DONE with the first decoded line from now on that PATTERN matches, or the time-out.
    void WaitFor(ApiConnection& from, const QRegularExpression& pattern, int timeoutMs,
                 const MethodHandler::Done& done);

signals:
    void shown(const QJsonObject& line);

private:
    struct Wait;
    void Finish(Wait* wait, const Reply& reply);

    std::deque<QJsonObject> m_recent;
    std::list<std::unique_ptr<Wait>> m_waits;
};

} // namespace varno::api
