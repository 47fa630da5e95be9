#include "platform/StopSignal.h"

#include "platform/WinsockStartup.h"

#include <windows.h>
#include <winsock2.h>

#include <atomic>
#include <csignal>
#include <thread>

namespace varno::platform {

namespace {

// How long a console close or the end of the session waits for the program to finish closing;
// the program ends while it waits, and the system would end it once the handler returns.
constexpr DWORD kGraceMs = 10000;

std::atomic<SOCKET> g_stopWrite{INVALID_SOCKET};
HWND g_window = nullptr;
std::thread g_windowThread;
constexpr UINT kQuitWindow = WM_APP + 1;

void Notify(int number) {
    const SOCKET s = g_stopWrite.load();
    const auto byte = static_cast<char>(number);
    if (s != INVALID_SOCKET)
        send(s, &byte, 1, 0);
}

BOOL WINAPI OnConsoleEvent(DWORD type) {
    if (type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT) {
        Notify(SIGINT);
        return TRUE;
    }
    Notify(SIGTERM);
    Sleep(kGraceMs);
    return TRUE;
}

// A hidden top-level window: WM_CLOSE (as taskkill sends it) and the end of the session reach
// console programs this way too.
LRESULT CALLBACK OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        Notify(SIGTERM);
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        if (wParam) {
            Notify(SIGTERM);
            Sleep(kGraceMs);
        }
        return 0;
    case kQuitWindow:
        DestroyWindow(window);
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void RunWindow(HANDLE ready) {
    WNDCLASSW type{};
    type.lpfnWndProc = OnWindowMessage;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"VarnoStopSignal";
    RegisterClassW(&type);
    g_window =
        CreateWindowExW(0, type.lpszClassName, L"", 0, 0, 0, 0, 0, nullptr, nullptr, type.hInstance, nullptr);
    SetEvent(ready);
    if (!g_window)
        return;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
}

// A pair of loopback UDP sockets stands in for a pipe: only sockets can be waited on with the
// program's sockets, and only sockets work with QSocketNotifier on Windows.
bool MakeSocketPair(SOCKET& read, SOCKET& write) {
    StartWinsock();
    read = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    write = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    const bool made = read != INVALID_SOCKET && write != INVALID_SOCKET &&
                      bind(read, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                      getsockname(read, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
                      connect(write, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    u_long nonBlocking = 1;
    if (made && ioctlsocket(read, FIONBIO, &nonBlocking) == 0)
        return true;
    closesocket(read);
    closesocket(write);
    return false;
}

} // namespace

SignalWatch::SignalWatch(Kind kind) : m_kind(kind) {
    SOCKET read = INVALID_SOCKET;
    SOCKET write = INVALID_SOCKET;
    if (!MakeSocketPair(read, write))
        return;
    m_read = static_cast<Waitable>(read);
    m_write = static_cast<Waitable>(write);
    if (kind != Kind::Stop)
        return; // no Windows event asks for a report
    g_stopWrite = write;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_windowThread = std::thread(RunWindow, ready);
    WaitForSingleObject(ready, INFINITE);
    CloseHandle(ready);
}

SignalWatch::~SignalWatch() {
    if (m_read == kNoWaitable)
        return;
    if (m_kind == Kind::Stop) {
        SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
        if (g_window)
            PostMessageW(g_window, kQuitWindow, 0, 0);
        g_windowThread.join();
        g_window = nullptr;
        g_stopWrite = INVALID_SOCKET;
    }
    closesocket(static_cast<SOCKET>(m_write));
    closesocket(static_cast<SOCKET>(m_read));
}

int SignalWatch::Take() {
    int last = 0;
    char bytes[64];
    for (int n; (n = recv(static_cast<SOCKET>(m_read), bytes, sizeof bytes, 0)) > 0;)
        last = static_cast<unsigned char>(bytes[n - 1]);
    return last;
}

const char* SignalName(int number) {
    return number == SIGTERM ? "SIGTERM" : "Ctrl-C";
}

} // namespace varno::platform
