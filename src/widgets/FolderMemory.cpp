/*
 * Holds one folder per dialog name, checks on lookup that it still exists, and passes each new one
 * to the keep callback.
 */
#include "widgets/FolderMemory.h"

#include <QFileInfo>

QString FolderMemory::Get(const QString& dialog, const QString& fallback) const {
    const QString stored = m_folders.value(dialog);
    return !stored.isEmpty() && QFileInfo(stored).isDir() ? stored : fallback;
}

void FolderMemory::RememberFile(const QString& dialog, const QString& path) {
    if (!path.isEmpty())
        RememberFolder(dialog, QFileInfo(path).absolutePath());
}

void FolderMemory::RememberFolder(const QString& dialog, const QString& folder) {
    if (folder.isEmpty())
        return;
    m_folders.insert(dialog, folder);
    // A default-constructed object has no callback, and calling an empty std::function throws.
    if (m_keep)
        m_keep(dialog, folder);
}
