// The reading thread on its own: every datagram with its sender and the address it was sent to,
// and the destination a "port unreachable" named.
#include "platform/UdpReceiver.h"
#include "platform/UdpSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

using varno::platform::UdpReceiver;

constexpr std::uint32_t kLoopback = 0x7F000001;

struct Seen {
    std::string bytes;
    std::uint32_t sender = 0;
    std::uint16_t senderPort = 0;
    std::uint32_t destination = 0;
};

TEST(UdpReceiver, HandsOnEachDatagramWithItsSenderAndDestination) {
    // Bound to every address, the socket itself does not tell where a datagram was sent; that has
    // to come from destinationInfo. Port 0 lets the system choose, and bound.port holds its
    // choice.
    const auto bound = varno::platform::BindUdp(0, 0, {.destinationInfo = true});
    const auto peer = varno::platform::BindUdp(kLoopback, 0, {});
    ASSERT_NE(bound.socket, varno::platform::kNoWaitable) << bound.reason;
    ASSERT_NE(peer.socket, varno::platform::kNoWaitable) << peer.reason;
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<Seen> seen;
    {
        UdpReceiver receiver(bound.socket, [&](const UdpReceiver::Datagram& datagram) {
            const std::lock_guard locker(lock);
            seen.push_back({std::string(datagram.data, datagram.size), datagram.sender, datagram.senderPort,
                            datagram.destination});
            arrived.notify_all();
        });
        for (const std::string text : {"one", "two", "three"})
            ASSERT_TRUE(
                varno::platform::SendUdp(peer.socket, text.data(), text.size(), kLoopback, bound.port));
        // Declared after the receiver, so it is released first. A callback still waiting for the
        // lock can then finish while the receiver is being destroyed.
        std::unique_lock locker(lock);
        // The predicate also covers datagrams that arrived before the wait began. The 20 seconds
        // only bound a failure.
        ASSERT_TRUE(arrived.wait_for(locker, std::chrono::seconds(20), [&] { return seen.size() == 3; }));
    }
    const std::vector<std::string> texts{seen[0].bytes, seen[1].bytes, seen[2].bytes};
    EXPECT_EQ(texts, (std::vector<std::string>{"one", "two", "three"}));
    for (const Seen& s : seen) {
        EXPECT_EQ(s.sender, kLoopback);
        EXPECT_EQ(s.senderPort, peer.port);
        EXPECT_EQ(s.destination, kLoopback);
    }
    varno::platform::CloseSocket(peer.socket);
    varno::platform::CloseSocket(bound.socket);
}

// A port freed just before: nothing listens on it, so the system answers "port unreachable".
TEST(UdpReceiver, NamesTheDestinationNothingListensOn) {
    const auto gone = varno::platform::BindUdp(kLoopback, 0, {});
    ASSERT_NE(gone.socket, varno::platform::kNoWaitable) << gone.reason;
    varno::platform::CloseSocket(gone.socket);
    const auto bound = varno::platform::BindUdp(0, 0, {.reportUnreachable = true});
    ASSERT_NE(bound.socket, varno::platform::kNoWaitable) << bound.reason;
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<std::pair<std::uint32_t, std::uint16_t>> refused;
    {
        UdpReceiver receiver(
            bound.socket, [](const UdpReceiver::Datagram&) {},
            [&](std::uint32_t address, std::uint16_t port) {
                const std::lock_guard locker(lock);
                refused.emplace_back(address, port);
                arrived.notify_all();
            });
        const std::string text = "anyone?";
        // Sent from the watched socket itself, because the system reports an unreachable port to
        // the socket that sent the datagram.
        ASSERT_TRUE(varno::platform::SendUdp(bound.socket, text.data(), text.size(), kLoopback, gone.port));
        std::unique_lock locker(lock);
        ASSERT_TRUE(arrived.wait_for(locker, std::chrono::seconds(20), [&] { return !refused.empty(); }));
        EXPECT_EQ(refused.front(), std::make_pair(kLoopback, gone.port));
    }
    varno::platform::CloseSocket(bound.socket);
}

} // namespace
