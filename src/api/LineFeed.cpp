#include "api/LineFeed.h"

#include "api/ApiConnection.h"
#include "session/transcript/LineMatcher.h"
#include "session/transcript/ShownText.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

namespace varno::api {

namespace {

QString KindName(LineKind kind) {
    switch (kind) {
    case LineKind::Sent:
        return QStringLiteral("sent");
    case LineKind::Decoded:
        return QStringLiteral("decoded");
    case LineKind::ReceivedHex:
        return QStringLiteral("receivedHex");
    case LineKind::Unparsed:
        return QStringLiteral("unparsed");
    case LineKind::Note:
        return QStringLiteral("note");
    case LineKind::Info:
        return QStringLiteral("info");
    }
    return QStringLiteral("info");
}

} // namespace

struct LineFeed::Wait {
    LineMatcher matcher;
    MethodHandler::Done done;
    QPointer<ApiConnection> from;
    QTimer timer;
};

LineFeed::LineFeed(QObject* parent) : QObject(parent) {}

LineFeed::~LineFeed() = default;

void LineFeed::Take(const QString& text, LineKind kind, qint64 timeMs, qint64 number) {
    const QString time = QDateTime::fromMSecsSinceEpoch(timeMs).toString(Qt::ISODateWithMs);
    const bool decoded = kind == LineKind::Decoded;
    for (const QString& shownLine : ShownLines(text, kind)) {
        if (shownLine.isEmpty())
            continue;
        const QJsonObject line{{QStringLiteral("time"), time},
                               {QStringLiteral("kind"), KindName(kind)},
                               {QStringLiteral("text"), shownLine}};
        m_recent.push_back({line, number, decoded});
        if (m_recent.size() > kRecentLines)
            m_recent.pop_front();
        emit shown(line);
        if (!decoded)
            continue;
        for (auto it = m_waits.begin(); it != m_waits.end();)
            Try((it++)->get(), line);
    }
}

bool LineFeed::Try(Wait* wait, const QJsonObject& line) {
    const LineMatch match = wait->matcher.Match(line.value(QLatin1String("text")).toString());
    if (match.gaveUp)
        Finish(wait, Reply::Fail(kRefused, QStringLiteral("the expression gave up on a line after %1 matching steps")
                                               .arg(LineMatcher::kGiveUpSteps)));
    else if (match.matched)
        Finish(wait, Reply::Ok(QJsonObject{{QStringLiteral("line"), line},
                                           {QStringLiteral("groups"), QJsonArray::fromStringList(match.groups)}}));
    return match.gaveUp || match.matched;
}

QJsonArray LineFeed::Recent(int count) const {
    QJsonArray lines;
    const std::size_t from = m_recent.size() > static_cast<std::size_t>(count) ? m_recent.size() - count : 0;
    for (std::size_t i = from; i < m_recent.size(); ++i)
        lines.append(m_recent[i].line);
    return lines;
}

void LineFeed::WaitFor(ApiConnection& from, const QRegularExpression& pattern, int timeoutMs,
                       std::optional<qint64> after, const MethodHandler::Done& done) {
    auto wait = std::make_unique<Wait>(LineMatcher(pattern), done, &from);
    Wait* waiting = wait.get();
    m_waits.push_back(std::move(wait));
    if (after)
        for (const Kept& kept : m_recent)
            if (kept.number > *after && kept.decoded && Try(waiting, kept.line))
                return;
    waiting->timer.setSingleShot(true);
    waiting->timer.setTimerType(Qt::PreciseTimer);
    connect(&waiting->timer, &QTimer::timeout, this, [this, waiting, timeoutMs] {
        Finish(waiting, Reply::Fail(kTimedOut, QStringLiteral("no line matched within %1 ms").arg(timeoutMs)));
    });
    // A client gone while it waits takes its wait with it.
    connect(&from, &ApiConnection::closed, &waiting->timer, [this, waiting] {
        std::erase_if(m_waits, [waiting](const std::unique_ptr<Wait>& w) { return w.get() == waiting; });
    });
    waiting->timer.start(timeoutMs);
}

void LineFeed::Finish(Wait* wait, const Reply& reply) {
    const MethodHandler::Done done = wait->done;
    std::erase_if(m_waits, [wait](const std::unique_ptr<Wait>& w) { return w.get() == wait; });
    done(reply);
}

} // namespace varno::api
