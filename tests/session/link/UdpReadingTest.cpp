// The UDP link through the system's own calls, on Linux and on Windows alike: a burst arrives
// whole and in order, frames go out to the destination, and a taken port is refused with why.
#include "session/link/UdpLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

// Runs a UdpLink against a plain QUdpSocket on loopback that plays the gateway, in both
// directions. What the link receives is announced by signals delivered through the event loop, so
// the tests must keep that loop turning while they wait. Ports are bound as 0 and read back, which
// keeps parallel runs apart.
class UdpReadingTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[8] = "udp";
    char* argv[1] = {name};
    // QCoreApplication keeps references to argc and argv, so they are members declared before it
    // and outlive it.
    QCoreApplication app{argc, argv};
};

// Gives up silently after 20 seconds, so callers have to check the result themselves.
template <typename Done> void WaitFor(Done done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 20000)
        QCoreApplication::processEvents();
}

TEST_F(UdpReadingTest, ABurstArrivesWholeAndInOrder) {
    constexpr int kDatagrams = 500;
    QUdpSocket gateway;
    ASSERT_TRUE(gateway.bind(QHostAddress::LocalHost, 0));
    UdpLink link;
    ASSERT_TRUE(link.Bind(0)) << link.lastError().toStdString();
    link.SetDestination(QHostAddress::LocalHost, gateway.localPort());
    QStringList received;
    qint64 dropped = 0;
    QObject::connect(&link, &varno::Link::received,
                     [&](const QByteArray& unit) { received << QString::fromLatin1(unit); });
    QObject::connect(&link, &varno::Link::dropped, [&](qint64 count) { dropped += count; });
    QStringList sent;
    for (int n = 0; n < kDatagrams; ++n) {
        sent << QStringLiteral("frame %1").arg(n);
        gateway.writeDatagram(sent.last().toLatin1(), QHostAddress::LocalHost, link.localPort());
    }
    WaitFor([&] { return received.size() >= kDatagrams; });
    EXPECT_EQ(received, sent);
    EXPECT_EQ(dropped, 0);
}

TEST_F(UdpReadingTest, AFrameGoesToTheDestinationBehindThePrefix) {
    QUdpSocket gateway;
    ASSERT_TRUE(gateway.bind(QHostAddress::LocalHost, 0));
    UdpLink link;
    ASSERT_TRUE(link.Bind(0));
    link.SetDestination(QHostAddress::LocalHost, gateway.localPort());
    const varno::Bytes frame{0xED, 0x05};
    ASSERT_TRUE(link.Transmit(link.Framed(frame)));
    WaitFor([&] { return gateway.hasPendingDatagrams(); });
    QByteArray datagram(static_cast<qsizetype>(gateway.pendingDatagramSize()), '\0');
    gateway.readDatagram(datagram.data(), datagram.size());
    // Framed puts the three bytes 4E 54 55 in front, so the two-byte frame ED 05 arrives as five
    // bytes.
    EXPECT_EQ(datagram, QByteArray("\x4E\x54\x55\xED\x05"));
}

TEST_F(UdpReadingTest, ATakenPortIsRefusedWithTheReason) {
    QUdpSocket other;
    // DontShareAddress keeps the port exclusive; a shared one could let the link's bind succeed.
    ASSERT_TRUE(other.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
    UdpLink link;
    EXPECT_FALSE(link.Bind(other.localPort()));
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.lastError(), QStringLiteral("本地端口 %1：端口已被其他程序占用").arg(other.localPort()));
}

} // namespace
