/*
 * Opens a pseudo-terminal whose slave path goes to the console while the test reads and writes the
 * master end. Both descriptors stay open until CloseFarEnd or the destructor; after that, or after
 * a failed open, both are -1 and Write, Read and Unread return at once with nothing done.
 */
#include "support/PtyPair.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair() {
    char name[256] = {};
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    // Raw mode stops the terminal layer from echoing, translating line ends or holding bytes back
    // until a newline, so binary frames pass unchanged.
    termios raw{};
    tcgetattr(m_slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(m_slave, TCSANOW, &raw);
    tcgetattr(m_master, &raw);
    cfmakeraw(&raw);
    tcsetattr(m_master, TCSANOW, &raw);
    m_path = QString::fromLocal8Bit(name);
}

PtyPair::~PtyPair() {
    CloseFarEnd();
}

void PtyPair::CloseFarEnd() {
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    // The destructor calls this again after an early close; -1 keeps it from closing a descriptor
    // number since reused.
    m_slave = m_master = -1;
}

int PtyPair::Unread() const {
    int waiting = 0;
    return m_slave >= 0 && ::ioctl(m_slave, FIONREAD, &waiting) == 0 ? waiting : 0;
}

void PtyPair::Write(const QByteArray& bytes) {
    qsizetype done = 0;
    while (m_master >= 0 && done < bytes.size()) {
        const ssize_t n =
            ::write(m_master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return;
        if (n > 0)
            done += n;
    }
}

QByteArray PtyPair::Read(int count, int timeoutMs, Events events) {
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    while (m_master >= 0 && got.size() < count && clock.elapsed() < timeoutMs) {
        if (events == Events::Run)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pollfd fd{m_master, POLLIN, 0};
        // The 5 ms poll keeps read from blocking, so the timeout is checked between tries. One
        // read may take more than count bytes.
        if (::poll(&fd, 1, 5) <= 0 || !(fd.revents & POLLIN))
            continue;
        char buffer[4096];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, n);
    }
    return got;
}
