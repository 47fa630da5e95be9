#include "app/CommandBarSettings.h"

#include "app/NumberSettings.h"
#include "app/StoredSettings.h"

#include <QSettings>
#include <QString>

#include <algorithm>

namespace varno::commandbar {

namespace {

// A close keeps no more rows than the page holds; a damaged settings file may name any count.
constexpr int kMaxKeptRows = 50;
constexpr int kMaxRules = 50;
const QString kRows = QStringLiteral("commandbar/rows");
const QString kUnsaved = QStringLiteral("commandbar/unsaved");
// Where ticks were kept by row number; they then landed on whatever row came next.
const QString kOldTickGroups[] = {QStringLiteral("commandbar/hex"), QStringLiteral("commandbar/timed")};
const QString kRulesKey = QStringLiteral("autoReply/rules");

struct MatchKey {
    AutoReplyRule::Match match;
    const char* key;
};

constexpr MatchKey kMatchKeys[] = {{AutoReplyRule::Match::Contains, "contains"},
                                   {AutoReplyRule::Match::StartsWith, "startsWith"},
                                   {AutoReplyRule::Match::Regex, "regex"},
                                   {AutoReplyRule::Match::Hex, "hex"}};

AutoReplyRule::Match MatchOfKey(const QString& key) {
    for (const MatchKey& name : kMatchKeys)
        if (key == QLatin1String(name.key))
            return name.match;
    return AutoReplyRule::Match::Contains;
}

const char* KeyOf(AutoReplyRule::Match match) {
    for (const MatchKey& name : kMatchKeys)
        if (name.match == match)
            return name.key;
    return kMatchKeys[0].key;
}

std::string Text(const QSettings& settings, const char* key) {
    return settings.value(QLatin1String(key)).toString().toStdString();
}

// The ticks of each numbered key; nothing when no older console left any.
std::optional<OldTicks> StoredOldTicks(QSettings& settings) {
    bool any = false;
    std::vector<bool> ticks[2];
    for (std::size_t g = 0; g < std::size(kOldTickGroups); ++g) {
        settings.beginGroup(kOldTickGroups[g]);
        const QStringList keys = settings.childKeys();
        any = any || !keys.isEmpty();
        for (const QString& key : keys) {
            bool number = false;
            const int row = key.toInt(&number);
            if (!number || row < 0 || row >= kMaxKeptRows)
                continue;
            if (ticks[g].size() <= static_cast<std::size_t>(row))
                ticks[g].resize(static_cast<std::size_t>(row) + 1, false);
            ticks[g][static_cast<std::size_t>(row)] = settings.value(key, false).toBool();
        }
        settings.endGroup();
    }
    if (!any)
        return std::nullopt;
    return OldTicks{std::move(ticks[0]), std::move(ticks[1])};
}

KeptRows StoredRows(QSettings& settings) {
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

std::vector<AutoReplyRule> StoredRules(QSettings& settings) {
    std::vector<AutoReplyRule> rules;
    const int count = std::min(settings.beginReadArray(kRulesKey), kMaxRules);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        AutoReplyRule rule;
        rule.match = MatchOfKey(settings.value(QStringLiteral("match")).toString());
        rule.pattern = settings.value(QStringLiteral("pattern")).toString();
        rule.replyRow = settings.value(QStringLiteral("replyRow")).toInt();
        rule.replyHex = settings.value(QStringLiteral("replyHex")).toString();
        rule.delayMs = settings.value(QStringLiteral("delayMs")).toInt();
        rules.push_back(rule);
    }
    settings.endArray();
    return rules;
}

void StoreRows(QSettings& settings, const KeptRows& kept) {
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

void StoreRules(QSettings& settings, const std::vector<AutoReplyRule>& rules) {
    settings.remove(kRulesKey);
    settings.beginWriteArray(kRulesKey, static_cast<int>(rules.size()));
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const AutoReplyRule& rule = rules[i];
        settings.setArrayIndex(static_cast<int>(i));
        settings.setValue(QStringLiteral("match"), QLatin1String(KeyOf(rule.match)));
        settings.setValue(QStringLiteral("pattern"), rule.pattern);
        settings.setValue(QStringLiteral("replyRow"), rule.replyRow);
        settings.setValue(QStringLiteral("replyHex"), rule.replyHex);
        settings.setValue(QStringLiteral("delayMs"), rule.delayMs);
    }
    settings.endArray();
}

} // namespace

CommandBarStart StoredCommandBar(QSettings& stored) {
    CommandBarStart start;
    if (stored.contains(kUnsaved))
        start.kept = StoredRows(stored);
    else
        start.oldTicks = StoredOldTicks(stored);
    start.autoReplies = StoredRules(stored);
    start.autoRepliesPerSecond = static_cast<int>(ReadNumberSetting(stored, settings::kAutoReplyPerSecond));
    start.logFolder = StoredLogFolder(stored);
    return start;
}

void StoreCommandBar(QSettings& stored, const CommandBarKept& kept) {
    StoreRows(stored, kept.rows);
    StoreRules(stored, kept.autoReplies);
}

} // namespace varno::commandbar
