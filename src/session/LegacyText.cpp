/*
 * Converts text to and from GB18030 and builds the paths of the log folder from the working
 * directory.
 */
#include "session/LegacyText.h"

#include <QDir>
#include <QStringDecoder>
#include <QStringEncoder>

namespace varno {

QByteArray ToLegacyCodePage(const QString& text) {
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

QString FromLegacyCodePage(const QByteArray& bytes) {
    QStringDecoder decoder("GB18030");
    // The result is edited below, so a U+F8F5 that was validly encoded in the input is replaced as
    // well.
    QString text = decoder.decode(bytes);
    // Qt maps an undecodable byte to the private-use U+F8F5; show it as a replacement character.
    text.replace(QChar(0xF8F5), QChar::ReplacementCharacter);
    return text;
}

QString LogFolder() {
    const QString name = QString::fromUtf16(kLogFolderName);
    QDir dir = QDir::current();
    // mkdir is tried only when the name is not there yet.
    if (!dir.exists(name) && !dir.mkdir(name))
        return {};
    return dir.filePath(name);
}

QString LogFolderPath() {
    return QDir::current().filePath(QString::fromUtf16(kLogFolderName));
}

QString LogFilePath(const QString& fileName) {
    return QString::fromUtf16(kLogFolderName) + u'/' + fileName;
}

} // namespace varno
