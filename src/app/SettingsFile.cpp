/*
 * Checks at construction whether the user's settings path can be replaced by a rename and, if not,
 * points QSettings' native user scope at a temporary folder and says so on stderr.
 */
#include "app/SettingsFile.h"

#include "session/OutputFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>

namespace {

// Where QSettings keeps the user's settings of this application on Linux.
QString UserSettingsPath() {
    // Built from the organization and application names, so both must be set before a SettingsFile
    // is constructed.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(folder).filePath(QCoreApplication::organizationName() + u'/' +
                                 QCoreApplication::applicationName() + QStringLiteral(".conf"));
}

} // namespace

SettingsFile::SettingsFile() {
    const QString path = UserSettingsPath();
    if (varno::ReplaceableByRename(path))
        return;
    m_ownFolder =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/varno-settings-XXXXXX"));
    // setPath affects only QSettings objects created afterwards.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_ownFolder->path());
    std::fprintf(stderr,
                 "varno: %s is not a regular file: settings start from their defaults and are not kept\n",
                 QFile::encodeName(path).constData());
}
