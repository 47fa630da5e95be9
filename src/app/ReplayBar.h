#pragma once

#include "client/ConsoleClient.h"
#include "session/replay/ReplayState.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;

// The replay's controls above the display log, shown while a record is open: 播放/暂停, the
// speed, 单步, a slider to seek, the recorded time, 关闭记录, and while the record is read at top
// speed a progress bar with 取消. Talks to the engine through the client alone.
class ReplayBar : public QWidget {
    Q_OBJECT
public:
    explicit ReplayBar(varno::client::ConsoleClient& client, QWidget* parent = nullptr);

    const varno::ReplayState& state() const { return m_state; }
    // The slider's steps over the whole file.
    static constexpr int kSeekSteps = 1000;

    // `回放：FILE 时刻 (百分比)`; empty while no record is open.
    static QString StatusText(const varno::ReplayState& state);
    static QString RecordedTimeText(const varno::ReplayState& state);

signals:
    // The record started again from its beginning (opened, sought back, closed): views start afresh.
    void restarted();
    void statusChanged(const QString& text);
    // A damaged or cut file stopped early: where and why.
    void stopped(const QString& text);

private:
    void Show(const varno::ReplayState& state);
    void OnPlayClicked();
    void OnSeekReleased();

    varno::client::ConsoleClient& m_client;
    varno::ReplayState m_state;
    QPushButton* m_play = nullptr;
    QComboBox* m_speed = nullptr;
    QPushButton* m_step = nullptr;
    QSlider* m_seek = nullptr;
    QLabel* m_time = nullptr;
    QProgressBar* m_reading = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_close = nullptr;
};
