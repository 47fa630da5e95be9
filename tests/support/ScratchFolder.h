#pragma once

#include <QDir>
#include <QTemporaryDir>

// A fresh working folder for one test: the console writes log/ below the working
// directory and reads log/param.txt at start-up. The old folder comes back at the end.
class ScratchFolder {
public:
    ScratchFolder() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_folder.path()); }
    ~ScratchFolder() { QDir::setCurrent(m_previous); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    QString m_previous;
};
