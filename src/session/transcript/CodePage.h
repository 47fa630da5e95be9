#pragma once

#include <QByteArray>
#include <QString>

// The files of existing installations are written in the Chinese legacy code page.
namespace varno {

QByteArray ToLegacyCodePage(const QString& text);
// The converter's bytes for the whole text in one call, without the ASCII shortcut
// ToLegacyCodePage takes; both give the same bytes.
QByteArray ConvertedWhole(const QString& text);
// False where the system converts only GBK, GB18030's two-byte part (Windows programs under Wine).
bool LegacyCodePageComplete();
// Bytes that are not valid GB18030 come back as U+FFFD, never silently as private-use characters.
QString FromLegacyCodePage(const QByteArray& bytes);

} // namespace varno
