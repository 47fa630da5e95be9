#include "session/recording/ScriptRecorder.h"

#include "session/ConsoleSession.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QRegularExpression>

namespace {

// Regular-expression characters of the decoded text stand for themselves.
QString Escaped(const QString& text) {
    static const QString special = QStringLiteral("\\^$.|?*+()[]{}");
    QString escaped;
    for (const QChar c : text) {
        if (special.contains(c))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

// The gateway's time code ("T=6B212F38.35  ") differs from run to run.
QString WithoutTimeCode(const QString& line) {
    static const QRegularExpression timeCode(QStringLiteral("^T=\\S+\\s+"));
    return QString(line).remove(timeCode).trimmed();
}

bool IsAnswer(const QString& line) {
    return line.contains(QStringLiteral("应答"));
}

} // namespace

ScriptRecorder::ScriptRecorder(ConsoleSession& session, QObject* parent)
    : QObject(parent), m_session(session) {
    connect(&session, &ConsoleSession::stepSent, this, &ScriptRecorder::OnStep);
}

void ScriptRecorder::Start() {
    m_entries.clear();
    m_sinceLastStep.invalidate();
    m_recording = true;
    if (!m_lines)
        m_lines = connect(&m_session, &ConsoleSession::line, this, &ScriptRecorder::OnLine);
}

void ScriptRecorder::Stop() {
    // Steps and lines already on their way from another thread still belong to the recording.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    m_recording = false;
    disconnect(m_lines);
}

void ScriptRecorder::OnStep(const QString& step) {
    if (!m_recording)
        return;
    if (m_sinceLastStep.isValid())
        m_entries.push_back({QStringLiteral("wait %1").arg(m_sinceLastStep.elapsed()), false});
    m_sinceLastStep.start();
    m_entries.push_back({step, false});
}

void ScriptRecorder::OnLine(const QString& text, varno::LineKind kind) {
    if (!m_recording || kind != varno::LineKind::Decoded || !m_sinceLastStep.isValid())
        return;
    static const QRegularExpression breaks(QStringLiteral("[\r\n]+"));
    for (const QString& line : text.split(breaks, Qt::SkipEmptyParts)) {
        const QString answer = WithoutTimeCode(line);
        if (IsAnswer(answer))
            m_entries.push_back({QStringLiteral("expect ") + Escaped(answer), true});
    }
}

QString ScriptRecorder::Script(bool expects) const {
    QString script = QStringLiteral("# Recorded in the console on %1\n")
                         .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    for (const Entry& entry : m_entries)
        if (expects || !entry.expect)
            script += entry.text + QLatin1Char('\n');
    return script;
}
