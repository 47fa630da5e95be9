#include "platform/StopSignal.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace varno::platform {

namespace {

int g_writeEnds[NSIG]; // per signal: the pipe its handler writes to

void OnSignal(int number) {
    const auto byte = static_cast<char>(number);
    [[maybe_unused]] const auto written = ::write(g_writeEnds[number], &byte, 1);
}

std::vector<int> SignalsOf(SignalWatch::Kind kind) {
    if (kind == SignalWatch::Kind::Report)
        return {SIGUSR1};
    return {SIGINT, SIGTERM, SIGHUP};
}

} // namespace

SignalWatch::SignalWatch(Kind kind) : m_kind(kind) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_read = fds[0];
    m_write = fds[1];
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : SignalsOf(kind)) {
        g_writeEnds[number] = fds[1];
        sigaction(number, &action, nullptr);
    }
}

SignalWatch::~SignalWatch() {
    if (m_read == kNoWaitable)
        return;
    for (const int number : SignalsOf(m_kind)) {
        std::signal(number, SIG_DFL);
        g_writeEnds[number] = -1;
    }
    ::close(static_cast<int>(m_write));
    ::close(static_cast<int>(m_read));
}

int SignalWatch::Take() {
    int last = 0;
    char bytes[64];
    for (ssize_t n; (n = ::read(static_cast<int>(m_read), bytes, sizeof bytes)) > 0;)
        last = static_cast<unsigned char>(bytes[n - 1]);
    return last;
}

const char* SignalName(int number) {
    switch (number) {
    case SIGHUP:
        return "SIGHUP";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "Ctrl-C";
    }
}

} // namespace varno::platform
