#pragma once

#include "session/transcript/CodePage.h"

#include <QDir>
#include <QFile>
#include <QString>

// The text of every day's file in log/ under the working folder, oldest first.
inline QString DayFilesText() {
    QString text;
    const QDir logDir(QStringLiteral("log"));
    for (const QString& name : logDir.entryList({QStringLiteral("data*.txt")}, QDir::Files, QDir::Name)) {
        QFile file(logDir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += varno::FromLegacyCodePage(file.readAll());
    }
    return text;
}
