/*
 * Starts Winsock once, however many threads ask, and turns system error codes into UTF-8 text.
 */
#include "platform/WinsockStartup.h"

#include <winsock2.h>

#include <mutex>

namespace varno::platform {

void StartWinsock() {
    static std::once_flag started;
    std::call_once(started, [] {
        WSADATA data{};
        WSAStartup(MAKEWORD(2, 2), &data);
    });
}

std::string SystemErrorText(int error) {
    wchar_t* wide = nullptr;
    // With ALLOCATE_BUFFER the system stores a pointer to its own buffer in wide, hence the cast;
    // LocalFree releases it.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&wide), 0, nullptr);
    std::string text;
    if (length > 0) {
        const int bytes =
            WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
        text.resize(static_cast<std::size_t>(bytes));
        WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), text.data(), bytes, nullptr, nullptr);
    }
    LocalFree(wide);
    // System messages end in a full stop and a line break, which would disturb a longer sentence.
    // An unknown code falls back to "error 12345".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
        text.pop_back();
    return text.empty() ? "error " + std::to_string(error) : text;
}

} // namespace varno::platform
