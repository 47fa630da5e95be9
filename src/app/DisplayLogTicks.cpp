#include "app/DisplayLogTicks.h"

#include "app/StoredSettings.h"
#include "widgets/DisplayLog.h"
#include "widgets/LogView.h"

#include <QSettings>

void KeepDisplayLogTicks(DisplayLog& log) {
    using namespace varno::settings;
    LogView* view = log.view();
    const QSettings stored;
    log.SetShowTime(varno::ReadFlagSetting(stored, kShowTime));
    QObject::connect(view, &LogView::showTimeToggled, &log,
                     [](bool on) { QSettings().setValue(QLatin1String(kShowTime.key), on); });
    // Relative times are the view's alone: the day's file keeps the time of day.
    view->SetRelativeTime(varno::ReadFlagSetting(stored, kRelativeTime));
    QObject::connect(view, &LogView::relativeTimeToggled, &log,
                     [](bool on) { QSettings().setValue(QLatin1String(kRelativeTime.key), on); });
}
