// Frames the gateway originates on its own: procedure indications (0x50), the probe
// (0x70) and clone data blocks (0xC0).
#include "protocol/Codes.h"
#include "protocol/uplink/DecoderTables.h"
#include "protocol/uplink/DecoderTexts.h"
#include "protocol/uplink/FrameDecoding.h"

namespace varno::uplink {

namespace {

void Heartbeat(FrameDecoding& d) {
    d.ShowFormatted(text::kHeartbeatPeriod, d.at(9));
}

void Restarted(FrameDecoding& d) {
    d.effects().clearBusy = true;
    d.effects().clearBusyMessage = true;
}

// The end of a procedure; a frequency search reports its result with it, and a
// clone read that stored its last group asks for the next one.
void ProcedureEnded(FrameDecoding& d) {
    if (d.state().pendingKind == kQueryFrequencySearch) {
        d.ShowFormatted(text::kSearchFrequency, d.at(15));
        d.ShowFormatted(text::kSearchOccupied, d.at(30));
        d.ShowFormatted(text::kSearchOccupancy, d.at(17), d.at(18), d.at(19));
        d.effects().clearPendingKind = true;
    }
    d.effects().clearBusy = true;
    d.effects().clearBusyMessage = true;
    if (d.state().clone.groupStored)
        d.effects().clone.readStep = true;
}

constexpr IndicationRow kIndications[] = {
    {indication::kHeartbeat, "心跳指示--HO--", Heartbeat},
    {indication::kRestart, "重启指示", Restarted},
    {indication::kInProgress, "过程进行中指示", nullptr},
    {indication::kEnded, "过程结束指示", ProcedureEnded},
    {indication::kResult, "过程结果指示", nullptr},
};

} // namespace

std::span<const IndicationRow> Indications() {
    return kIndications;
}

void DecodeProcedureIndication(FrameDecoding& d) {
    for (const IndicationRow& row : Indications()) {
        if (row.code != d.at(7))
            continue;
        d.Show(row.text);
        if (row.then)
            row.then(d);
        return;
    }
}

void DecodeProbe(FrameDecoding& d) {
    d.Show(text::kProbe);
}

void DecodeCloneBlock(FrameDecoding& d) {
    d.effects().clone.storeFrame = true;
}

} // namespace varno::uplink
