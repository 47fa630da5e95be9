// The control API under load: a press's round trip (request written, frame on the wire at a
// UDP peer, answer read) over many presses, then the lines notifications of a subscriber that
// reads while mixed frames come at 2 880 frames/s, then during a flood from one sender thread.
// The client runs on a thread of its own with a plain socket, as a test script would.
#include "app/ApiSwitch.h"
#include "support/ConsoleHarness.h"
#include "support/UplinkMix.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The double-based duration keeps fractions, so 1 500 microseconds gives 1.5 and not 1.
double MsSince(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// A blocking client of the API on a plain socket.
class Client {
public:
    explicit Client(const QString& path) : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = path.toLocal8Bit();
        // The extra byte copies the terminating NUL, so the path and its NUL together have to fit
        // in sun_path (108 bytes on Linux).
        std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()) + 1);
        ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ~Client() { ::close(m_fd); }
    void Send(const QString& method, const QJsonObject& params) {
        // Ids count up from 1 on each connection. Send touches only the socket and m_id, while
        // Next touches only the socket and m_buffer, which is why one thread can send while
        // another is blocked in Next.
        const QJsonObject request{{"jsonrpc", "2.0"}, {"id", ++m_id}, {"method", method}, {"params", params}};
        const QByteArray line = QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';
        ::write(m_fd, line.constData(), static_cast<std::size_t>(line.size()));
    }
    // The next message; an empty object when the console closed.
    QJsonObject Next() {
        // Messages are split at newlines, not at reads: one read may bring several messages or
        // part of one. After a read of "A\nB" the first call returns A, and B stays in m_buffer
        // until its own newline has come.
        for (;;) {
            const qsizetype end = m_buffer.indexOf('\n');
            if (end >= 0) {
                const QByteArray line = m_buffer.left(end);
                m_buffer.remove(0, end + 1);
                // A line that is not a JSON object also gives an empty object, which callers take
                // for the end of the stream.
                return QJsonDocument::fromJson(line).object();
            }
            char chunk[65536];
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n <= 0)
                return {};
            m_buffer.append(chunk, n);
        }
    }
    // Skips and drops notifications until a message with an id comes. The id is not compared with
    // the request's, so a client may have only one request open at a time.
    QJsonObject Answer() {
        for (QJsonObject message = Next(); !message.isEmpty(); message = Next())
            if (message.contains("id"))
                return message;
        return {};
    }

private:
    int m_fd;
    int m_id = 0;
    QByteArray m_buffer;
};

// The gateway's side: a UDP socket that stamps when each datagram came.
class Peer {
public:
    // The zeroed sin_port lets the kernel pick a free port, and getsockname then reads it back for
    // port(). The thread starts last, when the socket is bound and every member is initialised.
    Peer() : m_fd(::socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            char datagram[2048];
            while (!m_stop) {
                if (::recv(m_fd, datagram, sizeof datagram, 0) > 0) {
                    // The stamp is stored before the count goes up, so whoever sees a new count
                    // also finds a stamp at least as recent in last(). The press loop in main
                    // relies on this order.
                    m_last = Clock::now().time_since_epoch().count();
                    ++m_count;
                }
            }
        });
    }
    ~Peer() {
        // The flag has to be up before the shutdown wakes the thread from recv, or the loop would
        // go round again. The descriptor is closed only after the join, when nothing reads from it
        // any more.
        m_stop = true;
        ::shutdown(m_fd, SHUT_RDWR);
        m_thread.join();
        ::close(m_fd);
    }
    quint16 port() const { return m_port; }
    long long count() const { return m_count; }
    Clock::time_point last() const { return Clock::time_point(Clock::duration(m_last.load())); }

private:
    int m_fd;
    quint16 m_port = 0;
    std::atomic<bool> m_stop = false;
    std::atomic<long long> m_count = 0;
    // The clock's raw tick count, since it fits a plain integer atomic; last() turns it back into
    // a time point.
    std::atomic<Clock::rep> m_last = 0;
    std::thread m_thread;
};

// Mixed single-frame datagrams to the console at RATE a second (0: as fast as loopback takes
// them) for SECONDS; the number sent.
long long SendFrames(quint16 port, double rate, double seconds) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const Clock::time_point start = Clock::now();
    long long sent = 0;
    while (MsSince(start, Clock::now()) < seconds * 1000) {
        if (rate > 0) {
            // Each frame is due at a time counted from the start, not from the frame before, so a
            // late wake-up does not add up: at 2 880 frames/s frame 1 440 is due at 0.5 s however
            // late the earlier ones went. When behind, sleep_until returns at once and the sender
            // catches up.
            const auto due = start + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(static_cast<double>(sent) / rate));
            std::this_thread::sleep_until(due);
        }
        // The frame is chosen by the number sent so far, so a failed sendto is tried again with
        // the same frame and is not counted.
        const auto frame = bench::MixedFrame(static_cast<std::size_t>(sent));
        if (::sendto(fd, frame.data(), frame.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) > 0)
            ++sent;
    }
    ::close(fd);
    return sent;
}

// Totals of one subscriber's run: lines counts every kind, decoded is the part of them whose kind
// is "decoded", and missed sums what the notifications themselves report.
struct LineCount {
    long long lines = 0;
    long long decoded = 0;
    long long missed = 0;
};

// Reads notifications until the console has been quiet for a second (its answer to a last
// request marks the end).
LineCount ReadLines(Client& client, const std::atomic<bool>& sending) {
    LineCount count;
    for (;;) {
        const QJsonObject message = client.Next();
        // Any message with an id ends the count. The subscribe answer must therefore have been
        // read before this is called, or the run would end at once with zeros.
        if (message.isEmpty() || message.contains("id"))
            return count;
        const QJsonObject params = message.value("params").toObject();
        // A notification without a "missed" field adds 0.
        count.missed += params.value("missed").toInteger();
        for (const QJsonValue& line : params.value("lines").toArray()) {
            ++count.lines;
            if (line.toObject().value("kind") == QLatin1String("decoded"))
                ++count.decoded;
        }
        (void)sending;
    }
}

} // namespace

// The main thread only runs the event loop, while the script thread plays the test client from
// start to end; the console could not answer the blocking client if both shared one thread.
int main(int argc, char* argv[]) {
    bench::UseOffscreenPlatform();
    QApplication app(argc, argv);
    const bench::ScratchFolder scratch;
    const int presses = static_cast<int>(bench::Option(argc, argv, "--presses", 100));
    const double seconds = bench::Option(argc, argv, "--seconds", 10);
    const double floodSeconds = bench::Option(argc, argv, "--flood-seconds", 12);
    MainWindow console(Engine::Threading::Own);
    console.show();
    const QString path = QDir::current().absoluteFilePath("api.sock");
    console.api().SetPath(path);
    QString error;
    if (!console.api().Start(&error)) {
        std::fprintf(stderr, "bench_api: %s\n", qPrintable(error));
        return 1;
    }
    Peer peer;
    QUdpSocket probe;
    // Port 0 makes the kernel choose a free port. It is read and then released, so that the
    // console can bind the same number when link.connectUdp names it; SendFrames later sends to it
    // too.
    probe.bind(QHostAddress::AnyIPv4, 0);
    const quint16 consolePort = probe.localPort();
    probe.close();

    std::atomic<bool> finished = false;
    std::thread script([&] {
        Client client(path);
        client.Send(
            "link.connectUdp",
            {{"localPort", consolePort}, {"remoteAddress", "127.0.0.1"}, {"remotePort", peer.port()}});
        // Waits until the connect request is answered, so the first press does not overtake it.
        client.Answer();
        std::vector<double> toWire, roundTrip;
        for (int i = 0; i < presses; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200)); // past the gate's spacing
            // The count is taken before the press goes out; taken after it, a fast frame could
            // already be included and the wait below would not see it come.
            const long long before = peer.count();
            const Clock::time_point start = Clock::now();
            client.Send("press", {{"page", "terminal1"}, {"button", "单终端快捷令"}});
            const QJsonObject answer = client.Answer();
            const Clock::time_point answered = Clock::now();
            // The answer and the frame come by separate sockets in either order, so the answer's
            // time is taken first and the frame is then waited for. Yielding instead of sleeping
            // is enough, as the time used is the peer's own stamp.
            while (peer.count() == before)
                std::this_thread::yield();
            // A refused press goes into neither list, so the percentiles and the first number
            // printed cover successful presses only.
            if (!answer.contains("result"))
                continue;
            toWire.push_back(MsSince(start, peer.last()));
            roundTrip.push_back(MsSince(start, answered));
        }
        std::printf("press: %zu of %d answered; request to frame on the wire p50 %.2f ms p99 %.2f ms; "
                    "request to answer p50 %.2f ms p99 %.2f ms\n",
                    toWire.size(), presses, bench::Percentile(toWire, 0.5), bench::Percentile(toWire, 0.99),
                    bench::Percentile(roundTrip, 0.5), bench::Percentile(roundTrip, 0.99));

        for (const auto& [name, rate, span] :
             {std::tuple{"2880 frames/s", 2880.0, seconds}, std::tuple{"flood", 0.0, floodSeconds}}) {
            // Each run has a fresh connection, so its buffer and notifications start empty. The
            // subscription is answered before the sender starts.
            Client reader(path);
            reader.Send("lines.subscribe", {});
            reader.Answer();
            std::atomic<bool> sending = true;
            long long sent = 0;
            // Sending has a thread of its own because ReadLines must drain the socket meanwhile.
            // The variable sent is read only after the join.
            std::thread sender([&] {
                sent = SendFrames(consolePort, rate, span);
                std::this_thread::sleep_for(std::chrono::seconds(2)); // the console catches up
                sending = false;
                Client last(path);
                last.Send("lines.unsubscribe", {});
                last.Answer();
                // The answer to this request is the message with an id that ends ReadLines.
                // Without it the reader would stay blocked in read once the notifications stop.
                reader.Send("lines.unsubscribe", {});
            });
            const LineCount count = ReadLines(reader, sending);
            sender.join();
            client.Send("stats.get", {});
            const QJsonObject stats = client.Answer().value("result").toObject();
            // The difference between two readings gives this run's frames, so the value has to
            // outlive one pass of the loop: readings of 28 800 and then 100 000 give 28 800 and 71
            // 200.
            static long long takenBefore = 0;
            const long long taken = stats.value("framesReceived").toInteger() - takenBefore;
            takenBefore = stats.value("framesReceived").toInteger();
            std::printf(
                "lines, %s for %.0f s: %lld frames sent, %lld decoded by the console, %lld decoded lines "
                "notified (%lld lines in all), %lld missed: %s\n",
                name, span, sent, taken, count.decoded, count.lines, count.missed,
                count.missed == 0 && count.decoded >= taken ? "MET" : "MISSED");
        }
        finished = true;
    });
    // Keeps the event loop going until the script is through. Joining first would stop the loop
    // that the script's requests depend on.
    bench::PumpUntil([&] { return finished.load(); });
    script.join();
    return 0;
}
