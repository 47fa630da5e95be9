#pragma once

// Windows only: the system's wide calls take UTF-16, where the runtime's narrow ones read the
// ANSI code page, which holds few of a Chinese path's names.
#include <windows.h>

#include <string>
#include <string_view>

namespace varno::platform {

inline std::wstring Wide(std::string_view utf8) {
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

} // namespace varno::platform
