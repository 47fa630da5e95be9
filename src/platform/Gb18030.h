#pragma once

#include <string>
#include <string_view>

namespace varno::platform {

// GB18030 (which extends CP936, the code page of Chinese Windows) converted by the system
// itself: on Windows code page 54936, as Qt for Windows has no such converter (it would need
// ICU). On Linux Qt's converter does it and these are not built.
#ifdef _WIN32
inline constexpr bool kSystemConvertsGb18030 = true;
#else
inline constexpr bool kSystemConvertsGb18030 = false;
#endif

// What the system cannot convert comes out as its replacement ('?', U+FFFD).
std::string Gb18030FromUtf16(std::u16string_view text);
std::u16string Utf16FromGb18030(std::string_view bytes);
// False where the system has only GBK, GB18030's two-byte part (Wine).
bool SystemConvertsAllOfGb18030();

} // namespace varno::platform
