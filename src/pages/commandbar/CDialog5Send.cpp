// Sending a row once or on the page's timer.
#include "pages/commandbar/CDialog5.h"

#include "app/CVarnoDlg.h"
#include "app/LegacyText.h"
#include "protocol/DownlinkFrame.h"
#include "widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

// A row's bytes leave as they stand: no frame envelope, only the UDP prefix.
void CDialog5::SendRow(int index) {
    if (index < 0 || index >= rowCount())
        return;
    const Row& row = m_rows[static_cast<std::size_t>(index)];
    const varno::LinkMode mode = m_main.linkMode();
    varno::Bytes out;
    if (mode == varno::LinkMode::Udp)
        out.assign(varno::kUdpPrefix.begin(), varno::kUdpPrefix.end());
    if (!m_main.CheckLink())
        return;
    if (row.hex->isChecked()) {
        const varno::HexParse parsed = varno::HexToBytesKeepTail(row.command->text().toStdU32String());
        if (!parsed.valid() || parsed.count >= std::size_t{kFrameLimit}) {
            varno::ShowPrompt(this, QStringLiteral("发送数据长度超出范围！"));
            return;
        }
        out.insert(out.end(), parsed.bytes.begin(), parsed.bytes.end());
    } else {
        const QByteArray text = varno::ToLegacyCodePage(row.command->text());
        if (text.size() >= kFrameLimit) {
            varno::ShowPrompt(this, QStringLiteral("发送数据长度超出范围"));
            return;
        }
        out.insert(out.end(), text.begin(), text.end());
    }
    m_main.EchoSentFrame(static_cast<int>(out.size()), &out,
                         QStringLiteral("\r\n发送指令：") + row.description->text());
    if (mode == varno::LinkMode::Udp) {
        if (!m_main.TransmitRaw(out))
            varno::ShowPrompt(this, QStringLiteral("发送失败！"));
        return;
    }
    if (mode == varno::LinkMode::Serial && !out.empty())
        m_main.TransmitRaw(out);
}

// One page timer: checking a box moves timed sending to its row (other checked
// boxes stay as they are), unchecking any box stops it.
void CDialog5::OnTimedBoxClicked(int index, bool checked) {
    if (!m_main.CheckLink())
        return;
    const Row& row = m_rows[static_cast<std::size_t>(index)];
    if (!checked) {
        row.send->setEnabled(true);
        m_timer.stop();
        return;
    }
    row.send->setEnabled(false);
    // The box keeps the operator's text; only the timer is held to the minimum.
    const long long period = varno::LeadingDecimal(row.period->text().toStdU32String());
    m_timer.start(static_cast<int>(std::max<long long>(period, kMinTimedPeriodMs)));
    m_timedRow = index;
}

void CDialog5::OnTimedExpiry() {
    // A message box from an earlier expiry is still open in its own event loop:
    // sending from inside it would nest one more box per period.
    if (m_timedSendRunning)
        return;
    m_timedSendRunning = true;
    SendRow(m_timedRow);
    m_timedSendRunning = false;
}
