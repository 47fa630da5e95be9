#include "protocol/uplink/UplinkDecoder.h"

#include "protocol/uplink/DecoderTables.h"
#include "protocol/uplink/DecoderTexts.h"
#include "protocol/uplink/FrameDecoding.h"

#include <array>
#include <span>

namespace varno {

namespace {

using uplink::FrameDecoding;
using uplink::FrameTypeRow;

constexpr std::size_t kTextCapacity = 256;

constexpr FrameTypeRow kFrameTypes[] = {
    {frame_type::kPPacket, "上行P包", uplink::DecodeUplinkP},
    {frame_type::kMPacket, "上行M包", uplink::DecodeUplinkM},
    {frame_type::kUPacket, "上行U包", uplink::DecodeUplinkU},
    {frame_type::kNormalReport, "终端常态报告", uplink::DecodeNormalReport},
    {frame_type::kUrgentState, "上行急态", uplink::DecodeUrgentState},
    {frame_type::kRequest, "终端申请", uplink::DecodeRequest},
    {frame_type::kWoken, "终端唤醒", uplink::DecodeWoken},
    {frame_type::kAsleep, "终端休眠", uplink::DecodeAsleep},
    {frame_type::kStaticAttributes, "终端静态属性", uplink::DecodeStaticAttributes},
    {frame_type::kCommManagement, "通讯管理包", uplink::DecodeManagementPacket},
    {frame_type::kIndication, "过程指示", uplink::DecodeProcedureIndication},
    {frame_type::kAnswer, "应答", uplink::DecodeAnswer},
    {frame_type::kProbe, "网关探测", uplink::DecodeProbe},
    {frame_type::kClone, "克隆数据", uplink::DecodeCloneBlock},
};

void AppendTimeStampLine(std::string& text, ByteView frame) {
    const std::uint32_t stamp =
        frame[2] | (frame[3] << 8) | (frame[4] << 16) | (std::uint32_t{frame[5]} << 24);
    const std::array<uplink::FormatArg, 2> args{uplink::ToFormatArg(stamp), uplink::ToFormatArg(frame[1])};
    uplink::AppendFormatted(text, uplink::text::kTimeStamp, args);
}
void DecodeBody(ByteView frame, const DecoderState& state, DecodeResult& result) {
    FrameDecoding decoding(frame, state, result);
    for (const FrameTypeRow& row : uplink::FrameTypes()) {
        if (row.type == frame[6]) {
            row.decode(decoding);
            return;
        }
    }
    decoding.Show(uplink::text::kOtherType);
}

} // namespace

std::span<const uplink::FrameTypeRow> uplink::FrameTypes() {
    return kFrameTypes;
}

DecodeResult DecodeUplinkFrame(ByteView received, const DecoderState& state) {
    DecodeResult result;
    if (received.empty())
        return result;
    if (received.size() < kUplinkFrameSize) {
        result.status = FrameStatus::Short;
        result.text = uplink::text::kShortFrame;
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
    // Room for the longest texts, so a frame's pieces are appended without moving.
    result.text.reserve(kTextCapacity);
    AppendTimeStampLine(result.text, frame);
    DecodeBody(frame, state, result);
    return result;
}

} // namespace varno
