// Drops in the unit each link counts: datagrams for UDP, bytes for the serial line.
#include "session/receive/DropTally.h"

#include <gtest/gtest.h>

namespace {

using Unit = DropTally::Unit;

// Feeds drop counts to a fresh DropTally per row and compares the log lines and the status text.
// Taking the log lines empties what is pending but leaves the totals, so a second take gives
// nothing while the status still shows the full count.
TEST(DropTallyTest, LogLinesAndStatusNameTheUnit) {
    struct Case {
        const char* name;
        qint64 datagrams;
        qint64 bytes;
        QString log;
        QString status;
    };
    const Case cases[] = {
        {"nothing", 0, 0, QString(), QString()},
        {"udp", 7, 0, QStringLiteral("\r\n丢弃 7 个数据报（接收过快）"),
         QStringLiteral("已丢弃 7 个数据报（接收过快）")},
        {"serial", 0, 640, QStringLiteral("\r\n丢弃 640 字节（接收过快）"),
         QStringLiteral("已丢弃 640 字节（接收过快）")},
        {"both", 3, 32, QStringLiteral("\r\n丢弃 3 个数据报（接收过快）\r\n丢弃 32 字节（接收过快）"),
         QStringLiteral("已丢弃 3 个数据报（接收过快）；已丢弃 32 字节（接收过快）")},
    };
    for (const Case& c : cases) {
        DropTally tally;
        // Zero counts are not added, so the "nothing" row sees an untouched tally.
        if (c.datagrams)
            tally.Add(Unit::Datagrams, c.datagrams);
        if (c.bytes)
            tally.Add(Unit::Bytes, c.bytes);
        EXPECT_EQ(tally.anyUnlogged(), !c.log.isEmpty()) << c.name;
        EXPECT_EQ(tally.TakeLogLines(), c.log) << c.name;
        EXPECT_FALSE(tally.anyUnlogged()) << c.name;
        EXPECT_EQ(tally.TakeLogLines(), QString()) << c.name;
        EXPECT_EQ(tally.StatusText(), c.status) << c.name;
    }
}

// The log hears of each drop once; the totals run on until cleared.
TEST(DropTallyTest, TotalsRunOnAndClearWithoutLosingALogLine) {
    DropTally tally;
    tally.Add(Unit::Datagrams, 5);
    EXPECT_EQ(tally.TakeLogLines(), QStringLiteral("\r\n丢弃 5 个数据报（接收过快）"));
    tally.Add(Unit::Datagrams, 2);
    EXPECT_EQ(tally.total(Unit::Datagrams), 7);
    // Of the 7 dropped, 5 are logged already. Clearing sets the total to 0 but must keep the 2 not
    // yet logged, which the last take still returns.
    tally.ClearTotals();
    EXPECT_EQ(tally.total(Unit::Datagrams), 0);
    EXPECT_EQ(tally.StatusText(), QString());
    EXPECT_EQ(tally.TakeLogLines(), QStringLiteral("\r\n丢弃 2 个数据报（接收过快）"));
}

} // namespace
