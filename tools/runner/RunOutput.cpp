#include "RunOutput.h"

#include "session/transcript/ShownText.h"

#include "session/transcript/CodePage.h"

#include <QDateTime>

#include <cstdio>

namespace varno::runner {

RunOutput::RunOutput(QString folder, QString prefix)
    : m_transcript(ToLegacyCodePage, LineStore(LineStore::kNoScrollback), std::move(folder)),
      m_prefix(std::move(prefix)), m_prefixUtf8(m_prefix.toUtf8()) {
    m_transcript.SetTimePrefix(true);
    m_flush.setSingleShot(true);
    m_flush.setInterval(0);
    QObject::connect(&m_flush, &QTimer::timeout, [] { std::fflush(stdout); });
    QObject::connect(&m_transcript, &Transcript::failed, [this](const QString& error) {
        Note(m_transcript.folder() + u'/' + DailyLog::FileName(QDate::currentDate()), error);
    });
}

// One buffer for every line and the time's text made once a millisecond: a record at top speed
// prints millions of lines.
void RunOutput::Print(const QStringList& lines, qint64 timeMs) {
    if (timeMs != m_timeMs) {
        m_timeMs = timeMs;
        m_timeUtf8 = DailyLog::TimePrefix(timeMs).toLatin1();
    }
    for (const QString& line : lines) {
        m_lineBytes.resize(0);
        m_lineBytes.append(m_prefixUtf8);
        m_lineBytes.append(m_timeUtf8);
        const qsizetype at = m_lineBytes.size();
        m_lineBytes.resize(at + m_utf8.requiredSpace(line.size()) + 1);
        char* end = m_utf8.appendToBuffer(m_lineBytes.data() + at, line);
        *end++ = '\n';
        std::fwrite(m_lineBytes.constData(), 1, static_cast<std::size_t>(end - m_lineBytes.constData()),
                    stdout);
    }
    // Lines come by the thousand in one turn of the event loop (a record at top speed): they
    // go out together when it gets its turn back.
    if (!m_flush.isActive())
        m_flush.start();
}

QStringList RunOutput::Line(const QString& text, LineKind kind) {
    QStringList shown = ShownLines(text, kind);
    Print(shown, QDateTime::currentMSecsSinceEpoch());
    m_transcript.Append(text, kind);
    return shown;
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
    // The first failure stays and is never cleared, so one failed write makes every later Save
    // return false.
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
