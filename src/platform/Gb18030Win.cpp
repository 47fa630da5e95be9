#include "platform/Gb18030.h"

#include <windows.h>

namespace varno::platform {

namespace {

// Windows converts GB18030 in code; Wine has no such code page and falls back to CP936 (GBK),
// which holds every Chinese character the console writes but no four-byte sequence.
UINT CodePage() {
    static const UINT page = IsValidCodePage(54936) ? 54936 : 936;
    return page;
}

} // namespace

bool SystemConvertsAllOfGb18030() {
    return CodePage() == 54936;
}

std::string Gb18030FromUtf16(std::u16string_view text) {
    if (text.empty())
        return {};
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(CodePage(), 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CodePage(), 0, wide, length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::u16string Utf16FromGb18030(std::string_view bytes) {
    if (bytes.empty())
        return {};
    const int length = static_cast<int>(bytes.size());
    const int size = MultiByteToWideChar(CodePage(), 0, bytes.data(), length, nullptr, 0);
    std::u16string text(static_cast<std::size_t>(size), u'\0');
    MultiByteToWideChar(CodePage(), 0, bytes.data(), length, reinterpret_cast<wchar_t*>(text.data()), size);
    return text;
}

} // namespace varno::platform
