#include "app/NumberSettings.h"

#include "app/StoredSettings.h"

#include <QSettings>

#include <array>
#include <optional>

namespace varno {

namespace {

constexpr std::array kAll{settings::kScrollbackLines,   settings::kScrollbackBytes,
                          settings::kReceiveQueueBytes, settings::kLocalPort,
                          settings::kRemotePort,        settings::kAlarmUnanswered,
                          settings::kAlarmLossPercent};

// Whole decimal numbers only: "1e5", "12.5" or "100 lines" are not taken for anything.
std::optional<qint64> CheckedValue(const QSettings& stored, const NumberSetting& setting) {
    const QString text = stored.value(QLatin1String(setting.key)).toString().trimmed();
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok || value < setting.min || value > setting.max)
        return std::nullopt;
    return value;
}

} // namespace

qint64 ReadNumberSetting(const QSettings& stored, const NumberSetting& setting) {
    if (!stored.contains(QLatin1String(setting.key)))
        return setting.fallback;
    return CheckedValue(stored, setting).value_or(setting.fallback);
}

health::AlarmThresholds StoredAlarmThresholds(const QSettings& stored) {
    return health::AlarmThresholds{static_cast<int>(ReadNumberSetting(stored, settings::kAlarmUnanswered)),
                                   static_cast<int>(ReadNumberSetting(stored, settings::kAlarmLossPercent))}
        .Bounded();
}

SessionSettings StoredSessionSettings(const QSettings& stored) {
    return {ReadNumberSetting(stored, settings::kReceiveQueueBytes), StoredAlarmThresholds(stored),
            StoredLogFolder(stored)};
}

LineStore StoredScrollback(const QSettings& stored) {
    return LineStore(ReadNumberSetting(stored, settings::kScrollbackLines),
                     ReadNumberSetting(stored, settings::kScrollbackBytes));
}

QStringList IgnoredNumberSettings(const QSettings& stored) {
    QStringList notices;
    for (const NumberSetting& setting : kAll) {
        if (!stored.contains(QLatin1String(setting.key)) || CheckedValue(stored, setting))
            continue;
        const QString key = QLatin1String(setting.key);
        notices << IgnoredSettingLine(key, stored.value(key),
                                      QStringLiteral("%1 到 %2 的整数").arg(setting.min).arg(setting.max),
                                      QString::number(setting.fallback));
    }
    return notices;
}

} // namespace varno
