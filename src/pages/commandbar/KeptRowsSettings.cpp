#include "pages/commandbar/KeptRowsSettings.h"

#include <QSettings>
#include <QString>

#include <algorithm>

namespace varno::commandbar {

namespace {

// A close keeps no more rows than the page holds; a damaged settings file may name any count.
constexpr int kMaxKeptRows = 50;
const QString kRows = QStringLiteral("commandbar/rows");
const QString kUnsaved = QStringLiteral("commandbar/unsaved");
// Where ticks were kept by row number; they then landed on whatever row came next.
const QString kOldTickGroups[] = {QStringLiteral("commandbar/hex"), QStringLiteral("commandbar/timed")};

std::string Text(const QSettings& settings, const char* key) {
    return settings.value(QLatin1String(key)).toString().toStdString();
}

std::optional<KeptRows> OldTicks(QSettings& settings, const std::vector<RowState>& fileRows) {
    const auto tick = [&](const QString& group, std::size_t row) {
        return settings.value(group + u'/' + QString::number(row), false).toBool();
    };
    bool any = false;
    for (const QString& group : kOldTickGroups) {
        settings.beginGroup(group);
        any = any || !settings.childKeys().isEmpty();
        settings.endGroup();
    }
    if (!any)
        return std::nullopt;
    KeptRows kept{fileRows, false};
    for (std::size_t row = 0; row < kept.rows.size(); ++row) {
        kept.rows[row].hex = tick(kOldTickGroups[0], row);
        kept.rows[row].timed = tick(kOldTickGroups[1], row);
    }
    return kept;
}

} // namespace

std::optional<KeptRows> ReadKeptRows(const std::vector<RowState>& fileRows) {
    QSettings settings;
    if (!settings.contains(kUnsaved))
        return OldTicks(settings, fileRows);
    KeptRows kept;
    kept.unsaved = settings.value(kUnsaved).toBool();
    const int count = std::min(settings.beginReadArray(kRows), kMaxKeptRows);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        RowState row{Text(settings, "command"), Text(settings, "period"), Text(settings, "description"),
                     settings.value(QStringLiteral("hex")).toBool(),
                     settings.value(QStringLiteral("timed")).toBool()};
        row.inSequence = settings.value(QStringLiteral("sequence")).toBool();
        row.delay = settings.value(QStringLiteral("delay"), QString::fromUtf8(kDefaultDelay))
                        .toString()
                        .toStdString();
        kept.rows.push_back(std::move(row));
    }
    settings.endArray();
    return kept;
}

void WriteKeptRows(const KeptRows& kept) {
    QSettings settings;
    for (const QString& group : kOldTickGroups)
        settings.remove(group);
    settings.remove(kRows);
    settings.beginWriteArray(kRows, static_cast<int>(kept.rows.size()));
    for (std::size_t i = 0; i < kept.rows.size(); ++i) {
        const RowState& row = kept.rows[i];
        settings.setArrayIndex(static_cast<int>(i));
        settings.setValue(QStringLiteral("command"), QString::fromStdString(row.command));
        settings.setValue(QStringLiteral("period"), QString::fromStdString(row.period));
        settings.setValue(QStringLiteral("description"), QString::fromStdString(row.description));
        settings.setValue(QStringLiteral("hex"), row.hex);
        settings.setValue(QStringLiteral("timed"), row.timed);
        settings.setValue(QStringLiteral("sequence"), row.inSequence);
        settings.setValue(QStringLiteral("delay"), QString::fromStdString(row.delay));
    }
    settings.endArray();
    settings.setValue(kUnsaved, kept.unsaved);
}

} // namespace varno::commandbar
