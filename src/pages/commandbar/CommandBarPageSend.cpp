// Sending a row once or on the engine's timer: the page hands over its rows and shows the
// engine's answers.
#include "pages/commandbar/CommandBarPage.h"

#include "client/ConsoleClient.h"

#include "pages/SendPreview.h"
#include "pages/commandbar/FrameHelperDialog.h"
#include "session/send/CommandBarSender.h"
#include "widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

varno::commandbar::RowEntry CommandBarPage::EntryOf(const Row& row) {
    return {row.command->text().toStdU32String(), row.hex->isChecked(), row.description->text().toStdString(),
            row.period->text().toStdU32String()};
}

void CommandBarPage::HandOverRow(int index) {
    m_client.Post(varno::client::SetCommandBarRow{index, EntryOf(m_rows[static_cast<std::size_t>(index)])});
}

void CommandBarPage::WatchRowEdits(int index) {
    const Row& row = m_rows[static_cast<std::size_t>(index)];
    const auto handOver = [this, index] { HandOverRow(index); };
    for (QLineEdit* edit : {row.command, row.period, row.description})
        connect(edit, &QLineEdit::textChanged, this, handOver);
    connect(row.hex, &QCheckBox::toggled, this, handOver);
    HandOverRow(index);
}

void CommandBarPage::SendRow(int index) {
    if (index < 0 || index >= rowCount())
        return;
    const CommandBarPress press = m_client.Do(varno::client::SendCommandBarRow{index});
    if (!press.refusal.empty())
        varno::ShowPrompt(this, QString::fromStdString(press.refusal));
}

std::optional<Outgoing> CommandBarPage::BuildForSend(int row, std::string* refusal) {
    const varno::commandbar::RowBuild built = m_client.Do(varno::client::BuildCommandBarRow{row});
    if (!built.bytes) {
        *refusal = built.refusal;
        return std::nullopt;
    }
    return CommandBarSender::ToOutgoing(built);
}

QString CommandBarPage::RowPreview(int index) const {
    if (index < 0 || index >= rowCount())
        return {};
    const Row& row = m_rows[static_cast<std::size_t>(index)];
    const CommandBarPreview preview = m_client.Do(varno::client::PreviewCommandBarRow{index});
    const std::optional<Outgoing> out =
        preview.built.bytes ? std::optional(CommandBarSender::ToOutgoing(preview.built)) : std::nullopt;
    const QString text = SendPreviewText(m_commands, out, QString::fromStdString(preview.built.refusal));
    // Broken frames stay sendable on purpose; the tooltip only says what is off.
    const QString problems = FrameHelperDialog::RowDiagnosis(*row.command, *row.hex, preview.counter);
    return problems.isEmpty() ? text : text + QStringLiteral("\n按帧检查：\n") + problems;
}

// Each box waits for its answer; timed sending sends again once all were answered.
void CommandBarPage::ShowTimedPrompts(const QStringList& texts) {
    for (const QString& text : texts)
        varno::ShowPrompt(this, text);
    m_client.Do(varno::client::AnswerTimedPrompts{});
}

void CommandBarPage::OnTimedBoxClicked(int index, bool checked) {
    if (!m_client.Do(varno::client::ClickTimedBox{index, checked}))
        return;
    m_rows[static_cast<std::size_t>(index)].send->setEnabled(!checked);
}
