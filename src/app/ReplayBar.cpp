#include "app/ReplayBar.h"

#include "client/ReplayCommands.h"
#include "widgets/MessageBoxes.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

#include <array>
#include <cmath>

namespace vc = varno::client;
using Speed = varno::RecordPlayer::Speed;

namespace {

constexpr std::array kSpeeds{Speed::Recorded, Speed::Times10, Speed::Times100, Speed::Fastest};

template <class W> W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

int PercentOf(double progress) {
    return static_cast<int>(std::floor(progress * 100));
}

} // namespace

ReplayBar::ReplayBar(vc::ConsoleClient& client, QWidget* parent) : QWidget(parent), m_client(client) {
    setObjectName(QStringLiteral("ReplayBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_play = Named(new QPushButton(QStringLiteral("播放"), this), "replayPlay");
    m_speed = Named(new QComboBox(this), "replaySpeed");
    for (const Speed speed : kSpeeds)
        m_speed->addItem(varno::SpeedName(speed));
    m_step = Named(new QPushButton(QStringLiteral("单步"), this), "replayStep");
    m_seek = Named(new QSlider(Qt::Horizontal, this), "replaySeek");
    m_seek->setRange(0, kSeekSteps);
    m_time = Named(new QLabel(this), "replayTime");
    m_reading = Named(new QProgressBar(this), "replayReading");
    m_reading->setRange(0, kSeekSteps);
    m_reading->setMaximumWidth(120);
    m_cancel = Named(new QPushButton(QStringLiteral("取消"), this), "replayCancel");
    m_close = Named(new QPushButton(QStringLiteral("关闭记录"), this), "replayClose");
    for (QWidget* w : std::initializer_list<QWidget*>{m_play, m_speed, m_step, m_seek, m_time, m_reading,
                                                      m_cancel, m_close})
        row->addWidget(w, w == m_seek ? 1 : 0);

    connect(m_play, &QPushButton::clicked, this, &ReplayBar::OnPlayClicked);
    connect(m_speed, &QComboBox::activated, this,
            [this](int index) { m_client.Do(vc::SetReplaySpeed{kSpeeds[static_cast<std::size_t>(index)]}); });
    connect(m_step, &QPushButton::clicked, this, [this] { m_client.Do(vc::StepRecord{}); });
    connect(m_seek, &QSlider::sliderReleased, this, &ReplayBar::OnSeekReleased);
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_client.Do(vc::CancelReplayRead{}); });
    connect(m_close, &QPushButton::clicked, this, [this] { m_client.Do(vc::CloseRecord{}); });
    m_client.On<vc::ReplayChanged>(this, [this](const vc::ReplayChanged& e) { Show(e.state); });
    Show(m_state);
}

QString ReplayBar::RecordedTimeText(const varno::ReplayState& state) {
    if (!state.recordedMs)
        return QStringLiteral("--");
    return QDateTime::fromMSecsSinceEpoch(*state.recordedMs)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString ReplayBar::StatusText(const varno::ReplayState& state) {
    if (!state.open)
        return {};
    return QStringLiteral("回放：%1 %2 (%3%)")
        .arg(QFileInfo(state.path).fileName(), RecordedTimeText(state))
        .arg(PercentOf(state.progress));
}

void ReplayBar::Show(const varno::ReplayState& state) {
    const bool wasStopped = !m_state.stopped.isEmpty();
    m_state = state;
    setVisible(state.open);
    m_play->setText(state.playing ? QStringLiteral("暂停") : QStringLiteral("播放"));
    m_play->setEnabled(!state.atEnd || state.playing);
    m_step->setEnabled(!state.atEnd && !state.reading);
    m_speed->setCurrentIndex(
        static_cast<int>(std::find(kSpeeds.begin(), kSpeeds.end(), state.speed) - kSpeeds.begin()));
    const int place = static_cast<int>(std::lround(state.progress * kSeekSteps));
    if (!m_seek->isSliderDown())
        m_seek->setValue(place);
    m_time->setText(RecordedTimeText(state));
    m_reading->setVisible(state.reading);
    m_reading->setValue(place);
    m_cancel->setVisible(state.reading);
    if (state.restarted)
        emit restarted();
    emit statusChanged(StatusText(state));
    if (!state.stopped.isEmpty() && state.atEnd && !wasStopped)
        emit stopped(state.stopped);
}

void ReplayBar::OnPlayClicked() {
    if (m_state.playing)
        m_client.Do(vc::PauseRecord{});
    else
        m_client.Do(vc::PlayRecord{});
}

void ReplayBar::OnSeekReleased() {
    const vc::Outcome outcome =
        m_client.Do(vc::SeekRecord{static_cast<double>(m_seek->value()) / kSeekSteps});
    if (!outcome.ok && !outcome.reason.isEmpty())
        varno::ShowPrompt(this, outcome.reason);
}
