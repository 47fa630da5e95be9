/*
 * Bridges Unix signals into the Qt event loop. The pipe's write end sits in a file-wide variable
 * because a handler is given no object, so one instance is served at a time.
 */
#include "app/CloseOnSignal.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_write = -1;

void Notify(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_write, &byte, 1);
}

} // namespace

CloseOnSignal::CloseOnSignal(std::function<void()> close, QObject* parent)
    : QObject(parent), m_close(std::move(close)) {
    int fds[2];
    // O_NONBLOCK keeps the handler from hanging on a full pipe and lets the read loop in OnSignal
    // end once the pipe is empty.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_read = fds[0];
    g_write = fds[1];
    m_notifier = new QSocketNotifier(m_read, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CloseOnSignal::OnSignal);
    struct sigaction action {};
    action.sa_handler = Notify;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        sigaction(signal, &action, nullptr);
}

CloseOnSignal::~CloseOnSignal() {
    // The default actions come back before the pipe closes, so Notify can't write to a closed
    // descriptor.
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        std::signal(signal, SIG_DFL);
    if (m_read < 0)
        return;
    ::close(g_write);
    ::close(m_read);
    g_write = -1;
}

void CloseOnSignal::OnSignal() {
    char bytes[64];
    // Several signals may have left several bytes; draining them all makes one close call.
    while (::read(m_read, bytes, sizeof bytes) > 0) {
    }
    m_close();
}
