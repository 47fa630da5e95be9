// Reading a gateway's clone data into a file, position by position, and where the read stops.
#include "CloneTransferFixture.h"

#include <gtest/gtest.h>

using namespace varno;
using namespace varno::clone_test;

TEST(CloneRead, CompleteReadWritesAByteExactFileOfAllPositions) {
    FakeWindow w;
    w.Press();
    std::size_t answered = 0;
    w.AnswerReads(answered);

    ASSERT_EQ(w.sent.size(), 1665u);
    for (int i = 0; i < 1665; ++i)
        ASSERT_EQ(w.sent[i], ExpectedRequest(i / 256, i % 256)) << i;
    ASSERT_EQ(w.files.size(), 1u);
    EXPECT_EQ(w.files.begin()->first, kFileName);
    EXPECT_TRUE(w.files.begin()->second == FullCloneFile());
    EXPECT_EQ(w.files.begin()->second.size(), 1665u * 1539u);
    EXPECT_EQ(w.messages, (std::vector<std::string>{"克隆数据已保存！"}));
    EXPECT_FALSE(w.readFile);
    EXPECT_FALSE(w.timerRunning);
    EXPECT_FALSE(w.clone.reading());
    EXPECT_EQ(w.clone.high(), 0);
    EXPECT_EQ(w.clone.low(), 0);
}

TEST(CloneRead, EveryRequestIsEchoedAtOnceAndAgainAfterTheNextFrame) {
    FakeWindow w;
    w.Press();
    ASSERT_EQ(w.echoes.size(), 1u);
    EXPECT_EQ(w.echoes[0], std::make_pair(std::string(kReadLabel), ExpectedRequest(0, 0)));
    EXPECT_EQ(w.clone.TakeDeferredEchoes(), std::string(kReadLabel) + "5906000B03000000000F47");
    EXPECT_EQ(w.clone.TakeDeferredEchoes(), "");
}

TEST(CloneRead, NewReadAfterACompletedOneStartsAtTheFirstPositionInANewFile) {
    FakeWindow w;
    w.Press();
    std::size_t answered = 0;
    w.AnswerReads(answered);
    w.files.clear();
    w.Press();
    EXPECT_EQ(w.sent.back(), ExpectedRequest(0, 0));
    EXPECT_EQ(w.files.count(kFileName), 1u);
    EXPECT_TRUE(w.readFile);
    EXPECT_TRUE(w.timerRunning);
}

TEST(CloneRead, OutOfOrderFramesAreRequestedAgainWhenTheCountdownRunsOut) {
    FakeWindow w;
    w.Press();
    for (int seq = 0; seq < 15; ++seq)
        w.Frame(CloneFrame(0, 0, seq));
    w.Frame(CloneFrame(0, 0, 0));
    w.ProcessEnd();
    EXPECT_EQ(w.sent.size(), 1u);
    w.Tick();
    w.Tick();
    EXPECT_EQ(w.sent.size(), 1u);
    w.Tick();
    ASSERT_EQ(w.sent.size(), 2u);
    EXPECT_EQ(w.sent[1], ExpectedRequest(0, 0));
    w.Tick(); // once run out, every second repeats
    ASSERT_EQ(w.sent.size(), 3u);
    EXPECT_EQ(w.sent[2], ExpectedRequest(0, 0));

    w.Group(0, 0);
    w.ProcessEnd();
    ASSERT_EQ(w.sent.size(), 4u);
    EXPECT_EQ(w.sent[3], ExpectedRequest(0, 1));
    EXPECT_EQ(w.clone.retryCountdown(), 3);
    EXPECT_EQ(w.files[kFileName], ExpectedLine(0, 0));
}

TEST(CloneRead, LostProcessEndStillMovesOnWhenTheCountdownRunsOut) {
    FakeWindow w;
    w.Press();
    w.Group(0, 0);
    for (int i = 0; i < 3; ++i)
        w.Tick();
    ASSERT_EQ(w.sent.size(), 2u);
    EXPECT_EQ(w.sent[1], ExpectedRequest(0, 1));
}

struct StrayCase {
    const char* name;
    Bytes stray; // arrives after the group of (0,0), before the process-end
    bool advances;
};

class CloneReadStray : public ::testing::TestWithParam<StrayCase> {};

TEST_P(CloneReadStray, ProcessEndAdvancesOnlyAfterACleanGroup) {
    FakeWindow w;
    w.Press();
    w.Group(0, 0);
    w.Frame(GetParam().stray);
    w.ProcessEnd();
    EXPECT_EQ(w.sent.size(), GetParam().advances ? 2u : 1u);
    EXPECT_EQ(w.files[kFileName], ExpectedLine(0, 0));
}

INSTANTIATE_TEST_SUITE_P(Frames, CloneReadStray,
                         ::testing::Values(StrayCase{"OtherPosition", CloneFrame(5, 5, 0), false},
                                           StrayCase{"RepeatedLastFrame", CloneFrame(0, 0, 15), false},
                                           StrayCase{"SeventeenthFrameIgnored", CloneFrame(0, 1, 16), true},
                                           StrayCase{"ShortFrameIgnored", Bytes{0xED, 0x00}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct NoSerialCase {
    const char* name;
    LinkMode link;
    std::size_t sentOnce;
};

class CloneReadWithoutSerial : public ::testing::TestWithParam<NoSerialCase> {};

TEST_P(CloneReadWithoutSerial, EchoesLeaveNoFileAndALaterSerialPressStartsCleanly) {
    FakeWindow w;
    w.link = GetParam().link;
    w.Press();
    w.Press();
    ASSERT_EQ(w.sent.size(), 2 * GetParam().sentOnce);
    if (GetParam().sentOnce) {
        EXPECT_EQ(w.sent[0], ExpectedRequest(0, 0)); // no UDP prefix
    }
    ASSERT_EQ(w.echoes.size(), 4u);
    EXPECT_EQ(w.echoes[1], std::make_pair(std::string(kNoSerialLabel), ExpectedRequest(0, 0)));
    EXPECT_TRUE(w.files.empty());
    EXPECT_FALSE(w.timerRunning);

    w.link = LinkMode::Serial;
    w.Press();
    EXPECT_EQ(w.sent.back(), ExpectedRequest(0, 0));
    EXPECT_EQ(w.files.count(kFileName), 1u);
    EXPECT_TRUE(w.clone.reading());
}

INSTANTIATE_TEST_SUITE_P(Links, CloneReadWithoutSerial,
                         ::testing::Values(NoSerialCase{"NoLink", LinkMode::None, 0},
                                           NoSerialCase{"SerialClosed", LinkMode::SerialClosed, 0},
                                           NoSerialCase{"Udp", LinkMode::Udp, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Loss {
    Told,          // the session reports the link down
    TickOffSerial, // the retry timer finds the link mode changed
    SendRefused,   // the repeat goes to a port that no longer takes bytes
};

struct ReadStopCase {
    const char* name;
    Loss loss;
    bool failMark;
    const char* message;
};

class CloneReadStop : public ::testing::TestWithParam<ReadStopCase> {};

// Two positions stored, the third requested: the read stops with the count reached, its
// file keeps both lines under a name marked unfinished, and the next read starts over in a
// file of its own.
TEST_P(CloneReadStop, KeepsWhatWasStoredInAFileMarkedUnfinished) {
    const ReadStopCase& c = GetParam();
    FakeWindow w;
    w.failMark = c.failMark;
    w.Press();
    std::size_t answered = 0;
    for (int low = 0; low < 2; ++low) {
        w.Group(0, low);
        w.ProcessEnd();
    }
    answered = w.sent.size();
    ASSERT_EQ(answered, 3u);
    const std::size_t echoes = w.echoes.size();
    switch (c.loss) {
    case Loss::Told:
        w.LinkLost();
        break;
    case Loss::TickOffSerial:
        w.link = LinkMode::SerialClosed;
        w.Tick();
        break;
    case Loss::SendRefused:
        w.failSend = true;
        for (int i = 0; i < 3; ++i)
            w.Tick();
        break;
    }
    EXPECT_EQ(w.messages, (std::vector<std::string>{c.message}));
    EXPECT_EQ(w.sent.size(), answered);
    EXPECT_EQ(w.echoes.size(), echoes) << "nothing shown as sent";
    EXPECT_FALSE(w.clone.reading());
    EXPECT_FALSE(w.timerRunning);
    EXPECT_FALSE(w.readFile);
    EXPECT_EQ(w.clone.TakeDeferredEchoes(), "");
    const std::string kept = c.failMark ? kFileName : kUnfinishedName;
    ASSERT_EQ(w.files.size(), 1u);
    EXPECT_EQ(w.files.begin()->first, kept);
    EXPECT_TRUE(w.files[kept] == ExpectedLine(0, 0) + ExpectedLine(0, 1));

    // Late frames of the stopped read change nothing; a new read starts at (0,0) elsewhere.
    w.Group(0, 2);
    w.ProcessEnd();
    EXPECT_EQ(w.sent.size(), answered);
    w.link = LinkMode::Serial;
    w.failSend = false;
    w.Press();
    EXPECT_EQ(w.sent.back(), ExpectedRequest(0, 0));
    w.Group(0, 0);
    ASSERT_TRUE(w.readFile);
    EXPECT_NE(*w.readFile, kept);
    EXPECT_EQ(w.files[*w.readFile], ExpectedLine(0, 0));
    EXPECT_TRUE(w.files[kept] == ExpectedLine(0, 0) + ExpectedLine(0, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Stops, CloneReadStop,
    ::testing::Values(ReadStopCase{"LinkLost", Loss::Told, false,
                                   "连接已断开，已读出 2 行（共 1665 行），读出已停止！"},
                      ReadStopCase{"RepeatOffSerial", Loss::TickOffSerial, false,
                                   "连接已断开，已读出 2 行（共 1665 行），读出已停止！"},
                      ReadStopCase{"RepeatRefusedByThePort", Loss::SendRefused, false,
                                   "串口发送失败，已读出 2 行（共 1665 行），读出已停止！"},
                      ReadStopCase{"FileCannotBeRenamed", Loss::Told, true,
                                   "连接已断开，已读出 2 行（共 1665 行），读出已停止！"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CloneRead, TwoReadsWithinOneSecondGetFilesOfTheirOwn) {
    FakeWindow w;
    w.Press();
    w.Group(0, 0);
    w.LinkLost();
    w.Press();
    w.Group(0, 0);
    w.ProcessEnd();
    w.LinkLost();
    w.Press();
    EXPECT_EQ(w.files.size(), 3u);
    EXPECT_EQ(w.files.count(kUnfinishedName), 1u);
    EXPECT_EQ(w.files.count("档案数据20240102-030405-2-未完成.txt"), 1u);
    EXPECT_EQ(w.files.count("档案数据20240102-030405-3.txt"), 1u);
    EXPECT_EQ(w.files["档案数据20240102-030405-2-未完成.txt"], ExpectedLine(0, 0));
}

TEST(CloneRead, LinkLostWithoutAReadChangesNothing) {
    FakeWindow w;
    w.LinkLost();
    w.link = LinkMode::SerialClosed;
    w.Press();
    w.LinkLost();
    EXPECT_TRUE(w.messages.empty());
    EXPECT_TRUE(w.files.empty());
}

struct ReadFailureCase {
    const char* name;
    bool failCreate, failAppend, failSend;
    LinkMode link;
    const char* message;
    std::size_t sent;
};

class CloneReadFailure : public ::testing::TestWithParam<ReadFailureCase> {};

TEST_P(CloneReadFailure, StopsWithAMessageAndTheNextPressStartsAgain) {
    const ReadFailureCase& c = GetParam();
    FakeWindow w;
    w.link = c.link;
    w.failCreate = c.failCreate;
    w.failAppend = c.failAppend;
    w.failSend = c.failSend;
    w.Press();
    w.Group(0, 0);
    w.ProcessEnd();
    EXPECT_EQ(w.messages, (std::vector<std::string>{c.message}));
    EXPECT_EQ(w.sent.size(), c.sent);
    EXPECT_FALSE(w.timerRunning);
    EXPECT_FALSE(w.readFile);
    EXPECT_FALSE(w.clone.reading());
    EXPECT_EQ(w.clone.TakeDeferredEchoes().empty(), c.sent == 0);

    w.failCreate = w.failAppend = w.failSend = false;
    w.link = LinkMode::Serial;
    w.files.clear();
    w.Press();
    EXPECT_EQ(w.sent.back(), ExpectedRequest(0, 0));
    EXPECT_EQ(w.files.count(kFileName), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, CloneReadFailure,
    ::testing::Values(ReadFailureCase{"FileNotCreated", true, false, false, LinkMode::Serial,
                                      "无法创建克隆数据文件，读出已停止！", 0},
                      ReadFailureCase{"FileNotWritten", false, true, false, LinkMode::Serial,
                                      "克隆数据文件写入失败，读出已停止！", 1},
                      ReadFailureCase{"UdpSendFailed", false, false, true, LinkMode::Udp, "发送失败！", 0},
                      ReadFailureCase{"SerialSendRefused", false, false, true, LinkMode::Serial,
                                      "串口发送失败，已读出 0 行（共 1665 行），读出已停止！", 0}),
    [](const auto& info) { return std::string(info.param.name); });
