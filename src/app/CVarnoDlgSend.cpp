// The one send path every page command takes.
#include "app/CVarnoDlg.h"

#include "link/SendGate.h"
#include "link/UdpLink.h"
#include "widgets/MessageBoxes.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLineEdit>

// Both checks run, so a disconnected window with an empty port box shows two prompts. The port is
// required on the serial link too, and the stored destination is reloaded even when a check fails.
bool CVarnoDlg::CheckLink() {
    bool ok = true;
    if (!m_connected) {
        varno::ShowPrompt(this, QStringLiteral("请先连接！"));
        ok = false;
    }
    if (m_remotePort->text().isEmpty()) {
        varno::ShowPrompt(this, QStringLiteral("填入端口号！"));
        ok = false;
    }
    RefreshRemoteAddress();
    return ok;
}

// A Busy verdict is explained only if the gate holds a message; a Spacing verdict refuses the send
// silently.
int CVarnoDlg::CheckSendGate() {
    switch (m_gate->TryPass()) {
    case SendGate::Verdict::Allowed:
        return 0;
    case SendGate::Verdict::Busy:
        if (!m_gate->busyMessage().isEmpty())
            varno::ShowPrompt(this, m_gate->busyMessage());
        return 1;
    case SendGate::Verdict::Spacing:
        return 1;
    }
    return 1;
}

bool CVarnoDlg::TransmitRaw(const varno::Bytes& bytes) {
    switch (m_linkMode) {
    case varno::LinkMode::Udp:
        LoadRemoteAddress(); // sends that skip the link check still go where the boxes say
        return m_udp->Send(bytes);
    case varno::LinkMode::Serial:
        // The write is only requested here, so the true below does not say that the bytes have
        // left.
        WriteSerial(bytes);
        return true;
    default:
        return false;
    }
}

bool CVarnoDlg::SendCommand(const varno::OutgoingCommand& command) {
    if (!CheckLink())
        return false;
    if (CheckSendGate() != 0)
        return false;
    return DispatchCommand(command);
}

bool CVarnoDlg::DispatchCommand(const varno::OutgoingCommand& command) {
    const varno::Bytes frame = varno::BuildDownlinkFrame(m_linkMode, command.header, command.payload);
    EchoSentFrame(static_cast<int>(frame.size()), &frame, QString::fromStdString(command.label));
    if (!TransmitRaw(frame) && m_linkMode == varno::LinkMode::Udp) {
        varno::ShowPrompt(this, QStringLiteral("发送失败！"));
        return false;
    }
    // A failed UDP send has already returned, so it leaves the gate neither newly busy nor waiting
    // for an answer. An option that is not set leaves the gate's earlier value in place.
    const varno::PostSend& post = command.post;
    if (post.busyMessage)
        m_gate->SetBusyMessage(QString::fromStdString(*post.busyMessage));
    if (post.pendingKind)
        m_gate->SetPendingKind(*post.pendingKind);
    if (post.responseTimer)
        m_gate->RestartResponseTimer();
    if (post.markBusy)
        MarkBusy();
    return true;
}

// Flag and cursor are set together but cleared apart: OnHousekeeping restores the cursor once it
// finds the flag down.
void CVarnoDlg::MarkBusy() {
    m_gate->SetBusy(true);
    SetButtonCursor(true);
}

void CVarnoDlg::SetButtonCursor(bool wait) {
    QList<QWidget*> widgets;
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        widgets << button;
    for (QGroupBox* group : findChildren<QGroupBox*>())
        widgets << group;
    for (QWidget* widget : widgets) {
        // Unsetting lets each widget take its parent's cursor again instead of forcing an arrow on
        // it.
        if (wait)
            widget->setCursor(Qt::WaitCursor);
        else
            widget->unsetCursor();
    }
}
