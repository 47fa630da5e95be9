#pragma once

class QCoreApplication;

// Loads Qt's own Chinese texts (standard buttons, context menus, file dialogs) from the
// system's Qt translations folder. False when they are not installed; Qt then keeps
// its English texts and the console works as before.
bool InstallQtChineseTranslations(QCoreApplication& app);
