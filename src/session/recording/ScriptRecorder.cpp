#include "session/recording/ScriptRecorder.h"

#include "protocol/AnswerPairing.h"
#include "protocol/ExpectPattern.h"
#include "session/ConsoleSession.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QRegularExpression>

namespace {

// The gateway's time code ("T=6B212F38.35  ") differs from run to run.
QString WithoutTimeCode(const QString& line) {
    static const QRegularExpression timeCode(QStringLiteral("^T=\\S+\\s+"));
    return QString(line).remove(timeCode).trimmed();
}

// The answer's own line: the first that says more than the time code.
QString AnswerLine(const QString& text) {
    static const QRegularExpression breaks(QStringLiteral("[\r\n]+"));
    for (const QString& line : text.split(breaks, Qt::SkipEmptyParts)) {
        const QString answer = WithoutTimeCode(line);
        if (!answer.isEmpty())
            return answer;
    }
    return {};
}

varno::ByteView View(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

} // namespace

ScriptRecorder::ScriptRecorder(ConsoleSession& session, QObject* parent)
    : QObject(parent), m_session(session) {
    connect(&session, &ConsoleSession::stepSent, this, &ScriptRecorder::OnStep);
}

void ScriptRecorder::Start() {
    m_entries.clear();
    m_sinceLastStep.invalidate();
    m_command.clear();
    m_stepFrameDue = false;
    m_recording = true;
    if (!m_frames)
        m_frames = connect(&m_session, &ConsoleSession::frameShown, this, &ScriptRecorder::OnFrameShown);
    if (!m_sent)
        m_sent = connect(&m_session, &ConsoleSession::frameSent, this, &ScriptRecorder::OnFrameSent);
}

void ScriptRecorder::Stop() {
    // Steps and frames already on their way from another thread still belong to the recording.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    m_recording = false;
    disconnect(m_frames);
    disconnect(m_sent);
}

void ScriptRecorder::OnStep(const QString& step) {
    if (!m_recording)
        return;
    if (m_sinceLastStep.isValid())
        m_entries.push_back({QStringLiteral("wait %1").arg(m_sinceLastStep.elapsed()), false});
    m_sinceLastStep.start();
    m_entries.push_back({step, false});
    m_command.clear();
    m_stepFrameDue = true;
}

// The first frame after a step is the step's command; frames it sends later (a clone's
// lines, for instance) await nothing of the script's.
void ScriptRecorder::OnFrameSent(const varno::Bytes& frame) {
    if (!m_recording || !m_stepFrameDue)
        return;
    m_stepFrameDue = false;
    m_command = frame;
}

void ScriptRecorder::OnFrameShown(const QByteArray& frame, const QString& text) {
    if (!m_recording || m_command.empty() || !varno::IsAnswerTo(m_command, View(frame)))
        return;
    m_command.clear();
    const QString answer = AnswerLine(text);
    if (!answer.isEmpty())
        m_entries.push_back({answer, true});
}

QString ScriptRecorder::Script(Options options) const {
    QString script = QStringLiteral("# Recorded in the console on %1\n")
                         .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    for (const Entry& entry : m_entries) {
        if (!entry.expect) {
            script += entry.text + QLatin1Char('\n');
            continue;
        }
        if (!options.expects)
            continue;
        script +=
            QStringLiteral("expect ") +
            QString::fromStdString(varno::ExpectPattern(entry.text.toStdString(), options.looseNumbers)) +
            QLatin1Char('\n');
    }
    return script;
}
