#include "platform/Gb18030.h"

#include <windows.h>

namespace varno::platform {

namespace {

constexpr UINT kGb18030 = 54936;

} // namespace

std::string Gb18030FromUtf16(std::u16string_view text) {
    if (text.empty())
        return {};
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(kGb18030, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(kGb18030, 0, wide, length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::u16string Utf16FromGb18030(std::string_view bytes) {
    if (bytes.empty())
        return {};
    const int length = static_cast<int>(bytes.size());
    const int size = MultiByteToWideChar(kGb18030, 0, bytes.data(), length, nullptr, 0);
    std::u16string text(static_cast<std::size_t>(size), u'\0');
    MultiByteToWideChar(kGb18030, 0, bytes.data(), length, reinterpret_cast<wchar_t*>(text.data()), size);
    return text;
}

} // namespace varno::platform
