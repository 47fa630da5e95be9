/*
 * Reads flags, the remote address and the log folder from QSettings and words a log line for
 * stored values that are not used. Reading and reporting share the same checks: CheckedFlag and
 * ReadRemoteAddressSetting return nullopt for an unusable value, the readers or their callers then
 * fall back, and IgnoredSettings turns that same nullopt into a line. So what is reported matches
 * what is really ignored.
 */
#include "app/StoredSettings.h"

#include "app/NumberSettings.h"
#include "protocol/LinkFields.h"
#include "session/transcript/LogFolder.h"

#include <QSettings>

#include <array>

namespace varno {

namespace {

// IgnoredSettings walks this list, so a flag left out would still be read with its fallback, but a
// bad value for it would go unreported.
constexpr std::array kFlags{settings::kSerialAutoReconnect, settings::kShowTime, settings::kRelativeTime,
                           settings::kRemotePortOnly, settings::kControlApi};
// Enough to recognise a value; a hostile file's megabyte stays out of the log.
constexpr int kShownCharacters = 60;

// A missing key and a malformed value both give nullopt. Case and surrounding blanks do not
// matter: " TRUE " gives true, "yes" gives nullopt.
std::optional<bool> CheckedFlag(const QSettings& stored, const FlagSetting& setting) {
    const QString text = stored.value(QLatin1String(setting.key)).toString().trimmed().toLower();
    if (text == u"true" || text == u"1")
        return true;
    if (text == u"false" || text == u"0")
        return false;
    return std::nullopt;
}

QString FlagText(bool on) {
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// Binary data is described by its size. Text of 60 characters is shown whole; 61 become the first
// 60 and an ellipsis.
QString ShownValue(const QVariant& stored) {
    if (stored.typeId() == QMetaType::QByteArray)
        return QStringLiteral("<%1 字节>").arg(stored.toByteArray().size());
    const QString text = stored.toString();
    return text.size() <= kShownCharacters ? text : text.left(kShownCharacters) + QStringLiteral("…");
}

} // namespace

bool ReadFlagSetting(const QSettings& stored, const FlagSetting& setting) {
    return CheckedFlag(stored, setting).value_or(setting.fallback);
}

std::optional<QString> ReadRemoteAddressSetting(const QSettings& stored) {
    const QString text = stored.value(QLatin1String(settings::kRemoteAddress)).toString().trimmed();
    if (!ParseIpv4(text.toStdString()))
        return std::nullopt;
    return text;
}

QString StoredLogFolder(const QSettings& stored) {
    return LogFolderNamed(stored.value(QLatin1String(kLogFolderSetting)).toString());
}

QString IgnoredSettingLine(const QString& key, const QVariant& stored, const QString& expected,
                           const QString& used) {
    // One arg call fills all four places in a single pass, so a stored value that itself contains
    // "%3" is shown as it is.
    return QStringLiteral("设置 %1=%2 无效（应为 %3），使用 %4").arg(key, ShownValue(stored), expected, used);
}

QStringList IgnoredSettings(const QSettings& stored) {
    QStringList lines = IgnoredNumberSettings(stored);
    for (const FlagSetting& setting : kFlags) {
        const QString key = QLatin1String(setting.key);
        // The contains test is needed because CheckedFlag also gives nullopt for a key that was
        // never stored, which is no fault to report.
        if (stored.contains(key) && !CheckedFlag(stored, setting))
            lines << IgnoredSettingLine(key, stored.value(key), QStringLiteral("true 或 false"),
                                        FlagText(setting.fallback));
    }
    // A machine without an address of its own stores the empty box; it comes back as empty.
    const QString address = QLatin1String(settings::kRemoteAddress);
    const bool emptyBox = stored.value(address).toString().trimmed().isEmpty();
    if (stored.contains(address) && !emptyBox && !ReadRemoteAddressSetting(stored))
        lines << IgnoredSettingLine(address, stored.value(address),
                                    QStringLiteral("IPv4 地址，如 192.168.1.20"), QStringLiteral("本机地址"));
    return lines;
}

} // namespace varno
