#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QSettings;

namespace varno {

// A tick kept between runs, as the settings write it: "true" or "false" ("1" and "0" are
// taken too).
struct FlagSetting {
    const char* key;
    bool fallback;
};

namespace settings {
inline constexpr FlagSetting kSerialAutoReconnect{"link/serialAutoReconnect", false};
inline constexpr FlagSetting kShowTime{"display/showTime", false};
inline constexpr FlagSetting kRelativeTime{"display/relativeTime", false};
inline constexpr FlagSetting kRemotePortOnly{"link/remotePortOnly", false};
// 控制接口: the control API listens from the start.
inline constexpr FlagSetting kControlApi{"api/enabled", false};
inline constexpr const char* kRemoteAddress = "link/remoteAddress";
} // namespace settings

// The stored flag when it is one; otherwise (or when nothing is stored) the fallback.
bool ReadFlagSetting(const QSettings& stored, const FlagSetting& setting);
// The stored remote address when it is an IPv4 address in dotted form; nullopt otherwise
// (the box keeps the start-up address).
std::optional<QString> ReadRemoteAddressSetting(const QSettings& stored);

// The folder files/logFolder names, "log" when it names none.
QString StoredLogFolder(const QSettings& stored);

// The line for the log naming a stored value that is ignored: what it should be and what is
// used instead.
QString IgnoredSettingLine(const QString& key, const QVariant& stored, const QString& expected,
                           const QString& used);
// A line for each stored number, flag and address that is ignored. Each is read where it is
// used; this names them once at start-up.
QStringList IgnoredSettings(const QSettings& stored);

} // namespace varno
