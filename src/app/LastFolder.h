#pragma once

#include <QString>

class FolderMemory;

// The folder a file dialog was last left in, kept in the settings per dialog ("folders/NAME").
namespace last_folder {

// What the settings hold, each change written back at once.
FolderMemory Stored();
// The stored folder while it still exists, otherwise fallback.
QString Get(const QString& dialog, const QString& fallback);
// Remembers the folder of path (a file, or a folder itself); nothing for an empty path.
void RememberFile(const QString& dialog, const QString& path);
void RememberFolder(const QString& dialog, const QString& folder);

} // namespace last_folder
