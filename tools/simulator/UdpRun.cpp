/*
 * Runs the simulator over one UDP socket until a stop signal arrives or waiting fails. Each turn
 * of the loop waits for a datagram, a signal or the time the Simulator next has something due,
 * hands a datagram to OnDatagram, then sends the due frames. UdpPeer keeps the addresses: answers
 * go to the last sender, unprompted frames to the chosen console.
 */
#include "ReportSignal.h"
#include "Runs.h"
#include "SimLog.h"

#include "platform/UdpSocket.h"

#include <cstdio>
#include <optional>
#include <string>

namespace varno::sim {

namespace {

// IPv4 in host order.
struct Peer {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
};

std::string PeerText(const Peer& peer) {
    return platform::FormatIPv4(peer.address) + ":" + std::to_string(peer.port);
}

Peer MakeAddress(const std::string& ip, std::uint16_t port) {
    return Peer{platform::ParseIPv4(ip).value_or(0), port};
}

class UdpPeer {
public:
    UdpPeer(const SimOptions& options, Simulator& simulator, platform::Waitable socket)
        : m_simulator(simulator), m_socket(socket) {
        if (options.consoleAddress)
            m_fixedConsole = MakeAddress(*options.consoleAddress, *options.consolePort);
    }

    void Receive(std::uint64_t now) {
        // Larger than any UDP payload over IPv4, so a datagram is not cut.
        std::uint8_t buffer[65536];
        const std::optional<platform::Received> received =
            platform::ReceiveUdp(m_socket, buffer, sizeof buffer);
        if (!received)
            return;
        const Peer from{received->sender, received->senderPort};
        // Recorded before Send, which looks up the destination of answers here. An address
        // announced in the datagram is likewise adopted first, so unprompted frames among the
        // replies use the new target.
        m_lastSender = from;
        std::optional<ConsoleAddress> announced;
        const auto replies =
            m_simulator.OnDatagram(ByteView(buffer, received->size), PeerText(from), now, announced);
        if (announced)
            Adopt(*announced);
        Send(replies);
    }

    void SendDue(std::uint64_t now) {
        // Without a sender there is nobody to answer, so due answers are not even fetched.
        if (m_lastSender)
            Send(m_simulator.DueAnswers(now));
        if (UnpromptedActive())
            Send(m_simulator.DueUnprompted(now));
    }

    bool UnpromptedActive() const { return UnpromptedTarget().has_value(); }

private:
    // An address from --console wins over one announced by a datagram, and that over the last
    // sender. Empty means that no unprompted traffic is fetched yet.
    std::optional<Peer> UnpromptedTarget() const {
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
            const std::optional<Peer> to = frame.route == Route::Answer ? m_lastSender : UnpromptedTarget();
            if (!to)
                continue; // only answers to a sender and traffic to a console are ever queued
            const std::string peer = PeerText(*to);
            if (frame.dropped) {
                LogTraffic("x>", peer, frame.bytes, frame.note);
                continue;
            }
            // One frame per datagram: the console decodes only the first 32 bytes of each.
            const bool sent =
                platform::SendUdp(m_socket, frame.bytes.data(), frame.bytes.size(), to->address, to->port);
            LogTraffic(sent ? "->" : "!>", peer, frame.bytes, sent ? frame.note : frame.note + " (not sent)");
        }
    }

    Simulator& m_simulator;
    platform::Waitable m_socket;
    std::optional<Peer> m_fixedConsole;
    std::optional<Peer> m_announced;
    std::optional<Peer> m_lastSender;
};

} // namespace

int RunUdp(const SimOptions& options, Simulator& simulator, SignalFds signalFds) {
    const Peer listen = MakeAddress(options.listenAddress, options.port);
    const platform::BoundSocket bound = platform::BindUdp(listen.address, listen.port, {});
    if (bound.socket == platform::kNoWaitable) {
        std::fprintf(stderr, "cannot listen on %s:%u: %s\n", options.listenAddress.c_str(), options.port,
                     bound.reason.c_str());
        return 1;
    }
    // Shows the bound port, as options.port may be 0.
    LogNote("listening on UDP " + PeerText(Peer{listen.address, bound.port}));
    UdpPeer peer(options, simulator, bound.socket);
    while (true) {
        // UnpromptedActive gates both this timeout and SendDue; if they disagreed, the loop could
        // wake for frames that nobody fetches.
        const int timeout = simulator.PollTimeout(NowMs(), peer.UnpromptedActive());
        const int ready = platform::WaitReadable(
            {signalFds.stop.waitable(), bound.socket, signalFds.report.waitable()}, timeout);
        // Bits follow the order of the list: 1 is stop, 2 the socket, 4 the report. Stop is tested
        // first, so frames still delayed are left unsent.
        if (ready < 0 || (ready & 1))
            break;
        if (ready & 4)
            ReportFaultCounts(signalFds.report, simulator.faultCounts());
        // Read again because the wait may have lasted long: with the older time, the frames it
        // waited for would not be due yet.
        const std::uint64_t now = NowMs();
        if (ready & 2)
            peer.Receive(now);
        peer.SendDue(now);
    }
    platform::CloseSocket(bound.socket);
    return 0;
}

} // namespace varno::sim
