#include "protocol/serial/SerialStreamCutter.h"

#include "protocol/DownlinkFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using varno::Bytes;
using varno::SerialBatch;
using varno::SerialStreamCutter;

namespace {

// A 32-byte uplink frame whose second byte tells frames apart.
Bytes Frame(std::uint8_t tag) {
    Bytes frame(32, 0x00);
    frame[0] = 0xED;
    frame[1] = tag;
    for (std::size_t i = 2; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint8_t>(tag + i);
    return frame;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t count) {
    return Bytes(bytes.begin() + from, bytes.begin() + from + count);
}

// What the window would show for a batch: the skip line, then each block by its first two bytes.
std::string Describe(const SerialBatch& batch) {
    std::string text = varno::SkipLineText(batch.skipped);
    for (std::size_t i = 0; i < batch.blockCount(); ++i) {
        char head[16];
        std::snprintf(head, sizeof head, "[%02X%02X]", batch.block(i)[0], batch.block(i)[1]);
        text += head;
    }
    return text + "|";
}

// Bytes arrive, then `polls` poll periods pass.
struct Step {
    Bytes bytes;
    int polls;
};

struct LineCase {
    const char* name;
    std::vector<Step> steps;
    std::string shown; // batches in order, each ended by "|"
    std::size_t pendingAfter;
};

std::string PlayLine(SerialStreamCutter& cutter, const std::vector<Step>& steps) {
    std::string shown;
    for (const Step& step : steps) {
        cutter.Feed(step.bytes);
        for (int i = 0; i < step.polls; ++i) {
            if (auto batch = cutter.Poll())
                shown += Describe(*batch);
        }
    }
    return shown;
}

class QuietLineCutting : public testing::TestWithParam<LineCase> {};

TEST_P(QuietLineCutting, CutsWhatArrivedOnceTheLinePauses) {
    SerialStreamCutter cutter;
    EXPECT_EQ(PlayLine(cutter, GetParam().steps), GetParam().shown);
    EXPECT_EQ(cutter.pending(), GetParam().pendingAfter);
}

const Bytes kStray{0x01, 0x02, 0x03};

INSTANTIATE_TEST_SUITE_P(
    Stream, QuietLineCutting,
    testing::Values(
        LineCase{"OneFrameOneBlock", {{Frame(5), 2}}, "[ED05]|", 0},
        LineCase{"NothingBeforeTheFirstPause", {{Frame(5), 1}}, "", 32},
        LineCase{"StrayBytesBeforeTheStreamStartAreDropped", {{kStray, 2}, {Frame(5), 2}}, "[ED05]|", 0},
        LineCase{"StrayBytesAfterFramesAreListed",
                 {{Frame(1), 2}, {Join({kStray, Frame(2)}), 2}},
                 "[ED01]|\r\n未解析 01 02 03 长度03 [ED02]|",
                 0},
        LineCase{"StrayBytesBetweenFramesShiftTheSecondBlock",
                 {{Join({Frame(1), kStray, Frame(2)}), 2}},
                 "[ED01][0102]|",
                 3},
        LineCase{"TwoFramesInOneBurst", {{Join({Frame(1), Frame(2)}), 2}}, "[ED01][ED02]|", 0},
        LineCase{"TwentyBytesWaitForMore", {{Slice(Frame(1), 0, 20), 5}}, "", 20},
        LineCase{
            "FrameSplitByAPause", {{Slice(Frame(1), 0, 20), 4}, {Slice(Frame(1), 20, 12), 2}}, "[ED01]|", 0},
        LineCase{
            "GarbageWithoutALeadIsSkippedWhole",
            {{Frame(1), 2}, {Bytes(40, 0x55), 2}},
            "[ED01]|\r\n未解析 55 55 55 55 55 55 55 55 55 55 55 55 55 55 55 55 55 55 55 55 55 55 55 55 55 "
            "55 55 55 55 55 55 55 55 55 55 55 55 55 55 55 长度40 |",
            0},
        LineCase{"AWholeMultipleIsCutAsItStands",
                 {{Frame(1), 2}, {Join({kStray, Slice(Frame(2), 0, 29)}), 2}},
                 "[ED01]|[0102]|",
                 0},
        LineCase{"ARemainderStartsTheNextBatch",
                 {{Join({Frame(1), kStray, Frame(2)}), 2}, {Frame(3), 2}},
                 "[ED01][0102]|\r\n未解析 1F 20 21 长度03 [ED03]|",
                 0}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(SerialStreamCutter, AContinuousStreamIsHandedOnWithinTheBoundedWait) {
    Bytes sent;
    for (int i = 0; i < 1500; ++i) {
        const Bytes frame = Frame(static_cast<std::uint8_t>(i));
        sent.insert(sent.end(), frame.begin(), frame.end());
    }
    SerialStreamCutter cutter;
    Bytes handedOn;
    int longestWait = 0;
    int sinceLastBatch = 0;
    // 46 bytes per 5 ms poll: the line never pauses.
    for (std::size_t at = 0; at < sent.size(); at += 46) {
        cutter.Feed(varno::ByteView(sent).subspan(at, std::min<std::size_t>(46, sent.size() - at)));
        ++sinceLastBatch;
        if (auto batch = cutter.Poll()) {
            EXPECT_TRUE(batch->skipped.empty());
            handedOn.insert(handedOn.end(), batch->blocks.begin(), batch->blocks.end());
            longestWait = std::max(longestWait, sinceLastBatch);
            sinceLastBatch = 0;
        }
    }
    EXPECT_LE(longestWait, SerialStreamCutter::kForcedCutPolls);
    EXPECT_GT(handedOn.size(), sent.size() / 2);
    ASSERT_EQ(handedOn.size() + cutter.pending(), sent.size());
    EXPECT_TRUE(std::equal(handedOn.begin(), handedOn.end(), sent.begin()));
    const auto last = cutter.Poll(); // the line pauses
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(handedOn.size() + last->blocks.size(), sent.size());
}

TEST(SerialStreamCutter, ReachingTheCapacityHandsOnInsteadOfDropping) {
    SerialStreamCutter cutter;
    Bytes burst;
    burst.reserve(SerialStreamCutter::kCapacity + 64);
    while (burst.size() < SerialStreamCutter::kCapacity + 40) {
        const Bytes frame = Frame(static_cast<std::uint8_t>(burst.size() / 32));
        burst.insert(burst.end(), frame.begin(), frame.end());
    }
    burst.resize(SerialStreamCutter::kCapacity + 40);
    cutter.Feed(burst);
    const auto batch = cutter.Poll(); // bytes still arriving, but the collection is full
    ASSERT_TRUE(batch.has_value());
    EXPECT_EQ(batch->blocks.size(), SerialStreamCutter::kCapacity + 32);
    EXPECT_EQ(cutter.pending(), 8u);
    EXPECT_TRUE(std::equal(batch->blocks.begin(), batch->blocks.end(), burst.begin()));
}

TEST(SerialStreamCutter, ResetStartsANewStream) {
    SerialStreamCutter cutter;
    cutter.Feed(Join({Frame(1), Slice(Frame(2), 0, 10)}));
    cutter.Reset();
    EXPECT_EQ(cutter.pending(), 0u);
    cutter.Feed(kStray);
    EXPECT_EQ(cutter.pending(), 0u);
    cutter.Feed(Frame(3));
    cutter.Poll();
    const auto batch = cutter.Poll();
    ASSERT_TRUE(batch.has_value());
    EXPECT_EQ(Describe(*batch), "[ED03]|");
}

TEST(SerialStreamCutter, SkipLineIsEmptyWhenNothingWasSkipped) {
    EXPECT_EQ(varno::SkipLineText({}), "");
    const Bytes one{0xAB};
    EXPECT_EQ(varno::SkipLineText(one), "\r\n未解析 AB 长度01 ");
}

} // namespace

// The link ends before the next poll: whatever was collected is still handed on.
struct DrainCase {
    const char* name;
    Bytes fed;
    std::vector<std::string> shown; // Describe() of each batch
};

class SerialStreamDrain : public ::testing::TestWithParam<DrainCase> {};

TEST_P(SerialStreamDrain, HandsOnEverythingCollected) {
    SerialStreamCutter cutter;
    cutter.Feed(GetParam().fed);
    std::vector<std::string> shown;
    for (const SerialBatch& batch : cutter.Drain())
        shown.push_back(Describe(batch));
    EXPECT_EQ(shown, GetParam().shown);
    EXPECT_EQ(cutter.pending(), 0u);
    EXPECT_TRUE(cutter.Drain().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SerialStreamDrain,
    ::testing::Values(DrainCase{"Nothing", {}, {}},
                      DrainCase{"TwoWholeFrames", Join({Frame(1), Frame(2)}), {"[ED01][ED02]|"}},
                      DrainCase{"FrameAndUnfinishedTail",
                                Join({Frame(1), Slice(Frame(2), 0, 5)}),
                                {"[ED01]|", "\r\n未解析 ED 02 04 05 06 长度05 |"}},
                      DrainCase{
                          "OnlyATail",
                          Slice(Frame(3), 0, 31),
                          {"\r\n未解析 " + varno::BytesToHexText(Slice(Frame(3), 0, 31)) + "长度31 |"}}),
    [](const auto& info) { return std::string(info.param.name); });
