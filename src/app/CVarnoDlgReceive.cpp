// Applies the decoder's verdict on one received frame to the window.
#include "app/CVarnoDlg.h"

#include "link/SendGate.h"
#include "protocol/PacketRecords.h"
#include "protocol/uplink/UplinkDecoder.h"
#include "widgets/overview/TerminalOverview.h"

// The decoder first gets a snapshot of the pending kind, the selector and the clone position; only
// afterwards are its effects applied to the gate, the statistics and the transfer. An Empty result
// changes nothing.
void CVarnoDlg::DecodeReceivedFrame(varno::ByteView received) {
    const varno::DecoderState state{m_gate->pendingKind(), m_stats.selector, cloneCursor()};
    varno::DecodeResult result = varno::DecodeUplinkFrame(received, state);
    if (result.status == varno::FrameStatus::Empty)
        return;
    if (result.resultIndicator)
        SetResultIndicator(QString::fromStdString(*result.resultIndicator));
    // Starting a running timer restarts it, so the ten seconds count from the latest frame.
    if (result.status == varno::FrameStatus::Frame)
        m_watchdog.start();

    const varno::DecodeEffects& effects = result.effects;
    if (effects.clearPendingKind)
        m_gate->SetPendingKind(0);
    if (effects.stopResponseTimer)
        m_gate->StopResponseTimer();
    if (effects.clearBusy)
        m_gate->SetBusy(false);
    if (effects.clearBusyMessage)
        m_gate->SetBusyMessage(QString());
    if (effects.countFailure)
        m_stats.CountFailure(*effects.countFailure);
    // The overview is given the whole result, so this comes before the record is moved out of it.
    m_overview->OnFrameReceived(result);
    if (result.record)
        m_records->Add(std::move(*result.record));
    if (!result.text.empty())
        AppendToDisplayLog(QString::fromStdString(result.text), varno::LineKind::Decoded);
    if (result.status == varno::FrameStatus::Frame)
        ApplyCloneEffects(effects.clone, received.first(varno::kUplinkFrameSize));
}
