#include "RunOutput.h"

#include "ShownText.h"

#include "session/CodePage.h"

#include <QDateTime>

#include <cstdio>

namespace varno::runner {

RunOutput::RunOutput(QString folder, QString prefix)
    : m_log(ToLegacyCodePage), m_folder(std::move(folder)), m_prefix(std::move(prefix)) {
    m_log.SetTimePrefix(true);
    m_writeAhead.setInterval(kWriteAheadMs);
    QObject::connect(&m_writeAhead, &QTimer::timeout, [this] { WriteAhead(); });
    m_writeAhead.start();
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
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    Print(ShownLines(text, kind), now);
    m_log.Add(text, now);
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

void RunOutput::Note(const DailyLog::SaveResult& result) {
    if (!result.ok && m_writeError.isEmpty())
        m_writeError = QStringLiteral("cannot write the day's log %1: %2").arg(result.file, result.error);
}

void RunOutput::WriteAhead() {
    if (m_log.unwrittenBytes() > 0 || m_log.unwrittenLines() > 0)
        Note(m_log.WriteAhead(m_folder, QDate::currentDate()));
}

bool RunOutput::Save() {
    m_writeAhead.stop();
    Note(m_log.Save(m_folder, QDateTime::currentDateTime()));
    return m_writeError.isEmpty();
}

} // namespace varno::runner
