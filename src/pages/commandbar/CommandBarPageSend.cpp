// Sending a row once or on the page's timer.
#include "pages/commandbar/CommandBarPage.h"

#include "pages/SendPreview.h"
#include "pages/commandbar/FrameHelperDialog.h"
#include "protocol/DownlinkFrame.h"
#include "protocol/commandbar/HexRefusal.h"
#include "protocol/commandbar/RowPlaceholders.h"
#include "session/send/PageCommands.h"
#include "session/transcript/CodePage.h"
#include "widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

// A row's bytes leave as they stand: no frame envelope, only the link's own framing.
// A refusal comes back as its text instead.
CommandBarPage::RowBuild CommandBarPage::BuildRow(const Row& row) const {
    Outgoing out;
    out.label = (QStringLiteral("\r\n发送指令：") + row.description->text()).toStdString();
    if (row.hex->isChecked()) {
        const std::u32string text = row.command->text().toStdU32String();
        if (varno::commandbar::HasPlaceholders(text))
            return BuildPlaceholderRow(text, row.counter, std::move(out));
        if (const auto reason = varno::commandbar::HexRefusalReason(text, std::size_t{kFrameLimit}))
            return {std::nullopt,
                    QStringLiteral("发送数据长度超出范围！\n") + QString::fromStdString(*reason)};
        const varno::HexParse parsed = varno::HexToBytesKeepTail(text);
        out.bytes = parsed.bytes;
        return {std::move(out), {}};
    }
    const QByteArray text = varno::ToLegacyCodePage(row.command->text());
    if (text.size() >= kFrameLimit)
        return {std::nullopt, QStringLiteral("发送数据长度超出范围")};
    out.bytes.assign(text.begin(), text.end());
    return {std::move(out), {}};
}

// A row with placeholders builds its bytes per send, its counter as it stands now.
CommandBarPage::RowBuild CommandBarPage::BuildPlaceholderRow(const std::u32string& text,
                                                             std::uint32_t counter, Outgoing out) {
    const QString heading = QStringLiteral("发送数据长度超出范围！\n");
    varno::commandbar::ExpandedRow expanded = varno::commandbar::ExpandPlaceholders(text, counter);
    if (expanded.error)
        return {std::nullopt, heading + QString::fromStdString(*expanded.error)};
    if (expanded.bytes.size() >= std::size_t{kFrameLimit})
        return {
            std::nullopt,
            heading +
                QStringLiteral("共 %1 字节，最多 %2 字节").arg(expanded.bytes.size()).arg(kFrameLimit - 1)};
    out.bytes = std::move(expanded.bytes);
    return {std::move(out), {}, expanded.counted};
}

CommandBarPage::RowBuild CommandBarPage::BuildForSend(int index) const {
    RowBuild built = BuildRow(m_rows[static_cast<std::size_t>(index)]);
    if (!built.out || built.out->bytes.empty())
        return built;
    const varno::Bytes& bytes = built.out->bytes;
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    m_commands.NoteSent("send-hex " + raw.toHex(' ').toUpper().toStdString());
    return built;
}

void CommandBarPage::CountRowSent(int row) {
    if (row < 1 || row > rowCount())
        return;
    Row& sent = m_rows[static_cast<std::size_t>(row - 1)];
    if (BuildRow(sent).counted)
        ++sent.counter;
}

// The command bar does not wait for the send gate.
void CommandBarPage::SendRow(int index) {
    if (index < 0 || index >= rowCount())
        return;
    bool counted = false;
    const bool sent = m_commands.Send({[&]() -> std::optional<Outgoing> {
                                           RowBuild built = BuildForSend(index);
                                           counted = built.counted;
                                           if (!built.out)
                                               varno::ShowPrompt(this, built.refusal);
                                           return std::move(built.out);
                                       },
                                       SendRequest::Gate::Skip});
    if (sent && counted)
        ++m_rows[static_cast<std::size_t>(index)].counter;
}

QString CommandBarPage::RowPreview(int index) const {
    if (index < 0 || index >= rowCount())
        return {};
    const Row& row = m_rows[static_cast<std::size_t>(index)];
    const RowBuild built = BuildRow(row);
    const QString preview = SendPreviewText(m_commands, built.out, built.refusal);
    // Broken frames stay sendable on purpose; the tooltip only says what is off.
    const QString problems = FrameHelperDialog::RowDiagnosis(*row.command, *row.hex, row.counter);
    return problems.isEmpty() ? preview : preview + QStringLiteral("\n按帧检查：\n") + problems;
}

// One page timer: checking a box moves timed sending to its row (other checked
// boxes stay as they are), unchecking any box stops it.
void CommandBarPage::OnTimedBoxClicked(int index, bool checked) {
    if (!m_commands.CheckLink())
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

void CommandBarPage::OnTimedExpiry() {
    // A message box from an earlier expiry is still open in its own event loop:
    // sending from inside it would nest one more box per period.
    if (m_timedSendRunning)
        return;
    m_timedSendRunning = true;
    SendRow(m_timedRow);
    m_timedSendRunning = false;
}
