// The rows kept across a close, with their ticks, beside log/param.txt.
#include "pages/commandbar/CommandBarPage.h"

#include "pages/commandbar/AutoReplyTable.h"
#include "widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QLineEdit>

namespace vc = varno::commandbar;

namespace {

std::string Utf8(const QLineEdit* edit) {
    return edit->text().toStdString();
}

void SetText(QLineEdit* edit, const std::string& text) {
    edit->setText(QString::fromStdString(text));
}

} // namespace

std::vector<vc::RowState> CommandBarPage::CurrentRows() const {
    std::vector<vc::RowState> rows;
    for (const Row& row : m_rows) {
        rows.push_back({Utf8(row.command), Utf8(row.period), Utf8(row.description), row.hex->isChecked(),
                        row.timed->isChecked()});
        rows.back().inSequence = row.sequence->isChecked();
        rows.back().delay = Utf8(row.delay);
    }
    return rows;
}

// A restored timed tick starts no timer: sending begins only when the operator ticks it.
void CommandBarPage::ShowRows(const std::vector<vc::RowState>& rows) {
    for (const vc::RowState& state : rows) {
        if (!AppendRow()) {
            // One notice for the whole surplus, not one per row beyond the limit.
            varno::ShowPrompt(this, QStringLiteral("不能再添加！"));
            return;
        }
        const Row& row = m_rows.back();
        SetText(row.command, state.command);
        SetText(row.period, state.period);
        SetText(row.description, state.description);
        row.hex->setChecked(state.hex);
        row.timed->setChecked(state.timed);
        row.sequence->setChecked(state.inSequence);
        SetText(row.delay, state.delay);
    }
}

QString CommandBarPage::ReplaceRows(const std::vector<vc::RowState>& rows) {
    if (rows.size() > static_cast<std::size_t>(kMaxRows))
        return QStringLiteral("命令栏最多 %1 行").arg(kMaxRows);
    while (!m_rows.empty())
        RemoveLastRow();
    std::vector<vc::RowState> untimed = rows;
    for (vc::RowState& row : untimed)
        row.timed = false;
    ShowRows(untimed);
    return {};
}

CommandBarKept CommandBarPage::KeptAtClose() const {
    return {vc::KeepAtClose(CurrentRows(), FileRows(ReadParamFileQuietly())), m_autoReplyTable->keptRules()};
}
