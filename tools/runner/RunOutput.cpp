#include "RunOutput.h"

#include "session/CodePage.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>

namespace varno::runner {

namespace {

void Print(const QString& text, qint64 timeMs) {
    static const QRegularExpression breaks(QStringLiteral("[\r\n]+"));
    const QString time = DailyLog::TimePrefix(timeMs);
    for (const QString& piece : text.split(breaks, Qt::SkipEmptyParts))
        std::fputs((time + piece + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

} // namespace

RunOutput::RunOutput(const QString& folder) : m_transcript(ToLegacyCodePage, LineStore(1, 1), folder) {
    m_transcript.SetTimePrefix(true);
}

void RunOutput::Line(const QString& text) {
    Print(text, QDateTime::currentMSecsSinceEpoch());
    m_transcript.Append(text);
}

void RunOutput::Prompt(const QString& text) {
    Print(QStringLiteral("提示消息：") + text, QDateTime::currentMSecsSinceEpoch());
}

} // namespace varno::runner
