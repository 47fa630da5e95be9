#include "session/transcript/CodePage.h"

#include "platform/Gb18030.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace varno {

namespace {

// Shorter ASCII runs stay with the text around them: each converter call has its own cost.
constexpr qsizetype kLongAsciiRun = 32;

bool IsAscii(QChar c) {
    return c.unicode() < 0x80;
}

// Where the converter's part starting at `from` (not ASCII) ends: before the next long
// ASCII run, or at the end. A lone lead surrogate keeps the character after it, so the
// converter replaces it as it would in one call.
const QChar* ConverterPartEnd(const QChar* from, const QChar* end) {
    const QChar* at = from;
    while (at != end) {
        const QChar* ascii = std::find_if(at, end, IsAscii);
        const QChar* after = std::find_if_not(ascii, end, IsAscii);
        if (after - ascii >= kLongAsciiRun)
            return ascii[-1].isHighSurrogate() ? ascii + 1 : ascii;
        at = after;
    }
    return end;
}

// Opened once per text: opening Qt's converter costs more than converting a short part.
class Encoder {
public:
    QByteArray operator()(QStringView text) {
        if constexpr (platform::kSystemConvertsGb18030) {
            const std::string bytes = platform::Gb18030FromUtf16(
                std::u16string_view(text.utf16(), static_cast<std::size_t>(text.size())));
            return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
        } else {
            return m_qt.encode(text);
        }
    }

private:
    QStringEncoder m_qt{"GB18030", QStringConverter::Flag::Stateless};
};

} // namespace

QByteArray ConvertedWhole(const QString& text) {
    return Encoder()(text);
}

bool LegacyCodePageComplete() {
    if constexpr (platform::kSystemConvertsGb18030)
        return platform::SystemConvertsAllOfGb18030();
    return true;
}

// GB18030 keeps ASCII byte for byte, so long ASCII runs (most of a flood's log is hex text)
// skip the converter, which costs several times as much a character. The converter keeps
// no state between calls.
QByteArray ToLegacyCodePage(const QString& text) {
    Encoder encode;
    QByteArray bytes;
    bytes.reserve(text.size());
    const QChar* const begin = text.constData();
    const QChar* const end = begin + text.size();
    const QChar* at = begin;
    while (at != end) {
        const QChar* ascii = std::find_if_not(at, end, IsAscii);
        bytes += QStringView(at, ascii).toLatin1();
        const QChar* converted = ConverterPartEnd(ascii, end);
        if (converted != ascii)
            bytes += encode(QStringView(ascii, converted));
        at = converted;
    }
    return bytes;
}

QString FromLegacyCodePage(const QByteArray& bytes) {
    if constexpr (platform::kSystemConvertsGb18030) {
        const std::u16string text = platform::Utf16FromGb18030(
            std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
        return QString::fromStdU16String(text);
    }
    QStringDecoder decoder("GB18030");
    QString text = decoder.decode(bytes);
    // Qt maps an undecodable byte to the private-use U+F8F5; show it as a replacement character.
    text.replace(QChar(0xF8F5), QChar::ReplacementCharacter);
    return text;
}

} // namespace varno
