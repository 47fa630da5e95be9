#include "protocol/UplinkFrames.h"
#include "protocol/uplink/UplinkDecoder.h"

#include <gtest/gtest.h>

using namespace varno;
using namespace varno::test;

TEST(UplinkScanning, NothingReceivedChangesNothing) {
    const DecodeResult result = DecodeUplinkFrame({}, DecoderState{});
    EXPECT_EQ(result.status, FrameStatus::Empty);
    EXPECT_EQ(result.text, "");
    EXPECT_FALSE(result.resultIndicator);
}

TEST(UplinkScanning, ShortDatagramIsMarkedAsError) {
    const Bytes five = {0xED, 0x01, 0x02, 0x03, 0x04};
    const DecodeResult result = DecodeUplinkFrame(five, DecoderState{});
    EXPECT_EQ(result.status, FrameStatus::Short);
    EXPECT_EQ(result.text, "非“ED”格式命令:");
    EXPECT_EQ(result.resultIndicator, "错误信息");
}

TEST(UplinkScanning, WrongLeadByteOnlySetsTheIndicator) {
    Bytes frame = Frame(0x70);
    frame[0] = 0xEE;
    const DecodeResult result = DecodeUplinkFrame(frame, DecoderState{});
    EXPECT_EQ(result.status, FrameStatus::BadLead);
    EXPECT_EQ(result.text, "");
    EXPECT_EQ(result.resultIndicator, "数据出错!");
}

TEST(UplinkScanning, OnlyTheFirst32BytesOfALongDatagramAreDecoded) {
    Bytes datagram = Frame(0x70);
    const Bytes tail = Frame(0x29);
    datagram.insert(datagram.end(), tail.begin(), tail.begin() + 8);
    const DecodeResult result = DecodeUplinkFrame(datagram, DecoderState{});
    EXPECT_EQ(result.status, FrameStatus::Frame);
    EXPECT_EQ(result.text, kStamp + "网关探测");
    EXPECT_FALSE(result.resultIndicator);
}

TEST(UplinkScanning, UnlistedFrameTypeShowsOther) {
    EXPECT_EQ(DecodeUplinkFrame(Frame(0x33), DecoderState{}).text, kStamp + "-其他-");
}

TEST(UplinkScanning, TimeStampFractionHasAtLeastTwoDigits) {
    Bytes frame = Frame(0x70);
    frame[1] = 0x64;
    EXPECT_EQ(DecodeUplinkFrame(frame, DecoderState{}).text, "\r\nT=12345678.100  网关探测");
    frame[1] = 0x07;
    frame[2] = 0xAB;
    frame[5] = 0x00;
    EXPECT_EQ(DecodeUplinkFrame(frame, DecoderState{}).text, "\r\nT=003456AB.07  网关探测");
}
