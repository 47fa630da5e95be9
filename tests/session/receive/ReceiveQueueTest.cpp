// The queue between a link and the decoder: bounded by bytes, every drop counted, order kept.
#include "session/receive/ReceiveQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

struct Handed {
    QStringList order; // "U:<size>" per unit, "P:<line>" per unparsed line, "N:<line>" per notice
    qint64 dropped = 0;
};

// Runs the loop until the queue is empty.
Handed HandOn(ReceiveQueue& queue, const std::function<void()>& push) {
    Handed handed;
    QObject::connect(&queue, &ReceiveQueue::unitReady, [&](const QByteArray& unit) {
        handed.order << QStringLiteral("U:%1").arg(unit.size());
    });
    QObject::connect(&queue, &ReceiveQueue::unparsed,
                     [&](const QString& line) { handed.order << "P:" + line; });
    QObject::connect(&queue, &ReceiveQueue::notice,
                     [&](const QString& line) { handed.order << "N:" + line; });
    QObject::connect(&queue, &ReceiveQueue::dropped, [&](qint64 units) { handed.dropped += units; });
    push();
    QElapsedTimer clock;
    clock.start();
    while (!queue.empty() && clock.elapsed() < 5000)
        QCoreApplication::processEvents();
    return handed;
}

class ReceiveQueueTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[8] = "queue";
    char* argv[1] = {name};
    QCoreApplication app{argc, argv};
};

constexpr qint64 kCost = ReceiveQueue::kEntryOverhead;

struct DatagramCase {
    const char* name;
    qint64 limit;
    QList<int> sizes;
    QStringList handed;
    qint64 dropped;
};

TEST_F(ReceiveQueueTest, DatagramsBeyondTheBoundAreDroppedAndCounted) {
    const DatagramCase cases[] = {
        {"all fit", 3 * (32 + kCost), {32, 32, 32}, {"U:32", "U:32", "U:32"}, 0},
        {"the third does not fit", 2 * (32 + kCost), {32, 32, 32}, {"U:32", "U:32"}, 1},
        {"a large one does not fit, a small one after it does",
         100 + 2 * kCost,
         {32, 200, 60},
         {"U:32", "U:60"},
         1},
    };
    for (const DatagramCase& c : cases) {
        ReceiveQueue queue;
        queue.SetLimit(c.limit);
        const Handed handed = HandOn(queue, [&] {
            for (int size : c.sizes)
                queue.PushDatagram(QByteArray(size, '\xED'));
            EXPECT_LE(queue.heldBytes(), c.limit) << c.name;
        });
        EXPECT_EQ(handed.order, c.handed) << c.name;
        EXPECT_EQ(handed.dropped, c.dropped) << c.name;
        EXPECT_EQ(queue.heldBytes(), 0) << c.name;
    }
}

// Blocks are handed on one by one after the skipped bytes' line; those beyond the bound
// are dropped, and the queue takes more once it has handed on.
TEST_F(ReceiveQueueTest, BlocksKeepTheirOrderAndOnlyTheExcessIsDropped) {
    ReceiveQueue queue;
    queue.SetLimit(3 * 32 + 2 * kCost); // the line's entry and the blocks' entry
    const Handed handed = HandOn(queue, [&] {
        queue.PushBlocks(QByteArray(5 * 32, '\xED'), 32, QStringLiteral("skip"));
        EXPECT_LE(queue.heldBytes(), queue.limit());
    });
    EXPECT_EQ(handed.order, (QStringList{"P:skip", "U:32", "U:32", "U:32"}));
    EXPECT_EQ(handed.dropped, 2);

    const Handed again = HandOn(queue, [&] { queue.PushBlocks(QByteArray(3 * 32, '\xED'), 32); });
    EXPECT_EQ(again.order, (QStringList{"U:32", "U:32", "U:32"}));
    EXPECT_EQ(again.dropped, 0);
}

// A held queue hands nothing on and drops what exceeds the bound; once let go it hands on
// what it kept, in order.
// A notice about the link waits behind every unit pushed before it, and is never dropped,
// even when the bound is reached.
TEST_F(ReceiveQueueTest, ANoticeComesAfterEveryUnitPushedBeforeIt) {
    ReceiveQueue queue;
    queue.SetLimit(2 * kCost + 2 * 32); // the skip line and the first two blocks
    const Handed handed = HandOn(queue, [&] {
        queue.PushBlocks(QByteArray(2 * 32, '\x01'), 32, QStringLiteral("skipped"));
        queue.PushBlocks(QByteArray(2 * 32, '\x02'), 32);
        queue.PushNotice(QStringLiteral("gone"));
        queue.PushBlocks(QByteArray(32, '\x03'), 32);
    });
    EXPECT_EQ(handed.order, (QStringList{"P:skipped", "U:32", "U:32", "N:gone"}));
    EXPECT_EQ(handed.dropped, 3);
    EXPECT_EQ(queue.heldBytes(), 0);
}

TEST_F(ReceiveQueueTest, AHeldQueueFillsToItsBoundAndHandsOnOnceLetGo) {
    ReceiveQueue queue;
    queue.SetLimit(4 * 32 + 2 * kCost);
    QStringList order;
    qint64 dropped = 0;
    QObject::connect(&queue, &ReceiveQueue::unitReady,
                     [&](const QByteArray& unit) { order << QString::fromLatin1(unit.left(1).toHex()); });
    QObject::connect(&queue, &ReceiveQueue::dropped, [&](qint64 units) { dropped += units; });
    queue.Hold(true);
    queue.PushBlocks(QByteArray(2 * 32, '\x01'), 32);
    queue.PushBlocks(QByteArray(3 * 32, '\x02'), 32);
    QCoreApplication::processEvents();
    EXPECT_TRUE(order.isEmpty());
    EXPECT_EQ(dropped, 1);

    queue.Hold(false);
    QElapsedTimer clock;
    clock.start();
    while (!queue.empty() && clock.elapsed() < 5000)
        QCoreApplication::processEvents();
    EXPECT_EQ(order, (QStringList{"01", "01", "02", "02"}));
    EXPECT_EQ(queue.heldBytes(), 0);
}

// A burst far beyond one slice is handed on over several loop turns (other timers run
// between them), none lost.
TEST_F(ReceiveQueueTest, ABurstWithinTheBoundIsHandedOnWholeOverSeveralTurns) {
    ReceiveQueue queue;
    constexpr int kBlocks = 200000;
    int turns = 0;
    int turnsAtFirstUnit = -1;
    int turnsAtLastUnit = -1;
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&] { ++turns; });
    QObject::connect(&queue, &ReceiveQueue::unitReady, [&] {
        if (turnsAtFirstUnit < 0)
            turnsAtFirstUnit = turns;
        turnsAtLastUnit = turns;
    });
    turn.start(0);
    const Handed handed = HandOn(queue, [&] { queue.PushBlocks(QByteArray(kBlocks * 32, '\xED'), 32); });
    EXPECT_EQ(handed.order.size(), kBlocks);
    EXPECT_EQ(handed.dropped, 0);
    EXPECT_GT(turnsAtLastUnit, turnsAtFirstUnit);
}

// A link's reading thread pushes; the units, in order, and the drops are reported on the
// queue's own thread.
TEST_F(ReceiveQueueTest, PushesFromAnotherThreadAreHandedOnHereInOrder) {
    constexpr int kPushed = 500;
    constexpr int kFitting = 300;
    ReceiveQueue queue;
    queue.SetLimit(kFitting * (4 + kCost));
    queue.Hold(true);
    QStringList order;
    qint64 dropped = 0;
    bool allHere = true;
    QObject::connect(&queue, &ReceiveQueue::unitReady, [&](const QByteArray& unit) {
        allHere = allHere && QThread::currentThread() == queue.thread();
        order << QString::number(unit.toHex().toUInt(nullptr, 16));
    });
    QObject::connect(&queue, &ReceiveQueue::dropped, [&](qint64 units) {
        allHere = allHere && QThread::currentThread() == queue.thread();
        dropped += units;
    });
    std::thread reader([&] {
        for (quint32 n = 0; n < kPushed; ++n) {
            const QByteArray unit = QByteArray::fromHex(QByteArray::number(n, 16).rightJustified(8, '0'));
            queue.PushDatagram(unit);
        }
    });
    reader.join();
    queue.Hold(false);
    QElapsedTimer clock;
    clock.start();
    while ((order.size() < kFitting || dropped < kPushed - kFitting) && clock.elapsed() < 10000)
        QCoreApplication::processEvents();
    QStringList expected;
    for (int n = 0; n < kFitting; ++n)
        expected << QString::number(n);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(dropped, kPushed - kFitting);
    EXPECT_TRUE(allHere);
}

} // namespace
