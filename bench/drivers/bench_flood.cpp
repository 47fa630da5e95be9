// Floods the window beyond what it can take: single-frame datagrams as fast as a local
// sender goes, one datagram of every size 0..65 507, and a 10 MB serial burst. Reports the
// longest event-loop pause (a 10 ms timer), its p99, peak resident memory, and the drops
// the console reported against the kernel's own counter for the socket.
#include "session/link/UdpLink.h"
#include "session/transcript/CodePage.h"
#include "support/ConsoleHarness.h"
#include "support/UplinkFrame.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <atomic>
#include <fcntl.h>
#include <netinet/in.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// Sum of N over the "丢弃 N 个数据报（接收过快）" lines of the day's files (unit "字节" for
// the serial line).
long long ReportedDrops(MainWindow& console, const QString& unit = QStringLiteral("个数据报")) {
    // Saves first, so that drop lines still waiting to be written are in the files when they are
    // read.
    console.SaveDisplayLog();
    long long total = 0;
    // The unit fills %1, so datagram and byte reports are summed apart: "丢弃 120 个数据报（接收过快）" adds
    // 120 with the default unit and nothing with "字节".
    const QRegularExpression dropLine(QStringLiteral("^丢弃 (\\d+) %1（接收过快）").arg(unit));
    // A line at a time: a 20 s flood leaves a day's file of over a gigabyte, which read and
    // decoded whole came back without a single drop line.
    const QByteArray lead = varno::ToLegacyCodePage(QStringLiteral("丢弃 "));
    const QDir log(QStringLiteral("log"));
    for (const QString& name : log.entryList({QStringLiteral("data*.txt")}, QDir::Files)) {
        QFile file(log.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        while (!file.atEnd()) {
            // The prefix is compared in the file's own encoding, so only candidate lines are
            // decoded and matched, not the whole log.
            const QByteArray line = file.readLine();
            if (!line.startsWith(lead))
                continue;
            const QRegularExpressionMatch match = dropLine.match(varno::FromLegacyCodePage(line));
            if (match.hasMatch())
                total += match.captured(1).toLongLong();
        }
    }
    return total;
}

// A 10 ms timer's lateness and resident memory, sampled on each tick.
struct Watch {
    // Both timers run on the event loop being measured, so a blocked loop delays the memory
    // samples as well. Memory is read every 100 ms, and a shorter peak can go unseen.
    bench::LatencyProbe probe;
    QTimer memory;
    double peakMiB = 0;
    Watch() {
        QObject::connect(&memory, &QTimer::timeout,
                         [this] { peakMiB = std::max(peakMiB, bench::ResidentMiB()); });
        memory.start(100);
        probe.Start();
    }
    void Print(const char* during) {
        // Stops the probe before its figures are read. Callers print after Settle, so the lateness
        // covers the catching up after the last datagram too.
        probe.Stop();
        const auto& late = probe.lateness();
        std::printf("  %s: longest gap %.0f ms, p99 lateness %.1f ms (target: no gap over 250 ms) %s; peak "
                    "resident %.0f MiB (target < 300) %s\n",
                    during, probe.LongestGapMs(), bench::Percentile(late, 0.99),
                    bench::Verdict(probe.LongestGapMs() < 250), peakMiB, bench::Verdict(peakMiB < 300));
        probe.PrintResponsiveness(during);
    }
};

// Runs the loop until the receive counter has not moved for a second.
void Settle(MainWindow& console) {
    bench::WaitUntilCounterStill(console, 10);
    bench::Pump(1200); // the last drop report
}

// Opens the socket and hands send a function that sends one datagram to the port. The flag done
// goes up before the caller has stored the returned count, so the caller must join the thread
// before it reads that count.
template <typename Send> long long SendFrom(quint16 port, Send&& send, std::atomic<bool>& done) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // True only when the whole datagram was accepted, so adding the result to a count adds 1 or 0.
    const long long sent = send([&](const QByteArray& datagram) {
        return ::sendto(fd, datagram.constData(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to),
                        sizeof to) == datagram.size();
    });
    ::close(fd);
    done = true;
    return sent;
}

// One UDP run with a console of its own: a flood of one repeated frame for the given seconds, or,
// with sweep, one datagram of each size, where seconds is not used.
void UdpRun(const char* name, double seconds, bool sweep) {
    // Declared before the console and so destroyed after it.
    bench::ScratchFolder folder;
    MainWindow console(Engine::Threading::Own);
    const quint16 port = bench::ConnectUdp(console);
    Watch watch;
    std::atomic<bool> done{false};
    long long sent = 0;
    long long sentBytes = 0;
    std::thread sender([&] {
        sent = SendFrom(
            port,
            [&](auto sendOne) {
                long long count = 0;
                if (sweep) {
                    // 65 507 is the largest UDP payload over IPv4: 65 535 less 20 bytes of IP
                    // header and 8 of UDP header.
                    for (int size = 1; size <= 65507; ++size) {
                        // One copy more than fits is made and the excess cut off: size 33 takes 2
                        // copies, 64 bytes, and keeps 33, so a datagram may end in the middle of a
                        // frame.
                        QByteArray datagram = UplinkFrame(1).repeated(size / 32 + 1).left(size);
                        count += sendOne(datagram);
                        sentBytes += size;
                    }
                    return count;
                }
                const QByteArray frame = UplinkFrame(2);
                QElapsedTimer clock;
                clock.start();
                while (clock.elapsed() < seconds * 1000)
                    count += sendOne(frame);
                sentBytes = count * 32;
                return count;
            },
            done);
    });
    // The loop runs while the sender works, since the watch's timers tick only then. The join
    // after it is short but needed before sent and sentBytes are read.
    bench::PumpUntil([&] { return done.load(); });
    sender.join();
    Settle(console);
    watch.Print(name);
    // Prints -1 when the kernel's counter could not be had, which keeps that apart from a true 0.
    const long long kernel = UdpLink::KernelDrops(port).value_or(-1);
    const long long reported = ReportedDrops(console);
    const long long counter = bench::ReceiveCounter(console);
    std::printf(
        "  sent %lld datagrams (%lld bytes); receive counter %lld bytes; kernel dropped %lld; console "
        "reported %lld dropped\n",
        sent, sentBytes, counter, kernel, reported);
    // The balance holds only for datagrams of equal size: a counter of 320 000 bytes is 10 000
    // datagrams, and with 500 reported as dropped, 10 500 must have been sent. Sizes in a sweep
    // differ, so it gets no such check.
    if (!sweep)
        std::printf("  received + reported = %lld of %lld sent %s\n", counter / 32 + reported, sent,
                    bench::Verdict(counter / 32 + reported == sent));
    std::fflush(stdout);
}

// Sends the burst through a pseudo-terminal: the console opens the slave end by its name, as it
// would a serial port, and a thread writes to the master end. If no pair can be opened, the run
// ends without figures.
void SerialRun(long long bytes) {
    bench::ScratchFolder folder;
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
        return;
    termios raw{};
    // Raw mode on both ends, because the terminal layer would otherwise change binary frames: it
    // may turn a 0D byte into 0A, take 03 as an interrupt, or echo the input.
    for (int fd : {master, slave}) {
        tcgetattr(fd, &raw);
        cfmakeraw(&raw);
        tcsetattr(fd, TCSANOW, &raw);
    }
    MainWindow console(Engine::Threading::Own);
    console.show();
    bench::Pump(200);
    // The device name must be in the box before the button is clicked.
    qobject_cast<QComboBox*>(console.control(1050))->setEditText(QString::fromLocal8Bit(name));
    qobject_cast<QAbstractButton*>(console.control(1166))->click();
    bench::Pump(200);
    QByteArray burst;
    // Built before the watch starts, so the work is not taken for a pause. Only whole frames are
    // added, so the size is rounded up: 100 bytes asked for gives 4 frames, 128 bytes, which is
    // why the report prints the burst's real size.
    for (int i = 0; burst.size() < bytes; ++i)
        burst += UplinkFrame(quint8(i % 100));
    Watch watch;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // A write may take only part of the rest, so the position moves by what was accepted;
        // after a failure the same position is tried again.
        for (qsizetype at = 0; at < burst.size();) {
            const ssize_t n = ::write(master, burst.constData() + at, static_cast<size_t>(burst.size() - at));
            if (n > 0)
                at += n;
        }
        done = true;
    });
    bench::PumpUntil([&] { return done.load(); });
    writer.join();
    Settle(console);
    watch.Print("serial burst");
    const long long counter = bench::ReceiveCounter(console);
    // The serial line's drops are reported in bytes, so they can be added to the receive counter
    // directly, without the division by 32 that datagrams need.
    const long long reported = ReportedDrops(console, QStringLiteral("字节"));
    std::printf("  wrote %lld bytes; receive counter %lld; reported %lld bytes dropped; counter + dropped "
                "= %lld\n",
                static_cast<long long>(burst.size()), counter, reported, counter + reported);
    std::fflush(stdout);
    ::close(slave);
    ::close(master);
}

} // namespace

int main(int argc, char* argv[]) {
    bench::UseOffscreenPlatform();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("varno-bench"));
    const double seconds = bench::Option(argc, argv, "--seconds", 20);
    const double megabytes = bench::Option(argc, argv, "--serial-mb", 10);
    // --only flood|sweep|serial runs one phase, so a slow phase does not keep the next from running.
    const QStringList args = QCoreApplication::arguments();
    // Without a value after --only the phase stays empty and all three run; a name that matches
    // none runs nothing.
    const qsizetype only = args.indexOf(QStringLiteral("--only"));
    const QString phase = only >= 0 && only + 1 < args.size() ? args[only + 1] : QString();
    const auto runs = [&](const char* name) { return phase.isEmpty() || phase == QLatin1String(name); };
    if (runs("flood")) {
        std::printf("UDP flood of 32-byte single-frame datagrams, %.0f s:\n", seconds);
        UdpRun("single-frame flood", seconds, false);
    }
    if (runs("sweep")) {
        std::printf("every datagram size 1..65 507 (0 carries nothing), as fast as the sender goes:\n");
        UdpRun("size sweep", 0, true);
    }
    if (runs("serial")) {
        std::printf("serial burst of %.0f MB:\n", megabytes);
        // A megabyte here is 1 024 * 1 024 bytes, so the default of 10 asks for 10 485 760 bytes,
        // or 327 680 frames.
        SerialRun(static_cast<long long>(megabytes * 1024 * 1024));
    }
    return 0;
}
