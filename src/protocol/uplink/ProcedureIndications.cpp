// Frames the gateway originates on its own: procedure indications (0x50), the probe
// (0x70) and clone data blocks (0xC0).
#include "protocol/Codes.h"
#include "protocol/uplink/FrameDecoding.h"

namespace varno::uplink {

namespace {

void Heartbeat(FrameDecoding& d) {
    d.Show(Format("心跳周期%d ", d.at(9)));
}

void Restarted(FrameDecoding& d) {
    d.effects().clearBusy = true;
    d.effects().clearBusyMessage = true;
}

// The end of a procedure; a frequency search reports its result with it, and a
// clone read that stored its last group asks for the next one.
void ProcedureEnded(FrameDecoding& d) {
    if (d.state().pendingKind == kQueryFrequencySearch) {
        d.Show(Format("   当前所处频率F%d ", d.at(15)));
        d.Show(Format("占用个数%02d ", d.at(30)));
        d.Show(Format("占用情况%02X %02X %02X", d.at(17), d.at(18), d.at(19)));
        d.effects().clearPendingKind = true;
    }
    d.effects().clearBusy = true;
    d.effects().clearBusyMessage = true;
    if (d.state().clone.groupStored)
        d.effects().clone.readStep = true;
}

struct IndicationRow {
    std::uint8_t code;
    const char* text;
    void (*then)(FrameDecoding&); // may be null
};

constexpr IndicationRow kIndications[] = {
    {indication::kHeartbeat, "心跳指示--HO--", Heartbeat},
    {indication::kRestart, "重启指示", Restarted},
    {indication::kInProgress, "过程进行中指示", nullptr},
    {indication::kEnded, "过程结束指示", ProcedureEnded},
    {indication::kResult, "过程结果指示", nullptr},
};

} // namespace

void DecodeProcedureIndication(FrameDecoding& d) {
    for (const IndicationRow& row : kIndications) {
        if (row.code != d.at(7))
            continue;
        d.Show(row.text);
        if (row.then)
            row.then(d);
        return;
    }
}

void DecodeProbe(FrameDecoding& d) {
    d.Show("网关探测");
}

void DecodeCloneBlock(FrameDecoding& d) {
    d.effects().clone.storeFrame = true;
}

} // namespace varno::uplink
