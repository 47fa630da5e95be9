#include "session/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace varno {

QByteArray ToLegacyCodePage(const QString& text) {
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

QString FromLegacyCodePage(const QByteArray& bytes) {
    QStringDecoder decoder("GB18030");
    QString text = decoder.decode(bytes);
    // Qt maps an undecodable byte to the private-use U+F8F5; show it as a replacement character.
    text.replace(QChar(0xF8F5), QChar::ReplacementCharacter);
    return text;
}

} // namespace varno
