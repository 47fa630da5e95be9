#pragma once

#include "protocol/health/Alarms.h"
#include "session/SessionSettings.h"
#include "session/send/AutoReplyEngine.h"
#include "session/transcript/LineStore.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

class QSettings;

namespace varno {

// A numeric setting: its key, the range it may take and what it is without a usable value.
struct NumberSetting {
    const char* key;
    qint64 min;
    qint64 max;
    qint64 fallback;
};

namespace settings {
inline constexpr NumberSetting kScrollbackLines{"display/scrollbackLines", 1, 50'000'000,
                                                LineStore::kDefaultScrollback};
inline constexpr NumberSetting kScrollbackBytes{"display/scrollbackBytes", 64 * 1024, 16LL << 30,
                                                LineStore::kDefaultScrollbackBytes};
inline constexpr NumberSetting kReceiveQueueBytes{"receive/queueLimitBytes", 64 * 1024, 4LL << 30,
                                                  SessionSettings::kDefaultReceiveQueueBytes};
inline constexpr NumberSetting kLocalPort{"link/localPort", 1, 65535, 3100};
inline constexpr NumberSetting kRemotePort{"link/remotePort", 1, 65535, 3100};
using Thresholds = health::AlarmThresholds;
inline constexpr NumberSetting kAlarmUnanswered{"alarms/unansweredInARow", Thresholds::kMinUnanswered,
                                                Thresholds::kMaxUnanswered, Thresholds{}.unansweredInARow};
inline constexpr NumberSetting kAlarmLossPercent{"alarms/lossPercent", Thresholds::kMinLossPercent,
                                                 Thresholds::kMaxLossPercent, Thresholds{}.lossPercent};
// How often a second one rule may fire before it is stopped.
inline constexpr NumberSetting kAutoReplyPerSecond{"autoReply/perSecond", 1, 1000,
                                                   AutoReplyEngine::kDefaultPerSecond};
} // namespace settings

// The alarms' thresholds as stored, each within its bounds.
health::AlarmThresholds StoredAlarmThresholds(const QSettings& stored);
// What the session takes from the settings.
SessionSettings StoredSessionSettings(const QSettings& stored);
// The display log's scrollback, bounded as stored.
LineStore StoredScrollback(const QSettings& stored);

// The stored value when it is a whole decimal number within the range; otherwise (or when
// nothing is stored) the fallback.
qint64 ReadNumberSetting(const QSettings& stored, const NumberSetting& setting);
// A line for the log naming each stored value that was ignored, and what is used instead.
QStringList IgnoredNumberSettings(const QSettings& stored);

} // namespace varno
