// A record played into a session: each format through the one receive path, its pace, its
// damage, and nothing sent.
#include "protocol/UplinkFrames.h"
#include "support/CoreApplication.h"
#include "support/ScratchFolder.h"

#include "protocol/AwaitedAnswer.h"
#include "protocol/Codes.h"
#include "protocol/capture/PcapngFormat.h"
#include "protocol/commandbar/CommandFrame.h"
#include "protocol/transactions/AnswerPairing.h"
#include "protocol/uplink/UplinkDecoder.h"
#include "session/ConsoleSession.h"
#include "session/link/Link.h"
#include "session/replay/RecordPlayer.h"
#include "session/traffic/TransactionWatch.h"
#include "session/transcript/CodePage.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <set>

using namespace varno;
using namespace varno::capture;

namespace {

// Both ends share one address, so only the ports can tell the directions apart. The tests expect
// packets from kConsole to kGateway as sent lines and packets the other way as received ones.
const Endpoint kConsole{{127, 0, 0, 1}, 3100};
const Endpoint kGateway{{127, 0, 0, 1}, 3101};
// The tests dereference AnswerAwaitedBy(kVersionQuery) unchecked, so this must stay a query that
// has an awaited answer.
const Bytes kVersionQuery = commandbar::BuildCommandFrame(command_class::kQuery, 0x09, {});
const Bytes kVersionAnswer = test::Frame(frame_type::kAnswer, {{7, {'O', 'W'}}, {9, {'V', '1'}}});
const Bytes kReport = test::Frame(frame_type::kNormalReport);

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Puts kUdpPrefix before a frame. The tests wrap the console's queries this way but give the
// gateway's answers and reports bare, in captures and in the day file alike.
Bytes Wire(const Bytes& frame) {
    return Cat({Bytes(kUdpPrefix.begin(), kUdpPrefix.end()), frame});
}

struct Shown {
    QString text;
    LineKind kind;
};

// A session and a player, and every line the session showed.
class Replay : public testing::Test {
protected:
    // Lines are kept in the order the session emits them, each with its kind, so a test can
    // compare one kind's texts without losing their sequence.
    Replay() {
        EnsureApplication();
        QObject::connect(&session, &ConsoleSession::line, [this](const QString& text, LineKind kind) {
            lines.push_back({text, kind});
        });
    }

    // QFile closes on return, which flushes the bytes before the player opens the path. A failed
    // open only marks the test as failed; the path is returned all the same.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = folder.path() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString WriteCapture(const Bytes& bytes) {
        return Write(QStringLiteral("record.pcapng"), QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                                 static_cast<qsizetype>(bytes.size())));
    }

    // Opens path and plays it at speed until it ends.
    void PlayToEnd(const QString& path, RecordPlayer::Speed speed = RecordPlayer::Speed::Fastest) {
        QString error;
        // ASSERT_TRUE leaves only this helper. After a failed open the calling test runs on and
        // its own checks fail too.
        ASSERT_TRUE(player.Open(path, &error)) << error.toStdString();
        QEventLoop loop;
        // Connected before Play, so an end reached while the loop runs is not missed.
        QObject::connect(&player, &RecordPlayer::finished, &loop, &QEventLoop::quit);
        player.SetSpeed(speed);
        player.Play();
        // If Play has already taken the last item, finished has been emitted and its quit had no
        // running loop to stop. Entering exec then would wait forever, as no timer ends this loop.
        if (!player.atEnd())
            loop.exec();
    }

    std::vector<QString> LinesOf(LineKind kind) const {
        std::vector<QString> texts;
        for (const Shown& shown : lines)
            if (shown.kind == kind)
                texts.push_back(shown.text);
        return texts;
    }

    ScratchFolder folder;
    // The player is built from the session, so it must be declared after it: members are made in
    // this order and destroyed in reverse.
    ConsoleSession session;
    RecordPlayer player{session};
    std::vector<Shown> lines;
};

// The expected text of a frame, made by the decoder directly with a fresh state, without session
// or player. pendingKind stands for the answer being awaited; the tests pass 0 for none.
QString DecodedAlone(const Bytes& frame, int pendingKind) {
    return QString::fromStdString(
        DecodeUplinkFrame(frame, DecoderState{pendingKind, PacketKind::U, {}}).text);
}

TEST_F(Replay, ConsoleUdpCaptureIsShownAsLiveWithTheQueryPairedToItsAnswer) {
    const int pending = AnswerAwaitedBy(kVersionQuery)->pendingKind;
    // Without this difference the comparison of the decoded line below would pass even if the
    // query had not been paired with its answer.
    ASSERT_NE(DecodedAlone(kVersionAnswer, pending), DecodedAlone(kVersionAnswer, 0));
    PlayToEnd(WriteCapture(
        Cat({CaptureFileHeader(), UdpRecord(1'000'000'000, kConsole, kGateway, Wire(kVersionQuery)),
             UdpRecord(1'000'250'000, kGateway, kConsole, kVersionAnswer)})));

    ASSERT_EQ(LinesOf(LineKind::Sent).size(), 1u);
    // The sent line holds the query twice: first the bare frame as upper-case hex without spaces,
    // then, after two blanks, the whole datagram with its prefix as spaced hex.
    EXPECT_EQ(LinesOf(LineKind::Sent)[0],
              QStringLiteral("\r\n发送指令：") +
                  QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(kVersionQuery.data()),
                                                 static_cast<qsizetype>(kVersionQuery.size()))
                                          .toHex()
                                          .toUpper()) +
                  QStringLiteral("  ") + QString::fromLatin1(BytesToHexText(Wire(kVersionQuery))));
    EXPECT_EQ(LinesOf(LineKind::Decoded), std::vector<QString>{DecodedAlone(kVersionAnswer, pending)});
    // One received line for two packets: the query must not show up as received as well.
    EXPECT_EQ(LinesOf(LineKind::ReceivedHex).size(), 1u);
    EXPECT_EQ(session.framesSent(), 1);
    EXPECT_EQ(session.framesTaken(), 1);
    // Capture times are in microseconds, the player's clock in milliseconds: the last packet at
    // 1'000'250'000 gives 1'000'250.
    EXPECT_EQ(player.recordedMs(), 1'000'250);
    EXPECT_EQ(player.position(), 2);
    EXPECT_DOUBLE_EQ(player.progress(), 1.0);
}

TEST_F(Replay, SerialCaptureCutsBlocksAndShowsSkippedBytes) {
    PlayToEnd(WriteCapture(
        Cat({CaptureFileHeader(), SerialRecord(5'000'000, Direction::Received, Bytes{0x01, 0x02}),
             SerialRecord(5'000'100, Direction::Received, Cat({kReport, kReport}))})));
    // The two bytes of the first record form no block, so they come out as one unparsed line with
    // their hex and their count, 02.
    EXPECT_EQ(LinesOf(LineKind::Unparsed), std::vector<QString>{QStringLiteral("\r\n未解析 01 02 长度02 ")});
    // The second record carries two reports back to back and must be cut into two frames.
    EXPECT_EQ(LinesOf(LineKind::ReceivedHex).size(), 2u);
    EXPECT_EQ(session.framesTaken(), 2);
    const auto times = session.packetRecords().Read([](const PacketRecords& records) {
        std::vector<std::int64_t> at;
        for (const PacketRecord& record : records)
            at.push_back(record.timeMs);
        return at;
    });
    // Both blocks come from the one record at 5'000'100 microseconds, so they share its time, cut
    // to 5000 whole milliseconds. The skipped bytes leave no packet record.
    EXPECT_EQ(times, (std::vector<std::int64_t>{5000, 5000}));
}

TEST_F(Replay, DayFileDecodesItsHexAgainAndKeepsEchoesNotesAndSaves) {
    // One line for each way a day file's line can be taken: an echo with hex, decoded text,
    // received hex, a remark and a save mark. The hex is decoded afresh, while the old decoded
    // text is only kept as a note.
    const QString text =
        QStringLiteral("17:35:29.201 指令发送：查询版本号   ") +
        QString::fromLatin1(BytesToHexText(Wire(kVersionQuery))) + QStringLiteral("\r\n") +
        QStringLiteral("17:35:29.209 旧的解码文字\r\n") + QStringLiteral("17:35:29.209 ") +
        QString::fromLatin1(BytesToHexText(kVersionAnswer)) + QStringLiteral("\r\n") +
        QStringLiteral("17:35:30.000 操作员的备注\r\n") +
        QStringLiteral("/*************保存的时间节点 2027-01-03 17:35:31****************/\r\n");
    // The stamped lines carry a time of day but no date; the file's name has it, 20270103.
    const QString path = Write(QStringLiteral("data20270103.txt"), ToLegacyCodePage(text));
    PlayToEnd(path);

    ASSERT_EQ(LinesOf(LineKind::Sent).size(), 1u);
    EXPECT_TRUE(
        LinesOf(LineKind::Sent)[0].startsWith(QStringLiteral("\r\n指令发送：查询版本号   4E 54 55 ")));
    // The echo's hex must start the wait for an answer just as a live query does, or the answer's
    // text would be the one for pendingKind 0.
    const int pending = AnswerAwaitedBy(kVersionQuery)->pendingKind;
    EXPECT_EQ(LinesOf(LineKind::Decoded), std::vector<QString>{DecodedAlone(kVersionAnswer, pending)});
    EXPECT_EQ(LinesOf(LineKind::Note),
              (std::vector<QString>{QStringLiteral("\r\n旧的解码文字"), QStringLiteral("\r\n操作员的备注")}));
    ASSERT_EQ(LinesOf(LineKind::Info).size(), 1u);
    EXPECT_TRUE(LinesOf(LineKind::Info)[0].contains(QStringLiteral("保存的时间节点")));
    // Local midnight of the file's day plus 17:35:30, which is 63'330 seconds. The clock stays at
    // the last stamped line, the remark; the save mark's 17:35:31 does not move it.
    const qint64 at = QDate(2027, 1, 3).startOfDay().toMSecsSinceEpoch() + (17 * 3600 + 35 * 60 + 30) * 1000;
    EXPECT_EQ(player.recordedMs(), at);
}

// A datagram from the gateway host's other port is shown and counted as it was live.
TEST_F(Replay, DayFileKeepsTheOtherPortOfAHexLine) {
    // The same report twice, a millisecond apart, so the port suffix is the only thing that can
    // separate the two roster rows.
    const QString hex = QString::fromLatin1(BytesToHexText(kReport));
    const QString text = QStringLiteral("17:35:29.209 ") + hex + QStringLiteral("\r\n") +
                         QStringLiteral("17:35:29.210 ") + hex + QStringLiteral("[端口 3105]\r\n");
    PlayToEnd(Write(QStringLiteral("data20270103.txt"), ToLegacyCodePage(text)));

    // The suffix has to survive in the shown line, not just be read from it.
    EXPECT_EQ(LinesOf(LineKind::ReceivedHex),
              (std::vector<QString>{QStringLiteral("\r\n") + hex,
                                    QStringLiteral("\r\n") + hex + QStringLiteral("[端口 3105]")}));
    const auto rows = session.terminalRoster().Read([](const overview::TerminalRoster& roster) {
        std::vector<std::pair<int, std::uint16_t>> keys;
        for (const overview::TerminalRow& row : roster.rows())
            keys.emplace_back(row.id, row.otherPort);
        return keys;
    });
    ASSERT_EQ(rows.size(), 2u);
    // Same id, yet two rows: the other port is part of a row's key, with 0 for the line that names
    // no port. The ports are compared as a set so that the order of the rows does not matter.
    EXPECT_EQ(rows[0].first, rows[1].first);
    EXPECT_EQ(std::set<std::uint16_t>({rows[0].second, rows[1].second}), (std::set<std::uint16_t>{0, 3105}));
}

// One way to spoil a capture of two reports. In both cases the damage lies in the second record,
// so just the first frame is shown.
struct DamageCase {
    const char* name;
    std::size_t cutBytes; // taken off the end of the file
    std::size_t breakAt;  // a block length overwritten there (from the end), or 0
    qint64 framesShown;
};

class DamagedRecord : public Replay, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedRecord, ReplaysUpToTheDamageAndSaysWhere) {
    const DamageCase& c = GetParam();
    Bytes file = Cat({CaptureFileHeader(), UdpRecord(1'000'000, kGateway, kConsole, kReport),
                      UdpRecord(1'000'100, kGateway, kConsole, kReport)});
    file.resize(file.size() - c.cutBytes);
    // With breakAt equal to the record's size, size() - breakAt is where the second block starts.
    // Its length field follows the four bytes of its type, so bytes 4 to 7 become 03 00 00 00, a
    // length of 3.
    if (c.breakAt) {
        file[file.size() - c.breakAt + 4] = 0x03; // a block length below the least
        file[file.size() - c.breakAt + 5] = file[file.size() - c.breakAt + 6] =
            file[file.size() - c.breakAt + 7] = 0;
    }
    PlayToEnd(WriteCapture(file));
    EXPECT_EQ(session.framesTaken(), c.framesShown);
    // Stops the test here if no damage was reported, because the next two lines dereference the
    // result.
    ASSERT_TRUE(player.source()->stopped());
    // The damage is placed after at least the file header, so an offset of 0 would mean the
    // position was not filled in.
    EXPECT_GT(player.source()->stopped()->offset, 0u);
    EXPECT_FALSE(player.source()->stopped()->reason.empty());
}

// Both records in the damaged file carry the same report between the same ends, so the size
// measured here is also that of the last one. A different payload there would move the broken
// bytes off the length field.
const std::size_t kRecordBytes = UdpRecord(0, kGateway, kConsole, kReport).size();

INSTANTIATE_TEST_SUITE_P(Files, DamagedRecord,
                         testing::Values(DamageCase{"Cut", 10, 0, 1},
                                         DamageCase{"DamagedBlock", 0, kRecordBytes, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Replay, ForeignPacketsAreSkippedAndCounted) {
    // Pcapng numbers interfaces from 0 in the order they are described, and the extra description
    // comes right after the file header. The number must change if CaptureFileHeader describes
    // more or fewer than two.
    const std::uint32_t foreignInterface = 2;
    PlayToEnd(WriteCapture(Cat({CaptureFileHeader(), InterfaceDescriptionBlock(147),
                                EnhancedPacketBlock(foreignInterface, 1'000'000, Bytes{1, 2, 3, 4}),
                                UdpRecord(1'000'100, kGateway, kConsole, kReport)})));
    EXPECT_EQ(session.framesTaken(), 1);
    EXPECT_EQ(player.source()->skippedPackets(), 1u);
    // A skipped packet is not damage: playing goes on to the report behind it and no stop is
    // recorded.
    EXPECT_FALSE(player.source()->stopped());
}

// leastMs is the gap divided by the speed: 300'000 microseconds at the recorded pace is 300 ms,
// 2'000'000 at ten times is 200 ms, and 20'000'000 at a hundred times is also 200 ms.
struct PaceCase {
    const char* name;
    RecordPlayer::Speed speed;
    std::uint64_t gapUs;
    qint64 leastMs;
};

class Pace : public Replay, public testing::WithParamInterface<PaceCase> {};

// Only the least time is checked: a busy machine may take longer, never shorter. The gaps
// count from where playing started, so a first frame shown late brings the second no later:
// the second is timed from the start.
TEST_P(Pace, KeepsTheRecordedGapsAtItsSpeed) {
    const PaceCase& c = GetParam();
    QElapsedTimer clock;
    std::vector<qint64> shownAt;
    QObject::connect(&session, &ConsoleSession::frameDecoded, [&] { shownAt.push_back(clock.elapsed()); });
    // Started before the file is written and opened. That time only adds to what is measured, so
    // the lower bound still holds.
    clock.start();
    PlayToEnd(WriteCapture(Cat({CaptureFileHeader(), UdpRecord(7'000'000, kGateway, kConsole, kReport),
                                UdpRecord(7'000'000 + c.gapUs, kGateway, kConsole, kReport)})),
              c.speed);
    ASSERT_EQ(shownAt.size(), 2u);
    EXPECT_GE(shownAt[1], c.leastMs);
}

INSTANTIATE_TEST_SUITE_P(Speeds, Pace,
                         testing::Values(PaceCase{"Recorded", RecordPlayer::Speed::Recorded, 300'000, 300},
                                         PaceCase{"Times10", RecordPlayer::Speed::Times10, 2'000'000, 200},
                                         PaceCase{"Times100", RecordPlayer::Speed::Times100, 20'000'000,
                                                  200}),
                         [](const auto& info) { return std::string(info.param.name); });

// The transactions run on the record's time: its latency and its 无应答, however fast it plays.
TEST_F(Replay, TransactionsTakeTheRecordedTime) {
    const qint64 limit = transactions::kAnswerLimitMs; // the longer of the two
    const std::uint64_t sentUs = 1'000'000'000;
    // Both signals write into one list, so it shows whether the missing answer was reported before
    // or after the frame that follows it.
    std::vector<QString> order;
    QObject::connect(&session.transactions(), &TransactionWatch::unanswered,
                     [&](const QString& line) { order.push_back(line); });
    QObject::connect(&session, &ConsoleSession::frameDecoded,
                     [&] { order.push_back(QStringLiteral("frame")); });
    // The first query is answered after 250 ms. The second, a second later, gets none, and the
    // closing report comes 5 seconds past its limit, which moves the record's time over it. At the
    // fastest speed none of this is waited for.
    PlayToEnd(
        WriteCapture(Cat({CaptureFileHeader(), UdpRecord(sentUs, kConsole, kGateway, Wire(kVersionQuery)),
                          UdpRecord(sentUs + 250'000, kGateway, kConsole, kVersionAnswer),
                          UdpRecord(sentUs + 1'000'000, kConsole, kGateway, Wire(kVersionQuery)),
                          UdpRecord(sentUs + 1'000'000 + static_cast<std::uint64_t>(limit + 5000) * 1000,
                                    kGateway, kConsole, kReport)})));

    const auto& rows = session.transactions().tracker().transactions();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].sentMs, 1'000'000);
    EXPECT_EQ(rows[0].latencyMs(), 250);
    EXPECT_EQ(rows[1].sentMs, 1'001'000);
    EXPECT_EQ(rows[1].state, transactions::State::Unanswered);
    // The queries decode no frame, which leaves three entries: the version answer, the missed
    // answer, the report. The miss must come before the report, although it is the report's time
    // that lies beyond the limit.
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], QStringLiteral("frame"));
    EXPECT_TRUE(order[1].contains(QStringLiteral("无应答"))) << order[1].toStdString();
    EXPECT_EQ(order[2], QStringLiteral("frame"));
}

// Played at its pace, a limit between two items passes at its own recorded time, before the
// next item is due.
TEST_F(Replay, ALimitBetweenItemsPassesAtItsRecordedTime) {
    const qint64 limit = transactions::kAnswerLimitMs; // the longer of the two
    QString error;
    // The report lies 20 recorded seconds past the limit, 200 ms at a hundred times the pace. That
    // leaves room to see the limit pass before the report is taken.
    ASSERT_TRUE(player.Open(
        WriteCapture(Cat({CaptureFileHeader(), UdpRecord(1'000'000, kConsole, kGateway, Wire(kVersionQuery)),
                          UdpRecord(1'000'000 + static_cast<std::uint64_t>(limit + 20'000) * 1000, kGateway,
                                    kConsole, kReport)})),
        &error));
    // Stays -1 if the signal does not come, which no position can equal.
    qint64 takenAtLimit = -1;
    QEventLoop loop;
    QObject::connect(&session.transactions(), &TransactionWatch::unanswered, [&] {
        takenAtLimit = player.position();
        loop.quit();
    });
    player.SetSpeed(RecordPlayer::Speed::Times100);
    player.Play();
    // Ends the wait after 20 real seconds if the limit is not reported, so the test fails instead
    // of hanging.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    // Position 1 means the query had been taken and the report had not.
    EXPECT_EQ(takenAtLimit, 1);
    EXPECT_EQ(session.transactions().unansweredCount(), 1);
    EXPECT_EQ(session.transactions().tracker().transactions().front().sentMs, 1000);
}

// Closing the record brings the clock back, with nothing of the record left waiting.
TEST_F(Replay, ClosingTheRecordForgetsItsTransactions) {
    // The record ends with its query, so no later item moves the recorded time past the limit and
    // the transaction is still waiting when the record is closed.
    PlayToEnd(WriteCapture(
        Cat({CaptureFileHeader(), UdpRecord(1'000'000, kConsole, kGateway, Wire(kVersionQuery))})));
    EXPECT_TRUE(session.transactions().followsRecord());
    EXPECT_EQ(session.transactions().tracker().transactions().size(), 1u);
    player.Close();
    EXPECT_FALSE(session.transactions().followsRecord());
    EXPECT_TRUE(session.transactions().tracker().transactions().empty());
    // A deadline left behind could later report a missing answer for a query that belongs to the
    // closed record.
    EXPECT_FALSE(session.transactions().tracker().nextDeadline());
}

TEST_F(Replay, StepsOneAtATimeAndSeeksByStartingAgain) {
    QString error;
    ASSERT_TRUE(
        player.Open(WriteCapture(Cat({CaptureFileHeader(), UdpRecord(1'000'000, kGateway, kConsole, kReport),
                                      UdpRecord(2'000'000, kGateway, kConsole, kReport),
                                      UdpRecord(3'000'000, kGateway, kConsole, kReport)})),
                    &error));
    // Opening takes no item; the first one waits for a step.
    EXPECT_EQ(player.position(), 0);
    EXPECT_TRUE(player.Step());
    EXPECT_EQ(player.position(), 1);
    EXPECT_EQ(player.recordedMs(), 1000);
    EXPECT_FALSE(player.playing());
    ASSERT_TRUE(player.Seek(3, &error));
    EXPECT_TRUE(player.atEnd());
    EXPECT_FALSE(player.Step());
    // Going back from 3 to 1 must also set the recorded time back, from 3000 to 1000, and clear
    // the end.
    ASSERT_TRUE(player.Seek(1, &error));
    EXPECT_EQ(player.position(), 1);
    EXPECT_EQ(player.recordedMs(), 1000);
    EXPECT_FALSE(player.atEnd());
}

// A failed open has to fill in the error and leave the player closed.
TEST_F(Replay, AFileThatCannotBeReadSaysWhy) {
    QString error;
    EXPECT_FALSE(player.Open(folder.path() + QStringLiteral("/none.pcapng"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(player.isOpen());
}

// A live link stays quiet while sent frames are replayed: the first datagram its peer sees is the
// one sent live afterwards.
TEST_F(Replay, NothingLeavesTheLinkDuringAReplay) {
    QUdpSocket peer;
    // Port 0 lets the system choose a free port, which is then handed to the session as its
    // destination.
    ASSERT_TRUE(peer.bind(QHostAddress::LocalHost, 0));
    session.SetDestination(QStringLiteral("127.0.0.1"), QString::number(peer.localPort()));
    QString error;
    ASSERT_TRUE(session.ConnectUdp(QStringLiteral("0"), &error)) << error.toStdString();
    PlayToEnd(
        WriteCapture(Cat({CaptureFileHeader(), UdpRecord(1'000'000, kConsole, kGateway, Wire(kVersionQuery)),
                          UdpRecord(1'100'000, kConsole, kGateway, Wire(kVersionQuery))})));
    // The replayed queries count as sent frames although none of them goes out.
    EXPECT_EQ(session.framesSent(), 2);

    // Differs from the replayed query, 0x0A instead of 0x09, so a replayed frame that reached the
    // peer could not pass for it.
    const Bytes marker = Wire(commandbar::BuildCommandFrame(command_class::kQuery, 0x0A, {}));
    ASSERT_TRUE(session.udpLink().Transmit(marker));
    QEventLoop loop;
    QObject::connect(&peer, &QUdpSocket::readyRead, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    // The marker may already have arrived, in which case there is nothing to wait for. Otherwise
    // the timer ends the wait after 10 seconds.
    if (!peer.hasPendingDatagrams())
        loop.exec();
    ASSERT_TRUE(peer.hasPendingDatagrams());
    // A datagram sent during the replay would be queued ahead of the marker and be read here in
    // its place.
    const QByteArray first = peer.receiveDatagram().data();
    EXPECT_EQ(first, QByteArray(reinterpret_cast<const char*>(marker.data()),
                                static_cast<qsizetype>(marker.size())));
}

} // namespace
