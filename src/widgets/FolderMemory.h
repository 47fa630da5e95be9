#pragma once

#include <QHash>
#include <QString>

#include <functional>

// The folder a file dialog was last left in, per dialog. The window fills it from the
// settings and keeps each change there at once.
class FolderMemory {
public:
    using Keep = std::function<void(const QString& dialog, const QString& folder)>;

    FolderMemory() = default;
    FolderMemory(QHash<QString, QString> folders, Keep keep)
        : m_folders(std::move(folders)), m_keep(std::move(keep)) {}

    // The remembered folder while it still exists, otherwise fallback.
    QString Get(const QString& dialog, const QString& fallback) const;
    // Remembers the folder of path (a file, or a folder itself); nothing for an empty path.
    void RememberFile(const QString& dialog, const QString& path);
    void RememberFolder(const QString& dialog, const QString& folder);

private:
    QHash<QString, QString> m_folders;
    Keep m_keep;
};
