#include "platform/StateFolder.h"

#include <windows.h>

#include <cstdlib>
#include <cwchar>

namespace varno::platform {

std::string StateFolder(const std::string& name) {
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    std::string folder;
    if (local && *local) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, local, -1, nullptr, 0, nullptr, nullptr);
        folder.resize(static_cast<std::size_t>(size));
        WideCharToMultiByte(CP_UTF8, 0, local, -1, folder.data(), size, nullptr, nullptr);
        folder.pop_back(); // the terminating zero
    }
    return folder + "\\" + name;
}

} // namespace varno::platform
