// The scrollback's bounds: by line count and by bytes, the oldest lines leaving first while
// the numbering keeps counting.
#include "session/transcript/LineStore.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using varno::LineKind;
using varno::LineStore;

// n lines of `width` characters each, every one starting with its index.
QString Lines(int from, int n, int width) {
    QString text;
    for (int i = from; i < from + n; ++i)
        text += QStringLiteral("\r\n") + QString::number(i).leftJustified(width, u'.');
    return text;
}

QStringList Kept(const LineStore& store) {
    QStringList lines;
    for (qint64 n = store.firstNumber(); n < store.endNumber(); ++n)
        lines << store.at(n).text;
    return lines;
}

TEST(LineStoreTest, ByteBoundDropsTheOldestAndKeepsNumbering) {
    const qint64 perLine = LineStore::BytesOf(100);
    LineStore store(1000, 10 * perLine);
    store.Append(Lines(0, 25, 100), LineKind::ReceivedHex, 0);
    // Line 0 is the empty one before the first break.
    EXPECT_EQ(store.size(), 10);
    EXPECT_EQ(store.firstNumber(), 16);
    EXPECT_EQ(store.endNumber(), 26);
    EXPECT_EQ(store.bytes(), 10 * perLine);
    EXPECT_TRUE(store.at(16).text.startsWith(QStringLiteral("15.")));
    EXPECT_TRUE(store.at(25).text.startsWith(QStringLiteral("24.")));
}

TEST(LineStoreTest, ContinuedTextCountsTowardsTheBound) {
    const qint64 bound = 3 * LineStore::BytesOf(10);
    LineStore store(1000, bound);
    store.Append(Lines(0, 3, 10), LineKind::ReceivedHex, 0);
    EXPECT_EQ(store.size(), 3);
    store.Append(QString(20, u'x'), LineKind::ReceivedHex, 0); // continues the last line
    EXPECT_LE(store.bytes(), bound);
    EXPECT_EQ(Kept(store).last(), QStringLiteral("2.........") + QString(20, u'x'));
    EXPECT_TRUE(Kept(store).first().startsWith(QStringLiteral("1.")));
}

// A line alone larger than the bound stays until the next line comes, then leaves first.
TEST(LineStoreTest, ALineLargerThanTheBoundStaysUntilTheNext) {
    LineStore store(1000, 1000);
    store.Append(QStringLiteral("\r\nsmall"), LineKind::Info, 0);
    store.Append(QStringLiteral("\r\n") + QString(5000, u'A'), LineKind::ReceivedHex, 0);
    ASSERT_EQ(store.size(), 1);
    EXPECT_EQ(store.at(store.firstNumber()).text.size(), 5000);
    EXPECT_EQ(store.firstNumber(), 2);
    store.Append(QStringLiteral("\r\nnext"), LineKind::Info, 0);
    EXPECT_EQ(Kept(store), QStringList{QStringLiteral("next")});
    EXPECT_EQ(store.firstNumber(), 3);
    EXPECT_EQ(store.bytes(), LineStore::BytesOf(4));
}

// Whichever bound is reached first applies; a full ring by count keeps the byte total right.
TEST(LineStoreTest, CountBoundAndByteBoundTogether) {
    struct Case {
        qsizetype lines;
        qint64 bytes;
        int width;
        qint64 kept;
    };
    for (const Case& c : {Case{50, 1 << 30, 10, 50}, Case{1000, 20 * LineStore::BytesOf(40), 40, 20},
                          Case{30, 20 * LineStore::BytesOf(40), 40, 20}}) {
        LineStore store(c.lines, c.bytes);
        store.Append(Lines(0, 500, c.width), LineKind::Decoded, 0);
        EXPECT_EQ(store.size(), c.kept) << c.lines << " lines, " << c.bytes << " bytes";
        EXPECT_EQ(store.endNumber(), 501);
        EXPECT_EQ(store.bytes(), c.kept * LineStore::BytesOf(c.width));
        EXPECT_TRUE(store.at(500).text.startsWith(QStringLiteral("499.")));
    }
}

// Long lines followed by short ones in a ring full by count: memory follows the short lines.
TEST(LineStoreTest, FullRingOfLongLinesGivesWayToShortOnes) {
    LineStore store(10, 1 << 30);
    store.Append(Lines(0, 10, 10000), LineKind::ReceivedHex, 0);
    store.Append(Lines(10, 10, 8), LineKind::Decoded, 0);
    EXPECT_EQ(store.size(), 10);
    EXPECT_EQ(store.bytes(), 10 * LineStore::BytesOf(8));
    for (qint64 n = store.firstNumber(); n < store.endNumber(); ++n)
        EXPECT_LE(store.at(n).text.capacity(), 2 * 8 + 128);
}

TEST(LineStoreTest, ClearForgetsTheBytes) {
    LineStore store(100, 1000);
    store.Append(Lines(0, 5, 20), LineKind::Info, 0);
    store.Clear();
    EXPECT_EQ(store.bytes(), 0);
    EXPECT_EQ(store.firstNumber(), 6);
    store.Append(QStringLiteral("after"), LineKind::Info, 0);
    EXPECT_EQ(store.bytes(), LineStore::BytesOf(5));
}

// A transcript nobody reads back (the runner's) keeps no line at all.
TEST(LineStoreTest, NoScrollbackKeepsNothing) {
    LineStore store(LineStore::kNoScrollback);
    store.Append(Lines(0, 5, 20), LineKind::Info, 0);
    EXPECT_EQ(store.size(), 0);
    EXPECT_EQ(store.bytes(), 0);
}

} // namespace
