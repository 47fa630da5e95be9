/*
 * Shows alarms as one line of text each, rebuilding the whole list on every Show, so no item
 * outlives the next call.
 */
#include "widgets/overview/AlarmList.h"

#include <QColor>
#include <QDateTime>

namespace {

QString Clock(std::int64_t ms) {
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

AlarmList::AlarmList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("alarmList"));
    setMinimumHeight(kMinimumHeight); // the splitter's panes must still fit a small screen
    setToolTip(QStringLiteral("告警：终端失联、连续无应答"));
}

QString AlarmList::ItemText(const varno::health::Alarm& alarm) {
    const std::string_view name = varno::health::AlarmName(alarm.kind);
    // All four values go into one arg call, so a "%1" inside a subject or detail isn't taken for a
    // placeholder.
    QString text =
        QStringLiteral("%1 %2 %3：%4")
            .arg(Clock(alarm.raisedMs), QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                 QString::fromStdString(alarm.subject), QString::fromStdString(alarm.detail));
    if (alarm.resolvedMs)
        text += QStringLiteral("（%1 解除）").arg(Clock(*alarm.resolvedMs));
    return text;
}

void AlarmList::Show(const std::vector<varno::health::Alarm>& alarms) {
    clear();
    // Walked from the back, so the vector's last alarm heads the list. The list owns its items,
    // and clear deletes them.
    for (auto it = alarms.rbegin(); it != alarms.rend(); ++it) {
        auto* item = new QListWidgetItem(ItemText(*it), this);
        if (!it->resolvedMs)
            item->setForeground(QColor(0xB0, 0x20, 0x20));
    }
}
