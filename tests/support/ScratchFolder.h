#pragma once

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

// A fresh working folder for one test: the console writes log/ below the working
// directory and reads log/param.txt at start-up. The old folder comes back at the end.
// Settings a run or an earlier test left behind are cleared, so every test starts from
// the console's defaults.
class ScratchFolder {
public:
    ScratchFolder() : m_previous(QDir::currentPath()) {
        QDir::setCurrent(m_folder.path());
        QSettings().clear();
    }
    ~ScratchFolder() { QDir::setCurrent(m_previous); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    QString m_previous;
};
