#include "app/LastFolder.h"

#include "widgets/FolderMemory.h"

#include <QSettings>

namespace last_folder {

namespace {

const QString kGroup = QStringLiteral("folders");

void Keep(const QString& dialog, const QString& folder) {
    QSettings().setValue(kGroup + u'/' + dialog, folder);
}

} // namespace

FolderMemory Stored() {
    QSettings settings;
    settings.beginGroup(kGroup);
    QHash<QString, QString> folders;
    for (const QString& dialog : settings.childKeys())
        folders.insert(dialog, settings.value(dialog).toString());
    return FolderMemory(std::move(folders), Keep);
}

QString Get(const QString& dialog, const QString& fallback) {
    return Stored().Get(dialog, fallback);
}

void RememberFile(const QString& dialog, const QString& path) {
    Stored().RememberFile(dialog, path);
}

void RememberFolder(const QString& dialog, const QString& folder) {
    Stored().RememberFolder(dialog, folder);
}

} // namespace last_folder
