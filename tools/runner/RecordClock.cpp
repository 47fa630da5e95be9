/*
 * Runs a script's waits on recorded time instead of real time. A step's timer arms the clock with
 * a deadline; the pump then plays recorded items until a line ends the wait, or until the next
 * item lies past the deadline or the record ends, when the timer expires. One timer is armed at a
 * time, and a newer one replaces it. A press moves the same player forward, so waits and presses
 * share one position in the record.
 */
#include "RecordClock.h"

#include "StepTimer.h"

#include <algorithm>
#include <utility>

#include "protocol/DownlinkFrame.h"
#include "protocol/gateway/GatewayCommands.h"
#include "protocol/gateway/GatewayControlKeys.h"
#include "protocol/replay/RecordedItem.h"

namespace varno::runner {

namespace {

// What opening the serial port sends before any step: the gateway page's "获取当前时间".
Bytes OpeningQuery() {
    const gateway::BuiltCommand built =
        gateway::BuildCommand(*gateway::FindCommandRow(gateway::keys::kGetCurrentTime), {});
    return BuildDownlinkFrame(built.command.header, built.command.payload);
}

bool Same(ByteView a, ByteView b) {
    // The four-iterator form also compares lengths, so a prefix does not count as equal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

} // namespace

void StepTimer::start(int ms) {
    // A wait of 0 ms goes to the real timer, so it fires from the event loop without playing the
    // record.
    if (m_clock && ms > 0) {
        QTimer::stop();
        m_clock->Arm(*this, ms);
        return;
    }
    QTimer::start(ms);
}

void StepTimer::stop() {
    if (m_clock)
        m_clock->Disarm(*this);
    QTimer::stop();
}

RecordClock::RecordClock(ConsoleSession& session, QObject* parent) : QObject(parent), m_player(session) {
    m_pump.setSingleShot(true);
    connect(&m_pump, &QTimer::timeout, this, &RecordClock::Pump);
}

bool RecordClock::Open(const QString& path, QString* error) {
    if (!m_player.Open(path, error))
        return false;
    if (m_player.atEnd()) {
        *error = QStringLiteral("it holds no frames");
        return false;
    }
    return true;
}

// Before the first item, the record's time stands at that item.
qint64 RecordClock::NowMs() const {
    return m_player.recordedMs().value_or(m_startMs.value_or(0));
}

void RecordClock::Arm(StepTimer& timer, int ms) {
    if (!m_startMs)
        m_startMs = m_player.upcoming() ? m_player.upcoming()->timeMs : 0;
    m_armed = &timer;
    // With the record at 5000 and ms 2000 the deadline is 7000: an item at 7000 is still played,
    // one at 7001 is not.
    m_deadlineMs = NowMs() + ms;
    // Pumping starts from the event loop, so the caller finishes its setup before lines arrive.
    m_pump.start(0);
}

void RecordClock::Disarm(StepTimer& timer) {
    if (m_armed == &timer)
        m_armed = nullptr;
}

// A line that ends the wait disarms it from inside Step; the record then stands still.
void RecordClock::Pump() {
    for (int taken = 0; m_armed; ++taken) {
        const std::optional<replay::RecordedItem>& next = m_player.upcoming();
        if (!next || next->timeMs > m_deadlineMs) {
            // Cleared before Expire, as its handler may arm the next wait, which a later reset
            // would wipe out.
            StepTimer* timer = std::exchange(m_armed, nullptr);
            timer->Expire();
            return;
        }
        if (taken == kItemsPerTurn) {
            m_pump.start(0);
            return;
        }
        m_player.Step();
    }
}

void RecordClock::PlayToSent() {
    while (m_player.upcoming() && m_player.upcoming()->kind != replay::RecordedItem::Kind::Sent)
        m_player.Step();
}

// A serial record starts with the port's opening query, which no step made.
QString RecordClock::Press(ByteView frame) {
    if (!m_startMs)
        m_startMs = m_player.upcoming() ? m_player.upcoming()->timeMs : 0;
    PlayToSent();
    // The opening query is passed over only before the first press, and not when the script itself
    // presses that query.
    if (!m_pressed && m_player.upcoming() && Same(m_player.upcoming()->frame, OpeningQuery()) &&
        !Same(frame, OpeningQuery())) {
        m_player.Step();
        PlayToSent();
    }
    m_pressed = true;
    if (!m_player.upcoming())
        return QStringLiteral("the record sent nothing more");
    // Copied because Step moves the player on. The frame is used up even when it differs, so the
    // next press is compared with the following one.
    const replay::RecordedItem sent = *m_player.upcoming();
    m_player.Step();
    if (Same(frame, sent.frame))
        return {};
    return QStringLiteral("the record sent %1 instead")
        .arg(QString::fromLatin1(BytesToHexText(sent.frame)).trimmed());
}

QStringList RecordClock::Notices() const {
    QStringList notices;
    const RecordSource* source = m_player.source();
    if (!source)
        return notices;
    if (const auto& stop = source->stopped())
        notices << QStringLiteral("the record stopped at byte %1: %2")
                       .arg(stop->offset)
                       .arg(QString::fromStdString(stop->reason));
    if (source->skippedPackets() > 0)
        notices << QStringLiteral("%1 packets of the record were not the gateway's traffic and were skipped")
                       .arg(source->skippedPackets());
    return notices;
}

} // namespace varno::runner
