#pragma once

#include <QByteArray>
#include <QString>

// The files of existing installations are written in the Chinese legacy code page.
namespace varno {

QByteArray ToLegacyCodePage(const QString& text);
// Bytes that are not valid GB18030 come back as U+FFFD, never silently as private-use characters.
QString FromLegacyCodePage(const QByteArray& bytes);

// "log" below the working directory, created when missing; empty on failure.
QString LogFolder();

} // namespace varno
