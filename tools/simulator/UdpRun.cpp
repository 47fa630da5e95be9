/*
 * Runs the simulator on a UDP socket until a stop signal arrives. Each turn of the loop sleeps
 * until a datagram, a signal or the simulator's next due time, then receives at most one datagram
 * and sends what is due. UdpPeer remembers the addresses: answers go to the last sender,
 * unprompted traffic to the console that was configured, announced or last heard from. The
 * simulator marks each frame with its route, and the address is chosen from that at the moment of
 * sending.
 */
#include "ReportSignal.h"
#include "Runs.h"
#include "SimLog.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace varno::sim {

namespace {

std::string PeerText(const sockaddr_in& address) {
    char ip[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(ntohs(address.sin_port));
}

// The text must be a valid IPv4 address, because the result of inet_pton is not looked at. The
// option parser has checked the ones from the command line, and Adopt builds its own from four
// bytes.
sockaddr_in MakeAddress(const std::string& ip, std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, ip.c_str(), &address.sin_addr);
    return address;
}

class UdpPeer {
public:
    UdpPeer(const SimOptions& options, Simulator& simulator, int socket)
        : m_simulator(simulator), m_socket(socket) {
        // The option parser sets address and port together, so the port may be read without a
        // check of its own.
        if (options.consoleAddress)
            m_fixedConsole = MakeAddress(*options.consoleAddress, *options.consolePort);
    }

    void Receive(std::uint64_t now) {
        // Larger than any UDP payload over IPv4, so a datagram is never cut.
        std::uint8_t buffer[65536];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        // The socket itself is blocking. MSG_DONTWAIT keeps the loop from hanging here if poll
        // reported a datagram that is gone by the time it is read.
        const ssize_t n = ::recvfrom(m_socket, buffer, sizeof buffer, MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &length);
        if (n < 0)
            return;
        // Set before the replies are sent, since Send looks up the answer address here.
        m_lastSender = from;
        std::optional<ConsoleAddress> announced;
        const auto replies = m_simulator.OnDatagram(ByteView(buffer, static_cast<std::size_t>(n)),
                                                    PeerText(from), now, announced);
        // Adopted before sending, so unprompted frames among these replies already go to the new
        // address.
        if (announced)
            Adopt(*announced);
        Send(replies);
    }

    // Before the first datagram there is nobody to answer, so answers are not collected.
    // Unprompted traffic can start earlier, when a console was given on the command line.
    void SendDue(std::uint64_t now) {
        if (m_lastSender)
            Send(m_simulator.DueAnswers(now));
        if (UnpromptedActive())
            Send(m_simulator.DueUnprompted(now));
    }

    bool UnpromptedActive() const { return UnpromptedTarget().has_value(); }

private:
    // The command line's console wins over an announced one, and that over the last sender. With
    // the first set, an announcement is still stored and logged but does not change the target.
    std::optional<sockaddr_in> UnpromptedTarget() const {
        if (m_fixedConsole)
            return m_fixedConsole;
        if (m_announced)
            return m_announced;
        return m_lastSender;
    }

    void Adopt(const ConsoleAddress& console) {
        const std::string ip = std::to_string(console.ip[0]) + "." + std::to_string(console.ip[1]) + "." +
                               std::to_string(console.ip[2]) + "." + std::to_string(console.ip[3]);
        if (console.ip == std::array<std::uint8_t, 4>{} || console.port == 0)
            return; // "any address" names no peer; keep answering the sender
        m_announced = MakeAddress(ip, console.port);
        LogNote("unprompted traffic now goes to " + ip + ":" + std::to_string(console.port));
    }

    void Send(const std::vector<Outgoing>& frames) {
        for (const Outgoing& frame : frames) {
            // Chosen per frame and not per call: the simulator keeps both routes in one stage, so
            // DueAnswers may also return unprompted frames and the other way round.
            const std::optional<sockaddr_in> to =
                frame.route == Route::Answer ? m_lastSender : UnpromptedTarget();
            if (!to)
                continue; // only answers to a sender and traffic to a console are ever queued
            const std::string peer = PeerText(*to);
            if (frame.dropped) {
                LogTraffic("x>", peer, frame.bytes, frame.note);
                continue;
            }
            // One frame per datagram: the console decodes only the first 32 bytes of each.
            const ssize_t sent = ::sendto(m_socket, frame.bytes.data(), frame.bytes.size(), 0,
                                          reinterpret_cast<const sockaddr*>(&*to), sizeof *to);
            // A failed send is logged and the frame is given up; the following frames are still
            // tried.
            LogTraffic(sent < 0 ? "!>" : "->", peer, frame.bytes,
                       sent < 0 ? frame.note + " (not sent)" : frame.note);
        }
    }

    Simulator& m_simulator;
    int m_socket;
    std::optional<sockaddr_in> m_fixedConsole;
    std::optional<sockaddr_in> m_announced;
    std::optional<sockaddr_in> m_lastSender;
};

} // namespace

int RunUdp(const SimOptions& options, Simulator& simulator, SignalFds signalFds) {
    const int sock = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (sock < 0) {
        std::perror("socket");
        return 1;
    }
    sockaddr_in address = MakeAddress(options.listenAddress, options.port);
    if (::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::fprintf(stderr, "cannot listen on %s:%u: %s\n", options.listenAddress.c_str(), options.port,
                     std::strerror(errno));
        ::close(sock);
        return 1;
    }
    // Reads the address back, because with port 0 the system chose the port and the log line must
    // show the real one.
    socklen_t length = sizeof address;
    ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
    LogNote("listening on UDP " + PeerText(address));
    UdpPeer peer(options, simulator, sock);
    while (true) {
        // Built anew each turn, so revents start at 0. When a signal interrupts poll, none of the
        // checks below fires on old results, and the pipe's byte is seen on the next turn.
        pollfd fds[3] = {{signalFds.stop, POLLIN, 0}, {sock, POLLIN, 0}, {signalFds.report, POLLIN, 0}};
        // Unprompted due times count just while there is a target, the same condition under which
        // SendDue collects them.
        const int timeout = simulator.PollTimeout(NowMs(), peer.UnpromptedActive());
        if (::poll(fds, 3, timeout) < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN)
            break;
        if (fds[2].revents & POLLIN)
            ReportFaultCounts(signalFds.report, simulator.faultCounts());
        // Taken after the wait, so frames that fell due during the sleep are sent in this turn.
        const std::uint64_t now = NowMs();
        if (fds[1].revents & POLLIN)
            peer.Receive(now);
        // Runs after every wake-up, also when no datagram came, because the timeout is what brings
        // delayed and unprompted frames out.
        peer.SendDue(now);
    }
    ::close(sock);
    return 0;
}

} // namespace varno::sim
