// The UDP link's own reading: the socket is emptied whatever the queue's thread is doing.
#include "session/link/UdpLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

// What waits in the system's buffer of the socket bound to port (/proc/net/udp).
std::optional<qint64> KernelQueueBytes(quint16 port) {
    QFile table(QStringLiteral("/proc/net/udp"));
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QByteArray wanted = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    table.readLine();
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        if (fields.size() > 4 && fields[1].endsWith(wanted))
            return fields[4].split(':').value(1).toLongLong(nullptr, 16);
    }
    return std::nullopt;
}

quint16 FreePort() {
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

class UdpLinkTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[8] = "udp";
    char* argv[1] = {name};
    QCoreApplication app{argc, argv};
};

// Waits without the event loop until the link's thread has taken what waits for it.
bool KernelQueueEmptied(quint16 port) {
    QElapsedTimer clock;
    clock.start();
    std::optional<qint64> waiting = KernelQueueBytes(port);
    while (waiting && *waiting > 0 && clock.elapsed() < 20000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        waiting = KernelQueueBytes(port);
    }
    return waiting && *waiting == 0;
}

// Before, datagrams waited in the system until the event loop came round, and a busy
// window thread let the system's buffer overflow.
TEST_F(UdpLinkTest, TheSocketIsEmptiedWhileTheQueuesThreadIsBusy) {
    constexpr int kDatagrams = 200; // well within the smallest buffer the system grants
    UdpLink link;
    link.SetDestination(QHostAddress::LocalHost, 9);
    const quint16 port = FreePort();
    ASSERT_TRUE(link.Bind(port)) << link.lastError().toStdString();
    QStringList received;
    QObject::connect(&link, &varno::Link::received,
                     [&](const QByteArray& unit) { received << QString::fromLatin1(unit); });
    QUdpSocket gateway;
    ASSERT_TRUE(gateway.bind(QHostAddress::LocalHost, 0));
    QStringList sent;
    for (int n = 0; n < kDatagrams; ++n) {
        sent << QStringLiteral("frame %1").arg(n);
        gateway.writeDatagram(sent.last().toLatin1(), QHostAddress::LocalHost, port);
    }
    // No event loop runs here: only the link's own thread can take them.
    EXPECT_TRUE(KernelQueueEmptied(port));
    EXPECT_TRUE(received.isEmpty());
    QElapsedTimer clock;
    clock.start();
    while (received.size() < kDatagrams && clock.elapsed() < 20000)
        QCoreApplication::processEvents();
    EXPECT_EQ(received, sent);
}

// Only the destination's datagrams are taken, and a closed link takes none.
TEST_F(UdpLinkTest, OnlyTheDestinationIsHeardAndOnlyWhileOpen) {
    UdpLink link;
    const quint16 port = FreePort();
    ASSERT_TRUE(link.Bind(port));
    QUdpSocket gateway;
    ASSERT_TRUE(gateway.bind(QHostAddress::LocalHost, 0));
    QStringList received;
    QObject::connect(&link, &varno::Link::received,
                     [&](const QByteArray& unit) { received << QString::fromLatin1(unit); });
    link.SetDestination(QHostAddress(QStringLiteral("127.0.0.2")), 9);
    gateway.writeDatagram("stranger", QHostAddress::LocalHost, port);
    ASSERT_TRUE(KernelQueueEmptied(port));
    link.SetDestination(QHostAddress::LocalHost, 9);
    gateway.writeDatagram("gateway", QHostAddress::LocalHost, port);
    QElapsedTimer clock;
    clock.start();
    while (received.isEmpty() && clock.elapsed() < 20000)
        QCoreApplication::processEvents();
    EXPECT_EQ(received, QStringList{"gateway"});
    link.Close();
    EXPECT_FALSE(link.isOpen());
    EXPECT_FALSE(link.Send({0x01}));
}

} // namespace
