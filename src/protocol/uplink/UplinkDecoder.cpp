#include "protocol/uplink/UplinkDecoder.h"

#include <cstdio>

namespace varno {

namespace {

std::string TimeStampLine(ByteView frame) {
    const std::uint32_t stamp =
        frame[2] | (frame[3] << 8) | (frame[4] << 16) | (std::uint32_t{frame[5]} << 24);
    char line[48];
    std::snprintf(line, sizeof line, "\r\nT=%08X.%02d  ", stamp, frame[1]);
    return line;
}

} // namespace

DecodeResult DecodeUplinkFrame(ByteView received, const DecoderState& /*state*/) {
    DecodeResult result;
    if (received.empty())
        return result;
    if (received.size() < kUplinkFrameSize) {
        result.status = FrameStatus::Short;
        result.text = "非“ED”格式命令:";
        result.resultIndicator = "错误信息";
        return result;
    }
    if (received[0] != kUplinkLead) {
        result.status = FrameStatus::BadLead;
        result.resultIndicator = "数据出错!";
        return result;
    }
    const ByteView frame = received.first(kUplinkFrameSize);
    result.status = FrameStatus::Frame;
    result.text = TimeStampLine(frame);
    result.text += "-其他-";
    return result;
}

} // namespace varno
