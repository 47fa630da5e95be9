#include "session/replay/ReplayDesk.h"

#include "session/ConsoleSession.h"
#include "session/transcript/Transcript.h"

namespace varno {

namespace {

QString StopText(const RecordSource& source) {
    const auto& stop = source.stopped();
    if (!stop)
        return {};
    return QStringLiteral("记录在第 %1 字节处中断：%2")
        .arg(stop->offset)
        .arg(QString::fromStdString(stop->reason));
}

} // namespace

ReplayDesk::ReplayDesk(ConsoleSession& session, Transcript& transcript, QObject* parent)
    : QObject(parent), m_session(session), m_transcript(transcript), m_player(session) {
    static const int registered = qRegisterMetaType<ReplayState>();
    (void)registered;
    connect(&m_player, &RecordPlayer::advanced, this, &ReplayDesk::OnAdvanced);
    connect(&m_player, &RecordPlayer::finished, this, &ReplayDesk::Report);
}

bool ReplayDesk::Open(const QString& path, QString* error) {
    if (m_session.connected()) {
        *error = QString::fromUtf8(kOpenWhileLinked);
        return false;
    }
    if (!m_player.Open(path, error))
        return false;
    m_transcript.SetWritesDayFile(false);
    m_seekTarget.reset();
    m_player.SetSpeed(m_chosenSpeed);
    Restart();
    Report();
    return true;
}

void ReplayDesk::Close() {
    if (!m_player.isOpen())
        return;
    m_player.Close();
    m_transcript.SetWritesDayFile(true);
    m_seekTarget.reset();
    Restart();
    Report();
}

void ReplayDesk::Play() {
    m_seekTarget.reset();
    m_player.SetSpeed(m_chosenSpeed);
    m_player.Play();
    Report();
}

void ReplayDesk::Pause() {
    m_player.Pause();
    Report();
}

void ReplayDesk::SetSpeed(RecordPlayer::Speed speed) {
    m_chosenSpeed = speed;
    if (!m_seekTarget)
        m_player.SetSpeed(speed);
    Report();
}

bool ReplayDesk::Step() {
    m_seekTarget.reset();
    const bool took = m_player.Step();
    Report();
    return took;
}

// What came before the place is read again from the start: the session's state only runs forward.
bool ReplayDesk::SeekTo(double fraction, QString* error) {
    if (!m_player.isOpen())
        return false;
    if (fraction < m_player.progress()) {
        if (!m_player.Open(m_player.path(), error)) {
            m_transcript.SetWritesDayFile(true);
            Report();
            return false;
        }
        Restart();
    }
    m_seekTarget = fraction;
    m_player.SetSpeed(RecordPlayer::Speed::Fastest);
    m_player.Play();
    OnAdvanced();
    return true;
}

void ReplayDesk::Cancel() {
    m_player.Pause();
    m_seekTarget.reset();
    m_player.SetSpeed(m_chosenSpeed);
    Report();
}

// The views' stores start afresh with the record.
void ReplayDesk::Restart() {
    m_session.ClearRecords();
    m_session.ClearRoster();
    m_transcript.ClearScrollback();
    m_restarted = true;
}

void ReplayDesk::OnAdvanced() {
    if (m_seekTarget && (m_player.progress() >= *m_seekTarget || m_player.atEnd())) {
        m_player.Pause();
        m_seekTarget.reset();
        m_player.SetSpeed(m_chosenSpeed);
    }
    Report();
}

void ReplayDesk::Report() {
    emit changed(state());
    m_restarted = false;
}

ReplayState ReplayDesk::state() const {
    ReplayState s;
    s.open = m_player.isOpen();
    s.path = m_player.path();
    s.playing = m_player.playing();
    s.speed = m_chosenSpeed;
    s.position = m_player.position();
    s.recordedMs = m_player.recordedMs();
    s.progress = m_player.progress();
    s.atEnd = m_player.atEnd();
    s.reading = m_player.playing() && (m_seekTarget || m_player.speed() == RecordPlayer::Speed::Fastest);
    s.restarted = m_restarted;
    if (const RecordSource* source = m_player.source()) {
        s.stopped = StopText(*source);
        s.skippedPackets = source->skippedPackets();
    }
    return s;
}

} // namespace varno
