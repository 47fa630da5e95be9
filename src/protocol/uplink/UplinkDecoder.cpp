#include "protocol/uplink/UplinkDecoder.h"

#include "protocol/uplink/FrameDecoding.h"

#include <cstdio>
#include <span>

namespace varno {

namespace {

using uplink::FrameDecoding;

struct FrameTypeRow {
    std::uint8_t type;
    void (*decode)(FrameDecoding&);
};

constexpr FrameTypeRow kFrameTypes[] = {
    {frame_type::kPPacket, uplink::DecodeUplinkP},
    {frame_type::kMPacket, uplink::DecodeUplinkM},
    {frame_type::kUPacket, uplink::DecodeUplinkU},
    {frame_type::kNormalReport, uplink::DecodeNormalReport},
    {frame_type::kUrgentState, uplink::DecodeUrgentState},
    {frame_type::kRequest, uplink::DecodeRequest},
    {frame_type::kWoken, uplink::DecodeWoken},
    {frame_type::kAsleep, uplink::DecodeAsleep},
    {frame_type::kStaticAttributes, uplink::DecodeStaticAttributes},
    {frame_type::kCommManagement, uplink::DecodeManagementPacket},
    {frame_type::kIndication, uplink::DecodeProcedureIndication},
    {frame_type::kAnswer, uplink::DecodeAnswer},
    {frame_type::kProbe, uplink::DecodeProbe},
    {frame_type::kClone, uplink::DecodeCloneBlock},
};

std::string TimeStampLine(ByteView frame) {
    const std::uint32_t stamp =
        frame[2] | (frame[3] << 8) | (frame[4] << 16) | (std::uint32_t{frame[5]} << 24);
    char line[48];
    std::snprintf(line, sizeof line, "\r\nT=%08X.%02d  ", stamp, frame[1]);
    return line;
}

void DecodeBody(ByteView frame, const DecoderState& state, DecodeResult& result) {
    FrameDecoding decoding(frame, state, result);
    for (const FrameTypeRow& row : kFrameTypes) {
        if (row.type == frame[6]) {
            row.decode(decoding);
            return;
        }
    }
    decoding.Show("-其他-");
}

} // namespace

DecodeResult DecodeUplinkFrame(ByteView received, const DecoderState& state) {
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
    DecodeBody(frame, state, result);
    return result;
}

} // namespace varno
