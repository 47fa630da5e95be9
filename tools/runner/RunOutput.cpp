#include "RunOutput.h"

#include "session/transcript/ShownText.h"

#include "session/transcript/CodePage.h"

#include <QDateTime>

#include <cstdio>

namespace varno::runner {

RunOutput::RunOutput(QString folder, QString prefix)
    : m_transcript(ToLegacyCodePage, LineStore(1, 1), std::move(folder)), m_prefix(std::move(prefix)) {
    m_transcript.SetTimePrefix(true);
    QObject::connect(&m_transcript, &Transcript::failed, [this](const QString& error) {
        Note(m_transcript.folder() + u'/' + DailyLog::FileName(QDate::currentDate()), error);
    });
}

void RunOutput::Print(const QStringList& lines, qint64 timeMs) {
    const QString time = DailyLog::TimePrefix(timeMs);
    for (const QString& line : lines) {
        const QByteArray bytes = (m_prefix + time + line + QLatin1Char('\n')).toUtf8();
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    }
    std::fflush(stdout);
}

void RunOutput::Line(const QString& text, LineKind kind) {
    Print(ShownLines(text, kind), QDateTime::currentMSecsSinceEpoch());
    m_transcript.Append(text, kind);
}

void RunOutput::Prompt(const QString& text) {
    Print(ShownLines(QStringLiteral("提示消息：") + text, LineKind::Info),
          QDateTime::currentMSecsSinceEpoch());
}

void RunOutput::Report(const QString& text) {
    const QByteArray bytes = (m_prefix + text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

void RunOutput::Note(const QString& file, const QString& error) {
    if (m_writeError.isEmpty())
        m_writeError = QStringLiteral("cannot write the day's log %1: %2").arg(file, error);
}

bool RunOutput::Save() {
    const DailyLog::SaveResult result = m_transcript.Save();
    if (!result.ok)
        Note(result.file, result.error);
    return m_writeError.isEmpty();
}

} // namespace varno::runner
