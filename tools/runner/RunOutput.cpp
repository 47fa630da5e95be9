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

RunOutput::RunOutput() : m_log(ToLegacyCodePage) {
    m_log.SetTimePrefix(true);
}

void RunOutput::Line(const QString& text) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    Print(text, now);
    m_log.Add(text, now);
}

void RunOutput::Prompt(const QString& text) {
    Print(QStringLiteral("提示消息：") + text, QDateTime::currentMSecsSinceEpoch());
}

DailyLog::SaveResult RunOutput::Save(const QString& folder) {
    return m_log.Save(folder, QDateTime::currentDateTime());
}

} // namespace varno::runner
