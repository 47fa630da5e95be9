/*
 * Keeps one settings entry per dialog name under "folders/", so dialogs with different names do
 * not overwrite each other's folder.
 */
#include "widgets/LastFolder.h"

#include <QFileInfo>
#include <QSettings>

namespace last_folder {

namespace {

QString Key(const QString& dialog) {
    return QStringLiteral("folders/") + dialog;
}

} // namespace

QString Get(const QString& dialog, const QString& fallback) {
    const QString stored = QSettings().value(Key(dialog)).toString();
    // A folder deleted since it was stored fails isDir and yields fallback; the entry itself
    // stays.
    return !stored.isEmpty() && QFileInfo(stored).isDir() ? stored : fallback;
}

void RememberFile(const QString& dialog, const QString& path) {
    if (!path.isEmpty())
        RememberFolder(dialog, QFileInfo(path).absolutePath());
}

void RememberFolder(const QString& dialog, const QString& folder) {
    if (!folder.isEmpty())
        QSettings().setValue(Key(dialog), folder);
}

} // namespace last_folder
