#pragma once
// Today's day's file in the current folder as a pipe whose reader stops for a while now and
// then, as a network share or a USB stick does: a write into it waits meanwhile. Made before
// the console and let go after it.
#include "session/transcript/DailyLog.h"

#include <QByteArray>
#include <QDate>
#include <QDir>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bench {

class StallingDisk {
public:
    StallingDisk(int stallMs, int periodMs) {
        QDir().mkpath(QStringLiteral("log"));
        m_path = QDir(QStringLiteral("log"))
                     .filePath(varno::DailyLog::FileName(QDate::currentDate()))
                     .toLocal8Bit();
        ::mkfifo(m_path.constData(), 0600);
        m_reader = std::thread([this, stallMs, periodMs] { Read(stallMs, periodMs); });
    }
    ~StallingDisk() {
        m_stop = true;
        // A reader waiting for a writer to open the pipe is let go by one that does.
        const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        m_reader.join();
    }
    StallingDisk(const StallingDisk&) = delete;
    StallingDisk& operator=(const StallingDisk&) = delete;

private:
    void Read(int stallMs, int periodMs) {
        using Clock = std::chrono::steady_clock;
        Clock::time_point nextStall = Clock::now() + std::chrono::milliseconds(periodMs);
        char buffer[65536];
        while (!m_stop) {
            const int fd = ::open(m_path.constData(), O_RDONLY); // a write is starting
            if (fd < 0)
                return;
            if (Clock::now() >= nextStall) {
                std::this_thread::sleep_for(std::chrono::milliseconds(stallMs));
                nextStall = Clock::now() + std::chrono::milliseconds(periodMs);
            }
            while (::read(fd, buffer, sizeof buffer) > 0) {
            }
            ::close(fd);
        }
    }

    QByteArray m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_reader;
};

} // namespace bench
