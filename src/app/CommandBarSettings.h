#pragma once

#include "pages/commandbar/CommandBarStart.h"

class QSettings;

// The command bar's kept rows ("commandbar/rows", "commandbar/unsaved", an older console's
// "commandbar/hex/N" and "commandbar/timed/N") and its auto-reply rules ("autoReply/rules",
// "autoReply/perSecond") in the settings.
namespace varno::commandbar {

CommandBarStart StoredCommandBar(QSettings& stored);
// Replaces what was kept, the ticks kept by row number included.
void StoreCommandBar(QSettings& stored, const CommandBarKept& kept);

} // namespace varno::commandbar
