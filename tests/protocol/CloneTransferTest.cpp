#include "protocol/clone/CloneTransfer.h"
#include "protocol/clone/CloneFrames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <utility>

using namespace varno;

namespace {

constexpr const char* kReadLabel = "\r\n发送指令：获取克隆数据 ";
constexpr const char* kWriteLabel = "\r\n发送指令：写入克隆数据 ";
constexpr const char* kNoSerialLabel = "\r\n串口未连接 ";
constexpr const char* kFileName = "档案数据20240102-030405.txt";
constexpr const char* kUnfinishedName = "档案数据20240102-030405-未完成.txt";

std::tm FixedTime() {
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 3;
    t.tm_min = 4;
    t.tm_sec = 5;
    return t;
}

std::uint8_t DataByte(int high, int low, int seq, int j) {
    return static_cast<std::uint8_t>(high * 31 + low * 7 + seq * 3 + j);
}

// A clone frame as the gateway sends it for position (high, low).
Bytes CloneFrame(int high, int low, int seq) {
    Bytes f(32, 0);
    f[0] = 0xED;
    f[1] = static_cast<std::uint8_t>(seq);
    f[5] = 0x77;
    f[6] = 0xC0;
    f[9] = static_cast<std::uint8_t>(high);
    f[10] = static_cast<std::uint8_t>(0xA5 ^ seq);
    f[11] = static_cast<std::uint8_t>(low);
    f[12] = static_cast<std::uint8_t>(seq);
    f[13] = 0x13;
    for (int j = 14; j <= 29; ++j)
        f[j] = DataByte(high, low, seq, j);
    f[30] = f[31] = 0xEE;
    return f;
}

// The file line a position must produce, built from the frames without the code under test.
std::string ExpectedLine(int high, int low) {
    std::string line;
    char cell[4];
    for (int seq = 0; seq < 16; ++seq) {
        for (std::uint8_t b : CloneFrame(high, low, seq)) {
            std::snprintf(cell, sizeof cell, "%02X ", b);
            line += cell;
        }
    }
    return line + "\x0D\x0D\x0A";
}

Bytes ExpectedRequest(int high, int low) {
    const auto h = static_cast<std::uint8_t>(high), l = static_cast<std::uint8_t>(low);
    return {0x59, 0x06, 0x00, 0x0B, 0x03, h, 0x00, l, 0x00, static_cast<std::uint8_t>((0x0E ^ h ^ l) + 1),
            0x47};
}

// The window as the transfer sees it: applies effects, can be told to fail file or send operations.
struct FakeWindow {
    CloneTransfer clone{FixedTime};
    LinkMode link = LinkMode::Serial;
    std::vector<std::pair<std::string, Bytes>> echoes;
    std::vector<Bytes> sent;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    bool answerYes = true;
    bool timerRunning = false;
    bool writeTimerRunning = false;
    std::map<std::string, std::string> files;
    std::optional<std::string> readFile;
    std::string source;
    std::size_t sourceOffset = 0;
    bool sourceOpen = false;
    bool failCreate = false, failAppend = false, failSend = false, failMark = false;

    void Apply(const CloneEffects& effects) {
        for (const CloneEffect& e : effects) {
            if (!ApplyOne(e)) {
                Apply(clone.OnEffectFailed(e));
                return;
            }
        }
    }

    bool ApplyOne(const CloneEffect& e) {
        using K = CloneEffect::Kind;
        switch (e.kind) {
        case K::Echo:
            echoes.emplace_back(e.text, e.bytes);
            return true;
        case K::Send:
            if (failSend)
                return false;
            sent.push_back(e.bytes);
            return true;
        case K::ShowMessage:
            messages.push_back(e.text);
            return true;
        case K::Ask:
            questions.push_back(e.text);
            Apply(clone.OnShortSourceAnswered(link, answerYes));
            return true;
        case K::StartRetryTimer:
            TimerOf(e.side) = true;
            return true;
        case K::StopRetryTimer:
            TimerOf(e.side) = false;
            return true;
        case K::CreateReadFile:
            EXPECT_FALSE(readFile) << "a read file is already open";
            if (failCreate)
                return false;
            readFile = e.text;
            for (int n = 2;
                 files.count(*readFile) || files.count(MarkedCloneFileName(*readFile, kUnfinishedMark)); ++n)
                readFile = MarkedCloneFileName(e.text, std::to_string(n));
            files[*readFile];
            return true;
        case K::AppendReadLine:
            EXPECT_TRUE(readFile);
            if (failAppend || !readFile)
                return false;
            files[*readFile] += e.text;
            return true;
        case K::CloseReadFile:
            readFile.reset();
            return true;
        case K::MarkReadFileUnfinished: {
            EXPECT_TRUE(readFile);
            const std::string name = *std::exchange(readFile, std::nullopt);
            if (failMark)
                return false;
            files[MarkedCloneFileName(name, kUnfinishedMark)] = files[name];
            files.erase(name);
            return true;
        }
        case K::CloseSource:
            sourceOpen = false;
            return true;
        }
        return false;
    }

    bool& TimerOf(CloneEffect::Side side) {
        return side == CloneEffect::Side::Read ? timerRunning : writeTimerRunning;
    }

    void OpenSource(std::string data) {
        source = std::move(data);
        sourceOffset = 0;
        sourceOpen = true;
        const auto pull = [this](char* buffer, std::size_t size) {
            const std::size_t n = std::min(size, source.size() - sourceOffset);
            std::copy_n(source.data() + sourceOffset, n, buffer);
            sourceOffset += n;
            return n;
        };
        const int lines = CountCloneLines(pull, kClonePositions);
        sourceOffset = 0;
        clone.OnSourceOpened(pull, lines);
    }

    void Press() { Apply(clone.OnReadPressed(link)); }
    void Write() { Apply(clone.OnWritePressed(link)); }
    void Tick() { Apply(clone.OnTick(link)); }
    void WriteTick() { Apply(clone.OnWriteTick(link)); }
    void LinkLost() { Apply(clone.OnLinkLost()); }
    void Frame(const Bytes& f) { Apply(clone.OnCloneFrame(f)); }
    void ProcessEnd() { Apply(clone.OnProcessEnd(link)); }
    void Group(int high, int low) {
        for (int seq = 0; seq < 16; ++seq)
            Frame(CloneFrame(high, low, seq));
    }
    // The gateway answers every read request not yet answered, as long as new ones come.
    void AnswerReads(std::size_t& answered) {
        while (answered < sent.size()) {
            const Bytes& r = sent[answered++];
            Group(r[5] | r[6] << 8, r[7] | r[8] << 8);
            ProcessEnd();
        }
    }
    // The gateway confirms every clone-write command with a basic answer (byte 9 low, byte 10 high).
    void ConfirmWrites(std::size_t& answered) {
        while (answered < sent.size()) {
            const Bytes c = sent[answered++];
            Apply(clone.OnBasicAnswer(link, c[7], c[5]));
        }
    }
};

std::string FullCloneFile() {
    std::string file;
    for (int i = 0; i < kClonePositions; ++i)
        file += ExpectedLine(i / 256, i % 256);
    return file;
}

} // namespace

TEST(CloneRead, CompleteReadWritesAByteExactFileOfAllPositions) {
    FakeWindow w;
    w.Press();
    std::size_t answered = 0;
    // Comes back once a process-end brings no further request, which here is the one after the
    // 1665th group.
    w.AnswerReads(answered);

    ASSERT_EQ(w.sent.size(), 1665u);
    for (int i = 0; i < 1665; ++i)
        ASSERT_EQ(w.sent[i], ExpectedRequest(i / 256, i % 256)) << i;
    ASSERT_EQ(w.files.size(), 1u);
    EXPECT_EQ(w.files.begin()->first, kFileName);
    // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of about 2.5 MB.
    EXPECT_TRUE(w.files.begin()->second == FullCloneFile());
    EXPECT_EQ(w.files.begin()->second.size(), 1665u * 1539u);
    EXPECT_EQ(w.messages, (std::vector<std::string>{"克隆数据已保存！"}));
    EXPECT_FALSE(w.readFile);
    EXPECT_FALSE(w.timerRunning);
    EXPECT_FALSE(w.clone.reading());
    // The position is set back when the read completes, not at the next press.
    EXPECT_EQ(w.clone.high(), 0);
    EXPECT_EQ(w.clone.low(), 0);
}

TEST(CloneRead, EveryRequestIsEchoedAtOnceAndAgainAfterTheNextFrame) {
    FakeWindow w;
    w.Press();
    ASSERT_EQ(w.echoes.size(), 1u);
    EXPECT_EQ(w.echoes[0], std::make_pair(std::string(kReadLabel), ExpectedRequest(0, 0)));
    // The request is also kept as text, its hex without blanks, until it is taken; taking it
    // empties the store, so the second call gives nothing.
    EXPECT_EQ(w.clone.TakeDeferredEchoes(), std::string(kReadLabel) + "5906000B03000000000F47");
    EXPECT_EQ(w.clone.TakeDeferredEchoes(), "");
}

TEST(CloneRead, NewReadAfterACompletedOneStartsAtTheFirstPositionInANewFile) {
    FakeWindow w;
    w.Press();
    std::size_t answered = 0;
    w.AnswerReads(answered);
    // The clock is fixed, so the new read asks for the same name; with the old file still there it
    // would get the -2 name.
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
    // Frames 0 to 14 arrive, then 0 again in place of 15, so the group stays incomplete and its
    // process-end brings no new request.
    for (int seq = 0; seq < 15; ++seq)
        w.Frame(CloneFrame(0, 0, seq));
    w.Frame(CloneFrame(0, 0, 0));
    w.ProcessEnd();
    EXPECT_EQ(w.sent.size(), 1u);
    // The countdown starts at 3: two ticks pass quietly and the third sends the request again.
    w.Tick();
    w.Tick();
    EXPECT_EQ(w.sent.size(), 1u);
    w.Tick();
    ASSERT_EQ(w.sent.size(), 2u);
    EXPECT_EQ(w.sent[1], ExpectedRequest(0, 0));
    w.Tick(); // once run out, every second repeats
    ASSERT_EQ(w.sent.size(), 3u);
    EXPECT_EQ(w.sent[2], ExpectedRequest(0, 0));

    // A full group is now taken as if nothing had gone wrong: one line in the file, however often
    // the position was requested, and the countdown back at 3.
    w.Group(0, 0);
    w.ProcessEnd();
    ASSERT_EQ(w.sent.size(), 4u);
    EXPECT_EQ(w.sent[3], ExpectedRequest(0, 1));
    EXPECT_EQ(w.clone.retryCountdown(), 3);
    EXPECT_EQ(w.files[kFileName], ExpectedLine(0, 0));
}

// A complete group is stored without waiting for the process-end, so when the countdown runs out
// the next position is requested, not the same one again.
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

// The line of (0,0) is in the file in either case. What a stray frame changes is the step to the
// next position: a frame that is taken holds it back, an ignored one does not.
TEST_P(CloneReadStray, ProcessEndAdvancesOnlyAfterACleanGroup) {
    FakeWindow w;
    w.Press();
    w.Group(0, 0);
    w.Frame(GetParam().stray);
    w.ProcessEnd();
    EXPECT_EQ(w.sent.size(), GetParam().advances ? 2u : 1u);
    EXPECT_EQ(w.files[kFileName], ExpectedLine(0, 0));
}

// Frame 16 is ignored although it names another position, while frame 0 of another position is
// not.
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
    if (GetParam().sentOnce)
        EXPECT_EQ(w.sent[0], ExpectedRequest(0, 0)); // no UDP prefix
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
    // The rename fails, so the stored lines stay under the plain name.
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
    // From here answered is the number of requests sent before the loss; a further send would
    // raise sent above it.
    answered = w.sent.size();
    ASSERT_EQ(answered, 3u);
    const std::size_t echoes = w.echoes.size();
    switch (c.loss) {
    case Loss::Told:
        w.LinkLost();
        break;
    case Loss::TickOffSerial:
        // No LinkLost comes here; the first tick must notice the changed mode by itself, before
        // the countdown has run out.
        w.link = LinkMode::SerialClosed;
        w.Tick();
        break;
    case Loss::SendRefused:
        w.failSend = true;
        // Three ticks use up the countdown, since a send has to be tried before it can be refused.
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
    // The window passes over a name whose unfinished twin exists, and over the plain name left by
    // a failed rename, so the kept lines are not added to.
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

// The first read ends as kFileName marked unfinished. The second finds that twin, takes -2 and is
// marked in turn, and the third goes on to -3, which is still open and empty here.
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
    // A press without a serial link just echoes, so there is no read for the second loss to stop.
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
    // Requests accepted by the link before the stop.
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
    // Fed in every case: with failAppend this group is what brings the failure, and where no read
    // is running it must add neither a message nor a request.
    w.Group(0, 0);
    w.ProcessEnd();
    EXPECT_EQ(w.messages, (std::vector<std::string>{c.message}));
    EXPECT_EQ(w.sent.size(), c.sent);
    EXPECT_FALSE(w.timerRunning);
    EXPECT_FALSE(w.readFile);
    EXPECT_FALSE(w.clone.reading());
    // Only a request that went out leaves text for the later echo.
    EXPECT_EQ(w.clone.TakeDeferredEchoes().empty(), c.sent == 0);

    w.failCreate = w.failAppend = w.failSend = false;
    w.link = LinkMode::Serial;
    // Frees the name; a file left by the failed read would push the new one to -2.
    w.files.clear();
    w.Press();
    EXPECT_EQ(w.sent.back(), ExpectedRequest(0, 0));
    EXPECT_EQ(w.files.count(kFileName), 1u);
}

// A file that cannot be created stops the read before the first request, so 0 are sent; a failed
// append comes after one request. UDP starts no read, so its message has no line count.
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

// ---- write -----------------------------------------------------------------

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
    EXPECT_EQ(w.questions, (std::vector<std::string>{GetParam().question}));
    EXPECT_EQ(w.messages, (std::vector<std::string>{GetParam().message}));
    EXPECT_FALSE(w.sourceOpen);
    w.Write();
    EXPECT_EQ(w.messages.back(), "请先打开克隆文件");
}

INSTANTIATE_TEST_SUITE_P(
    Sources, CloneWriteSource,
    ::testing::Values(
        SourceCase{"Empty", "", "文件只有 0 行（完整为 1665 行），继续写入？", "档案已写入！\n共写入 0 行"},
        SourceCase{"OnlyLineEnds", "\r\r\n\r\n", "文件只有 0 行（完整为 1665 行），继续写入？",
                   "档案已写入！\n共写入 0 行"},
        SourceCase{"DamagedFirstLine", "59 06 00\r\r\n", "文件只有 1 行（完整为 1665 行），继续写入？",
                   "克隆文件第1行数据无效，写入已停止！"}),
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

TEST(CloneWrite, DamagedLineStopsTheWriteBeforeItIsSent) {
    FakeWindow w;
    std::string bad = ExpectedLine(0, 1);
    bad[96 * 2 + 50] = 'x';
    w.OpenSource(ExpectedLine(0, 0) + bad + ExpectedLine(0, 2));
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
