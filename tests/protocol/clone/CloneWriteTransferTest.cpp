// Writing a clone file back, line by line, and where the write stops.
#include "CloneTransferFixture.h"

#include <gtest/gtest.h>

using namespace varno;
using namespace varno::clone_test;

TEST(CloneWrite, WritingAReadFileBackSendsEveryLineConfirmedByBasicAnswers) {
    FakeWindow w;
    w.OpenSource(FullCloneFile());
    w.Write();
    std::size_t answered = 0;
    w.ConfirmWrites(answered);

    ASSERT_EQ(w.sent.size(), 1665u);
    for (int i = 0; i < 1665; ++i) {
        const Bytes& c = w.sent[i];
        const int high = i / 256, low = i % 256;
        ASSERT_EQ(c.size(), 267u) << i;
        ASSERT_EQ(Bytes(c.begin(), c.begin() + 9),
                  (Bytes{0x59, 0x06, 0x01, 0x0B, 0x04, static_cast<std::uint8_t>(high), 0xA5,
                         static_cast<std::uint8_t>(low), 0x00}))
            << i;
        for (int seq = 0; seq < 16; ++seq) {
            for (int j = 14; j <= 29; ++j)
                ASSERT_EQ(c[9 + 16 * seq + (j - 14)], DataByte(high, low, seq, j)) << i;
        }
        std::uint8_t x = 0;
        for (int k = 1; k < 265; ++k)
            x ^= c[k];
        ASSERT_EQ(c[265], static_cast<std::uint8_t>(x + 1)) << i;
        ASSERT_EQ(c[266], 0x47);
    }
    EXPECT_EQ(w.messages, (std::vector<std::string>{"档案已写入！\n共写入 1665 行"}));
    EXPECT_TRUE(w.questions.empty()) << "a full image needs no confirmation";
    EXPECT_FALSE(w.sourceOpen);
    EXPECT_FALSE(w.clone.sourceOpen());
    EXPECT_FALSE(w.clone.writing());
    EXPECT_FALSE(w.writeTimerRunning);
}

TEST(CloneWrite, EachCommandIsEchoedAtOnceAndAgainAfterTheNextFrame) {
    FakeWindow w;
    w.OpenSource(ExpectedLine(0, 0));
    w.Write();
    ASSERT_EQ(w.echoes.size(), 1u);
    EXPECT_EQ(w.echoes[0].first, kWriteLabel);
    const std::string deferred = w.clone.TakeDeferredEchoes();
    EXPECT_EQ(deferred.size(), std::string(kWriteLabel).size() + 534);
    EXPECT_EQ(deferred.substr(std::string(kWriteLabel).size(), 12), "5906010B0400");
}

struct SourceCase {
    const char* name;
    std::string data;
    std::string question;
    std::string message;
};

class CloneWriteSource : public ::testing::TestWithParam<SourceCase> {};

TEST_P(CloneWriteSource, FirstPressEndsWithItsMessage) {
    FakeWindow w;
    w.OpenSource(GetParam().data);
    w.Write();
    EXPECT_TRUE(w.sent.empty());
    const std::string& question = GetParam().question;
    EXPECT_EQ(w.questions,
              question.empty() ? std::vector<std::string>{} : std::vector<std::string>{question});
    EXPECT_EQ(w.messages, (std::vector<std::string>{GetParam().message}));
    EXPECT_FALSE(w.sourceOpen);
    w.Write();
    EXPECT_EQ(w.messages.back(), "请先打开克隆文件");
}

INSTANTIATE_TEST_SUITE_P(
    Sources, CloneWriteSource,
    ::testing::Values(SourceCase{"Empty", "", "文件只有 0 行（完整为 1665 行），继续写入？",
                                 "档案已写入！\n共写入 0 行"},
                      SourceCase{"OnlyLineEnds", "\r\r\n\r\n", "文件只有 0 行（完整为 1665 行），继续写入？",
                                 "档案已写入！\n共写入 0 行"},
                      // Nothing of a damaged file is written, so there is no short file to ask about.
                      SourceCase{"DamagedFirstLine", "59 06 00\r\r\n", "",
                                 "克隆文件第1行数据无效（共 1 行无效），未写入任何数据！"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CloneWrite, ShortSourceIsWrittenOnlyWhenConfirmed) {
    FakeWindow w;
    w.OpenSource(ExpectedLine(2, 0) + ExpectedLine(2, 1));
    w.answerYes = false;
    w.Write();
    EXPECT_EQ(w.questions, (std::vector<std::string>{"文件只有 2 行（完整为 1665 行），继续写入？"}));
    EXPECT_TRUE(w.sent.empty());
    EXPECT_TRUE(w.echoes.empty());
    EXPECT_TRUE(w.messages.empty());
    EXPECT_FALSE(w.clone.writing());
    EXPECT_FALSE(w.writeTimerRunning);
    EXPECT_TRUE(w.clone.sourceOpen());

    // Asked again at the next press; confirmed once, the whole source goes out.
    w.answerYes = true;
    w.Write();
    std::size_t answered = 0;
    w.ConfirmWrites(answered);
    EXPECT_EQ(w.questions.size(), 2u);
    ASSERT_EQ(w.sent.size(), 2u);
    EXPECT_EQ(w.sent[1][7], 1);
    EXPECT_EQ(w.messages, (std::vector<std::string>{"档案已写入！\n共写入 2 行"}));
}

TEST(CloneWrite, SuccessCountsOnlyLinesThatWentOutOverUdp) {
    FakeWindow w;
    w.link = LinkMode::Udp;
    w.OpenSource(ExpectedLine(0, 0) + ExpectedLine(0, 1));
    w.failSend = true;
    w.Write();
    w.failSend = false;
    for (int i = 0; i < 3; ++i)
        w.Write();
    EXPECT_EQ(w.sent.size(), 2u);
    EXPECT_EQ(w.messages.back(), "档案已写入！\n共写入 2 行");
}

enum class WriteStop { Refused, LinkLost, SendRefused, OffSerial };

struct WriteStopCase {
    const char* name;
    WriteStop how;
    const char* message;
};

class CloneWriteStop : public ::testing::TestWithParam<WriteStopCase> {};

// Line 1 confirmed, line 2 sent and waiting for its answer.
TEST_P(CloneWriteStop, EndsTheWriteWithTheLineReached) {
    const WriteStopCase& c = GetParam();
    FakeWindow w;
    w.OpenSource(ExpectedLine(0, 0) + ExpectedLine(0, 1) + ExpectedLine(0, 2));
    w.Write();
    w.Apply(w.clone.OnBasicAnswer(w.link, 0, 0));
    ASSERT_EQ(w.sent.size(), 2u);
    const std::size_t echoes = w.echoes.size();
    switch (c.how) {
    case WriteStop::Refused:
        w.Apply(w.clone.OnWriteRefused());
        break;
    case WriteStop::LinkLost:
        w.LinkLost();
        break;
    case WriteStop::SendRefused:
        w.failSend = true;
        for (int i = 0; i < 3; ++i)
            w.WriteTick();
        break;
    case WriteStop::OffSerial:
        w.link = LinkMode::SerialClosed;
        w.WriteTick();
        break;
    }
    EXPECT_EQ(w.messages, (std::vector<std::string>{c.message}));
    EXPECT_EQ(w.sent.size(), 2u);
    EXPECT_EQ(w.echoes.size(), echoes) << "nothing shown as sent";
    EXPECT_FALSE(w.clone.writing());
    EXPECT_FALSE(w.writeTimerRunning);
    EXPECT_FALSE(w.sourceOpen);
    EXPECT_EQ(w.clone.TakeDeferredEchoes(), "");

    // The answer that comes too late, or a further refusal, sends nothing.
    w.link = LinkMode::Serial;
    w.failSend = false;
    w.Apply(w.clone.OnBasicAnswer(w.link, 1, 0));
    w.Apply(w.clone.OnWriteRefused());
    EXPECT_EQ(w.sent.size(), 2u);
    EXPECT_EQ(w.messages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Stops, CloneWriteStop,
                         ::testing::Values(WriteStopCase{"RefusedByTheGateway", WriteStop::Refused,
                                                         "网关拒绝克隆文件第 2 行，写入已停止！"},
                                           WriteStopCase{"LinkLost", WriteStop::LinkLost,
                                                         "连接已断开，已写入 1 行，写入已停止！"},
                                           WriteStopCase{"RepeatRefusedByThePort", WriteStop::SendRefused,
                                                         "串口发送失败，已写入 1 行，写入已停止！"},
                                           WriteStopCase{"RepeatOffSerial", WriteStop::OffSerial,
                                                         "连接已断开，已写入 1 行，写入已停止！"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Like the read: a line unanswered for three ticks goes out again; after the third repeat
// also stays unanswered the write stops. A confirmation starts the count afresh.
TEST(CloneWrite, UnansweredLineIsRepeatedThreeTimesThenTheWriteStops) {
    FakeWindow w;
    w.OpenSource(FullCloneFile());
    w.Write();
    EXPECT_TRUE(w.writeTimerRunning);
    for (int i = 0; i < 2; ++i)
        w.WriteTick();
    EXPECT_EQ(w.sent.size(), 1u);
    w.WriteTick();
    ASSERT_EQ(w.sent.size(), 2u);
    EXPECT_EQ(w.sent[1], w.sent[0]);
    EXPECT_EQ(w.clone.TakeDeferredEchoes().empty(), false);

    w.Apply(w.clone.OnBasicAnswer(w.link, 0, 0));
    ASSERT_EQ(w.sent.size(), 3u);
    EXPECT_EQ(w.sent[2][7], 1);
    for (int i = 0; i < 12; ++i)
        w.WriteTick();
    ASSERT_EQ(w.sent.size(), 6u);
    for (std::size_t i = 3; i < 6; ++i)
        EXPECT_EQ(w.sent[i], w.sent[2]);
    EXPECT_EQ(w.messages, (std::vector<std::string>{"克隆文件第 2 行无应答，写入已停止！"}));
    EXPECT_FALSE(w.writeTimerRunning);
    EXPECT_FALSE(w.clone.writing());
    EXPECT_FALSE(w.sourceOpen);
}

TEST(CloneWrite, WithoutASourceAsksForOne) {
    FakeWindow w;
    w.Write();
    EXPECT_EQ(w.messages, (std::vector<std::string>{"请先打开克隆文件"}));
    EXPECT_TRUE(w.sent.empty());
}

TEST(CloneWrite, OnlyTheMatchingBasicAnswerSendsTheNextLine) {
    FakeWindow w;
    w.OpenSource(ExpectedLine(1, 7) + ExpectedLine(1, 8));
    w.Write();
    ASSERT_EQ(w.sent.size(), 1u);
    w.Apply(w.clone.OnBasicAnswer(w.link, 1, 7)); // bytes swapped
    w.Apply(w.clone.OnBasicAnswer(w.link, 7, 2));
    w.Apply(w.clone.OnBasicAnswer(w.link, 8, 1)); // the next line's position
    EXPECT_EQ(w.sent.size(), 1u);
    w.Apply(w.clone.OnBasicAnswer(w.link, 7, 1));
    ASSERT_EQ(w.sent.size(), 2u);
    EXPECT_EQ(w.sent[1][7], 8);
}

struct DamagedFileCase {
    const char* name;
    std::vector<int> damaged; // line numbers, from 1, in a full file
    std::string message;
};

class CloneWriteDamagedFile : public ::testing::TestWithParam<DamagedFileCase> {};

// The whole file is checked before its first line goes out: the gateway is never left half
// written. Every link, so that neither the serial nor the UDP path sends a first line.
TEST_P(CloneWriteDamagedFile, NothingIsSentAndTheBoxNamesTheFirstBadLine) {
    for (const LinkMode link : {LinkMode::Serial, LinkMode::Udp}) {
        std::string file;
        for (int i = 0; i < kClonePositions; ++i) {
            std::string line = ExpectedLine(i / 256, i % 256);
            const auto& bad = GetParam().damaged;
            if (std::find(bad.begin(), bad.end(), i + 1) != bad.end())
                line[96 * 3 + 50] = 'x';
            file += line;
        }
        FakeWindow w;
        w.link = link;
        w.OpenSource(file);
        w.Write();
        EXPECT_TRUE(w.sent.empty());
        EXPECT_TRUE(w.echoes.empty());
        EXPECT_EQ(w.messages, (std::vector<std::string>{GetParam().message}));
        EXPECT_FALSE(w.sourceOpen);
        w.Write();
        EXPECT_TRUE(w.sent.empty());
        EXPECT_EQ(w.messages.back(), "请先打开克隆文件");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CloneWriteDamagedFile,
    ::testing::Values(
        DamagedFileCase{"First", {1}, "克隆文件第1行数据无效（共 1 行无效），未写入任何数据！"},
        DamagedFileCase{"Middle", {800}, "克隆文件第800行数据无效（共 1 行无效），未写入任何数据！"},
        DamagedFileCase{"Last", {1665}, "克隆文件第1665行数据无效（共 1 行无效），未写入任何数据！"},
        DamagedFileCase{"Several", {800, 3, 1200}, "克隆文件第3行数据无效（共 3 行无效），未写入任何数据！"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that changes after it was checked still stops at the line found damaged.
TEST(CloneWrite, LineDamagedAfterTheCheckStopsTheWrite) {
    FakeWindow w;
    std::string bad = ExpectedLine(0, 1);
    bad[96 * 2 + 50] = 'x';
    w.OpenSource(ExpectedLine(0, 0) + ExpectedLine(0, 1) + ExpectedLine(0, 2));
    w.source = ExpectedLine(0, 0) + bad + ExpectedLine(0, 2);
    w.answerYes = true;
    w.Write();
    std::size_t answered = 0;
    w.ConfirmWrites(answered);
    EXPECT_EQ(w.sent.size(), 1u);
    EXPECT_EQ(w.messages, (std::vector<std::string>{"克隆文件第2行数据无效，写入已停止！"}));
    EXPECT_FALSE(w.sourceOpen);
}

struct ResendCase {
    const char* name;
    LinkMode link;
    bool failSend;
};

class CloneWriteResend : public ::testing::TestWithParam<ResendCase> {};

// A line that did not go out, or is not confirmed yet, goes out again instead of being skipped.
TEST_P(CloneWriteResend, NextPressSendsTheSameLine) {
    FakeWindow w;
    w.OpenSource(ExpectedLine(0, 0) + ExpectedLine(0, 1));
    w.link = GetParam().link;
    w.failSend = GetParam().failSend;
    w.Write();
    w.link = LinkMode::Serial;
    w.failSend = false;
    w.Write();
    ASSERT_FALSE(w.sent.empty());
    EXPECT_EQ(w.sent.back()[7], 0);
    w.Apply(w.clone.OnBasicAnswer(w.link, 0, 0));
    EXPECT_EQ(w.sent.back()[7], 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, CloneWriteResend,
                         ::testing::Values(ResendCase{"UdpSendFailed", LinkMode::Udp, true},
                                           ResendCase{"NoLink", LinkMode::None, false},
                                           ResendCase{"SerialUnconfirmed", LinkMode::Serial, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CloneWrite, UdpSendsOneLinePerPressAndFailureSaysSo) {
    FakeWindow w;
    w.link = LinkMode::Udp;
    w.OpenSource(ExpectedLine(0, 0) + ExpectedLine(0, 1));
    w.failSend = true;
    w.Write();
    EXPECT_EQ(w.messages, (std::vector<std::string>{"发送失败！"}));
    w.failSend = false;
    w.Write();
    w.Write();
    ASSERT_EQ(w.sent.size(), 2u);
    EXPECT_EQ(w.sent[0].size(), 267u); // no UDP prefix
    EXPECT_EQ(w.sent[0][7], 0);
    EXPECT_EQ(w.sent[1][7], 1);
}

TEST(CloneWrite, OpeningAnotherSourceStopsTheWriteAndStartsAtItsFirstLine) {
    FakeWindow w;
    w.OpenSource(ExpectedLine(0, 0) + ExpectedLine(0, 1));
    w.Write();
    w.OpenSource(ExpectedLine(3, 9));
    w.Apply(w.clone.OnBasicAnswer(w.link, 0, 0)); // answer for the old file's line
    EXPECT_EQ(w.sent.size(), 1u);
    w.Write();
    ASSERT_EQ(w.sent.size(), 2u);
    EXPECT_EQ(w.sent[1][5], 3);
    EXPECT_EQ(w.sent[1][7], 9);
}
