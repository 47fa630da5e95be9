#include "api/LineFeed.h"

#include "api/ApiConnection.h"
#include "session/transcript/LineMatcher.h"
#include "session/transcript/ShownText.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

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

void LineFeed::TakeNew(const Guarded<LineStore>& store) {
    // Copied out under the store's lock, handled after: an answer may call the engine, which
    // appends under that lock.
    const std::vector<std::pair<qint64, LogLine>> fresh = store.Read([this](const LineStore& lines) {
        std::vector<std::pair<qint64, LogLine>> taken;
        if (lines.firstNumber() > m_next)
            m_lost += lines.firstNumber() - m_next;
        for (qint64 n = std::max(m_next, lines.firstNumber()); n < lines.endNumber(); ++n)
            taken.emplace_back(n, lines.at(n));
        m_next = lines.endNumber();
        return taken;
    });
    if (m_lost > 0)
        emit lost(std::exchange(m_lost, 0));
    for (const auto& [number, line] : fresh)
        Take(line, number);
}

void LineFeed::SkipTo(const Guarded<LineStore>& store) {
    m_next = store.Read([](const LineStore& lines) { return lines.endNumber(); });
}

void LineFeed::Take(const LogLine& logLine, qint64 number) {
    if (logLine.text.isEmpty())
        return;
    const QJsonObject line{
        {QStringLiteral("time"), QDateTime::fromMSecsSinceEpoch(logLine.timeMs).toString(Qt::ISODateWithMs)},
        {QStringLiteral("kind"), KindName(logLine.kind)},
        {QStringLiteral("text"), EscapeControls(logLine.text)}};
    const bool decoded = logLine.kind == LineKind::Decoded;
    m_recent.push_back({line, number, decoded});
    if (m_recent.size() > kRecentLines)
        m_recent.pop_front();
    emit shown(QJsonDocument(line).toJson(QJsonDocument::Compact));
    if (!decoded)
        return;
    for (auto it = m_waits.begin(); it != m_waits.end();)
        Try((it++)->get(), line);
}

bool LineFeed::Try(Wait* wait, const QJsonObject& line) {
    const LineMatch match = wait->matcher.Match(line.value(QLatin1String("text")).toString());
    if (match.gaveUp)
        Finish(wait, Reply::Fail(kRefused,
                                 QStringLiteral("the expression gave up on a line after %1 matching steps")
                                     .arg(LineMatcher::kGiveUpSteps)));
    else if (match.matched)
        Finish(wait,
               Reply::Ok(QJsonObject{{QStringLiteral("line"), line},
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
            if (kept.number >= *after && kept.decoded && Try(waiting, kept.line))
                return;
    waiting->timer.setSingleShot(true);
    waiting->timer.setTimerType(Qt::PreciseTimer);
    connect(&waiting->timer, &QTimer::timeout, this, [this, waiting, timeoutMs] {
        Finish(waiting,
               Reply::Fail(kTimedOut, QStringLiteral("no line matched within %1 ms").arg(timeoutMs)));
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
