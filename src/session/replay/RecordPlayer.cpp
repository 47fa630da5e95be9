#include "session/replay/RecordPlayer.h"

#include "session/ConsoleSession.h"

#include <algorithm>
#include <limits>

namespace varno {

namespace {

qint64 FactorOf(RecordPlayer::Speed speed) {
    switch (speed) {
    case RecordPlayer::Speed::Times10:
        return 10;
    case RecordPlayer::Speed::Times100:
        return 100;
    default:
        return 1;
    }
}

} // namespace

QString SpeedName(RecordPlayer::Speed speed) {
    switch (speed) {
    case RecordPlayer::Speed::Recorded:
        return QStringLiteral("原速");
    case RecordPlayer::Speed::Times10:
        return QStringLiteral("×10");
    case RecordPlayer::Speed::Times100:
        return QStringLiteral("×100");
    case RecordPlayer::Speed::Fastest:
        break;
    }
    return QStringLiteral("最快");
}

RecordPlayer::RecordPlayer(ConsoleSession& session, QObject* parent) : QObject(parent), m_session(session) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &RecordPlayer::Run);
    m_wall.start();
}

RecordPlayer::~RecordPlayer() = default;

bool RecordPlayer::Open(const QString& path, QString* error) {
    Close();
    auto source = std::make_unique<RecordSource>();
    if (!source->Open(path, error))
        return false;
    m_source = std::move(source);
    m_path = path;
    m_session.StartRecordedTime();
    m_next = m_source->Next();
    m_atEnd = !m_next;
    return true;
}

void RecordPlayer::Close() {
    Pause();
    if (m_source)
        m_session.EndRecordedTime();
    m_source.reset();
    m_next.reset();
    m_path.clear();
    m_atEnd = false;
    m_taken = 0;
    m_recordedMs.reset();
}

void RecordPlayer::Play() {
    if (!m_source || m_atEnd || m_playing)
        return;
    m_playing = true;
    Anchor();
    m_timer.start(0);
}

void RecordPlayer::Pause() {
    m_playing = false;
    m_timer.stop();
}

void RecordPlayer::SetSpeed(Speed speed) {
    m_speed = speed;
    Anchor();
    if (m_playing)
        m_timer.start(0);
}

bool RecordPlayer::Step() {
    Pause();
    if (!TakeOne())
        return false;
    emit advanced();
    if (m_atEnd)
        ReachEnd();
    return true;
}

bool RecordPlayer::Seek(qint64 index, QString* error) {
    const QString path = m_path;
    const Speed speed = m_speed;
    if (index < m_taken && !Open(path, error))
        return false;
    Pause();
    m_speed = speed;
    while (m_taken < index && TakeOne()) {
    }
    emit advanced();
    if (m_atEnd)
        ReachEnd();
    return true;
}

double RecordPlayer::progress() const {
    if (!m_source || m_atEnd)
        return m_source ? 1.0 : 0.0;
    return m_source->size() > 0
               ? static_cast<double>(m_source->position()) / static_cast<double>(m_source->size())
               : 0.0;
}

// The recorded gaps are kept from where playing (re)started, so a late turn of the event loop
// catches up instead of stretching the record.
void RecordPlayer::Anchor() {
    m_anchorWallMs = m_wall.elapsed();
    m_anchorRecordedMs = m_next ? m_next->timeMs : 0;
}

qint64 RecordPlayer::DueInMs(qint64 recordedMs) const {
    if (m_speed == Speed::Fastest)
        return 0;
    const qint64 gap = std::max<qint64>(0, recordedMs - m_anchorRecordedMs) / FactorOf(m_speed);
    return m_anchorWallMs + gap - m_wall.elapsed();
}

// Takes what is due; 最快 takes items for one slice, then lets the event loop run.
void RecordPlayer::Run() {
    if (!m_playing)
        return;
    const qint64 sliceEnd = m_wall.elapsed() + kFastestSliceMs;
    bool took = false;
    while (m_playing && m_next) {
        qint64 due = DueInMs(m_next->timeMs);
        // A command's limit that passes before the next item passes at its own recorded time.
        if (const auto limit = m_session.nextRecordedDeadline();
            due > 0 && limit && *limit < m_next->timeMs) {
            const qint64 limitDue = DueInMs(*limit);
            if (limitDue <= 0) {
                m_session.AdvanceRecordedTime(*limit);
                continue;
            }
            due = std::min(due, limitDue);
        }
        if (due > 0) {
            m_timer.start(static_cast<int>(std::min<qint64>(due, std::numeric_limits<int>::max())));
            break;
        }
        TakeOne();
        took = true;
        if (m_speed == Speed::Fastest && m_wall.elapsed() >= sliceEnd) {
            m_timer.start(0);
            break;
        }
    }
    if (took)
        emit advanced();
    if (m_atEnd)
        ReachEnd();
}

bool RecordPlayer::TakeOne() {
    if (!m_next)
        return false;
    const replay::RecordedItem item = std::move(*m_next);
    m_next = m_source->Next();
    m_atEnd = !m_next;
    ++m_taken;
    m_recordedMs = item.timeMs;
    m_session.TakeRecorded(item);
    return true;
}

void RecordPlayer::ReachEnd() {
    Pause();
    emit finished();
}

} // namespace varno
