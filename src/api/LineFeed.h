#pragma once

#include "api/MethodHandler.h"
#include "session/thread/Guarded.h"
#include "session/transcript/LineStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QRegularExpression>

#include <deque>
#include <list>
#include <memory>
#include <optional>

class QTimer;

namespace varno::api {

class ApiConnection;

// The log's lines as the API hands them out: each line of the display log ({"time", "kind",
// "text"}, controls escaped) kept among the last ones, sent to the subscribers, and tried by
// the waits under way with the runner's expect matching (decoded lines only, as an expect).
class LineFeed : public QObject {
    Q_OBJECT
public:
    explicit LineFeed(QObject* parent = nullptr);
    ~LineFeed() override;

    static constexpr std::size_t kRecentLines = 10000;

    // The log's lines not taken yet (the store numbers them from the start of the run).
    void TakeNew(const Guarded<LineStore>& store);
    // The lines so far are not to be taken.
    void SkipTo(const Guarded<LineStore>& store);
    QJsonArray Recent(int count) const;
    // Answers DONE with the first decoded line that PATTERN matches, or the time-out: from now
    // on, or from the log's line numbered AFTER on (a send's mark: the first line after its
    // echo) when one is given and still kept.
    void WaitFor(ApiConnection& from, const QRegularExpression& pattern, int timeoutMs,
                 std::optional<qint64> after, const MethodHandler::Done& done);

signals:
    // Each line as its JSON text, made once for every subscriber.
    void shown(const QByteArray& line);
    // Lines the log let go before they were taken (a window far behind a flood).
    void lost(qint64 count);

private:
    struct Wait;
    struct Kept {
        QJsonObject line;
        qint64 number = 0;
        bool decoded = false;
    };
    void Finish(Wait* wait, const Reply& reply);
    // Whether the line ends the wait (and then it is answered).
    bool Try(Wait* wait, const QJsonObject& line);

    void Take(const LogLine& logLine, qint64 number);

    std::deque<Kept> m_recent;
    qint64 m_next = 0; // the store's number of the next line to take
    qint64 m_lost = 0;
    std::list<std::unique_ptr<Wait>> m_waits;
};

} // namespace varno::api
