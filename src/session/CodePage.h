#pragma once

#include <QByteArray>
#include <QString>

// The files of existing installations are written in the Chinese legacy code page.
namespace varno {

QByteArray ToLegacyCodePage(const QString& text);
// The converter's bytes for the whole text in one call, without the ASCII shortcut
// ToLegacyCodePage takes; both give the same bytes.
QByteArray ConvertedWhole(const QString& text);
// Bytes that are not valid GB18030 come back as U+FFFD, never silently as private-use characters.
QString FromLegacyCodePage(const QByteArray& bytes);

} // namespace varno
