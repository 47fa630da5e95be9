#pragma once

#include <QTemporaryDir>

#include <memory>

// Settings are saved by writing a new file beside the old one and renaming it over it, which
// would replace a device or a FIFO put at their path (a link to /dev/null so that none are
// kept), and reading a FIFO would wait for a writer. When the path leads to anything but a
// regular file, this run keeps its settings in a folder of its own that goes with it: the
// run starts from the defaults, as reading /dev/null gives, and what is at the path stays.
// Made before the first QSettings.
class SettingsFile {
public:
    SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

private:
    std::unique_ptr<QTemporaryDir> m_ownFolder;
};
