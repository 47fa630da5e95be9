#pragma once
// What the end-to-end drivers share: an offscreen application in a scratch folder,
// resident memory, the GUI thread's timer lateness, and what the display showed.
#include "app/MainWindow.h"
#include "support/ResidentMemory.h"
#include "widgets/DisplayLog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

// Offscreen unless a platform was asked for; call before the QApplication exists.
inline void UseOffscreenPlatform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The console saves its display into ./log: keep that out of the caller's folder.
class ScratchFolder {
public:
    ScratchFolder() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~ScratchFolder() { QDir::setCurrent(m_previous); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// "--name value" from the command line, or the fallback.
inline double Option(int argc, char* argv[], const char* name, double fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return std::atof(argv[i + 1]);
    }
    return fallback;
}

using ::ResidentMiB;

// Value at fraction q (0..1) of the sorted samples.
inline double Percentile(std::vector<double> samples, double q) {
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[index];
}

// A 10 ms timer on the GUI thread; each tick records how late it came.
class LatencyProbe {
public:
    LatencyProbe() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kPeriodMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    }
    void Start() {
        m_lateness.clear();
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    void Stop() { m_timer.stop(); }
    const std::vector<double>& lateness() const { return m_lateness; }
    // The longest time between two ticks: how long the event loop was held at most.
    double LongestGapMs() const { return Percentile(m_lateness, 1.0) + kPeriodMs; }
    void Print(const char* during) const {
        std::printf("  GUI latency during %s: 10 ms timer late by p50 %.1f ms, p99 %.1f ms, max %.1f ms "
                    "(%zu ticks; target p99 < 50 ms) %s\n",
                    during, Percentile(m_lateness, 0.5), Percentile(m_lateness, 0.99),
                    Percentile(m_lateness, 1.0), m_lateness.size(),
                    Percentile(m_lateness, 0.99) < 50 ? "MET" : "MISSED");
        PrintResponsiveness(during);
    }
    // Against what a window that never stutters needs: no pause over 50 ms, and the timer
    // within one 60 Hz frame (16 ms) 99 times in 100.
    void PrintResponsiveness(const char* during) const {
        const double p99 = Percentile(m_lateness, 0.99);
        std::printf("  responsiveness during %s: longest gap %.0f ms (target < %d ms) %s, p99 lateness "
                    "%.1f ms (target < %d ms) %s\n",
                    during, LongestGapMs(), kGapTargetMs, LongestGapMs() < kGapTargetMs ? "MET" : "MISSED",
                    p99, kP99TargetMs, p99 < kP99TargetMs ? "MET" : "MISSED");
    }

    static constexpr int kPeriodMs = 10;
    static constexpr int kGapTargetMs = 50;
    static constexpr int kP99TargetMs = 16;

private:
    void Tick() {
        const double now = static_cast<double>(m_clock.nsecsElapsed()) / 1e6;
        m_lateness.push_back(std::max(0.0, now - m_last - kPeriodMs));
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    std::vector<double> m_lateness;
};

// Runs the event loop for `ms` milliseconds. It sleeps while nothing is due:
// processEvents(flags, maxtime) returns at once when no event waits, so a loop around it
// keeps a core spinning, which a 2-core machine takes from the threads being measured.
inline void Pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done()` holds, looking every 5 ms.
template <typename Done> void PumpUntil(Done&& done) {
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    look.start(5);
    if (!done())
        loop.exec();
}

// What the display showed over the run, as the day's files in ./log hold it after a last save.
struct ShownLines {
    long long decoded = 0; // time stamp lines, one per decoded frame
    long long hex = 0;     // hex echo lines of exactly one 32-byte block
    long long hexBytes = 0;
};

inline void CountLines(const QByteArray& text, ShownLines& shown) {
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
        if (line.startsWith("T="))
            ++shown.decoded;
        const bool hexLine = line.size() >= 3 && line.size() % 3 == 0 && line[2] == ' ' &&
                             std::all_of(line.begin(), line.end(), [](char c) {
                                 return c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
                             });
        if (!hexLine)
            continue;
        shown.hexBytes += line.size() / 3;
        if (line.size() == 96)
            ++shown.hex;
    }
}

inline ShownLines CountShown(MainWindow& console) {
    console.SaveDisplayLog();
    ShownLines shown;
    const QDir log(QStringLiteral("log"));
    for (const QString& name : log.entryList({QStringLiteral("data*.txt")}, QDir::Files)) {
        QFile file(log.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            CountLines(file.readAll(), shown);
    }
    return shown;
}

// Shows the console, connects its UDP link on a free local port towards 127.0.0.1:remotePort
// and returns the local port.
inline quint16 ConnectUdp(MainWindow& console, quint16 remotePort = 9) {
    console.show();
    Pump(200);
    QUdpSocket probe;
    probe.bind(QHostAddress::AnyIPv4, 0);
    const quint16 port = probe.localPort();
    probe.close();
    qobject_cast<QLineEdit*>(console.control(1008))->setText(QString::number(port));
    qobject_cast<QLineEdit*>(console.control(1009))->setText(QStringLiteral("127.0.0.1"));
    qobject_cast<QLineEdit*>(console.control(1010))->setText(QString::number(remotePort));
    qobject_cast<QAbstractButton*>(console.control(1005))->click();
    Pump(100);
    return port;
}

// The receive counter as the window shows it.
inline long long ReceiveCounter(MainWindow& console) {
    return qobject_cast<QLabel*>(console.control(1016))->text().toLongLong();
}

// Runs the loop until the receive counter has not moved for `quietRounds` x 100 ms; returns it.
inline long long WaitUntilCounterStill(MainWindow& console, int quietRounds) {
    long long counter = -1;
    for (int quiet = 0; quiet < quietRounds;) {
        Pump(100);
        const long long now = ReceiveCounter(console);
        quiet = now == counter ? quiet + 1 : 0;
        counter = now;
    }
    return counter;
}

inline const char* Verdict(bool met) {
    return met ? "MET" : "MISSED";
}

} // namespace bench
