// The parameter file log/param.txt: "参数保存", "加载" and the start-up load.
#include "pages/commandbar/CommandBarPage.h"

#include "protocol/commandbar/ParamFile.h"
#include "session/transcript/CodePage.h"
#include "session/transcript/LogFolder.h"
#include "widgets/MessageBoxes.h"

#include <QFile>
#include <QLineEdit>

namespace {

constexpr int kValuesPerRow = 3;

} // namespace

QString CommandBarPage::ParamFilePath() const {
    return varno::LogFilePath(m_start.logFolder, QStringLiteral("param.txt"));
}

void CommandBarPage::ReportFileError(const QFile& file, const QString& failureText) {
    varno::ShowPrompt(this, file.errorString());
    varno::ShowPrompt(this, failureText);
}

// A missing file reads as empty and is not created: loading leaves the working
// directory as it found it. Only the first MB is read, with one notice when there is more.
std::optional<QByteArray> CommandBarPage::ReadParamFile(const QString& failureText) {
    QFile file(ParamFilePath());
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly)) {
        ReportFileError(file, failureText);
        return std::nullopt;
    }
    QByteArray content = file.read(varno::commandbar::kParamFileReadLimit + 1);
    if (content.size() > varno::commandbar::kParamFileReadLimit) {
        content.truncate(varno::commandbar::kParamFileReadLimit);
        varno::ShowPrompt(this, QStringLiteral("参数文件超过1MB，只读取了开头部分！"));
    }
    return content;
}

QLineEdit* CommandBarPage::ValueEdit(int index) const {
    const int row = index / kValuesPerRow;
    if (index < 0 || row >= rowCount())
        return nullptr;
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    QLineEdit* const edits[kValuesPerRow] = {r.command, r.period, r.description};
    return edits[index % kValuesPerRow];
}

void CommandBarPage::FillValueEdits(const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        QLineEdit* edit = ValueEdit(static_cast<int>(i));
        if (!edit)
            return;
        edit->setText(varno::FromLegacyCodePage(QByteArray::fromStdString(values[i])));
    }
}

// Written from the start without truncating: the remainder of a longer earlier
// save stays behind the new items, and the loaders ignore it.
void CommandBarPage::SaveParams() {
    std::vector<std::string> values;
    for (int i = 0; i < kValuesPerRow * rowCount(); ++i)
        values.push_back(varno::ToLegacyCodePage(ValueEdit(i)->text()).toStdString());
    const std::string bytes = varno::commandbar::SerializeParamFile(values);
    varno::MakeLogFolder(m_start.logFolder); // without the folder the open below fails and says why
    QFile file(ParamFilePath());
    if (!file.open(QIODevice::ReadWrite)) {
        ReportFileError(file, QStringLiteral("错误！"));
        return;
    }
    const qint64 written = file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (written != static_cast<qint64>(bytes.size()) || !file.flush()) {
        ReportFileError(file, QStringLiteral("错误！"));
        return;
    }
    file.close();
    varno::ShowPrompt(this, QStringLiteral("保存成功！"));
}

// Fills the existing rows' edits; no row is added or removed, no box touched.
void CommandBarPage::LoadParams() {
    const std::optional<QByteArray> content = ReadParamFile(QStringLiteral("错误！"));
    if (!content)
        return;
    if (content->isEmpty()) {
        varno::ShowPrompt(this, QStringLiteral("没有配置文件！"));
        return;
    }
    FillValueEdits(varno::commandbar::ParseParamFile(content->toStdString()).values);
}

// The rows a close kept unsaved come back in place of the file's; the file's rows come
// back with the ticks they had.
void CommandBarPage::LoadParamsAtStartUp() {
    const std::optional<QByteArray> content = ReadParamFile(QStringLiteral("参数错误！"));
    const std::vector<varno::commandbar::RowState> fileRows = FileRows(content.value_or(QByteArray()));
    std::optional<varno::commandbar::KeptRows> kept = m_start.kept;
    if (!kept && m_start.oldTicks)
        kept = varno::commandbar::KeptFromOldTicks(fileRows, *m_start.oldTicks);
    ShowRows(varno::commandbar::RowsAtStart(fileRows, kept));
    if (kept && kept->unsaved)
        m_startUpNotice = QStringLiteral("命令栏：恢复了上次关闭时的 %1 行（未用 参数保存 写入 %2）")
                              .arg(kept->rows.size())
                              .arg(ParamFilePath());
}

std::vector<varno::commandbar::RowState> CommandBarPage::FileRows(const QByteArray& content) {
    const auto params = varno::commandbar::ParseParamFile(content.toStdString());
    std::vector<std::string> values;
    for (const std::string& value : params.values)
        values.push_back(varno::FromLegacyCodePage(QByteArray::fromStdString(value)).toStdString());
    // One row beyond the page's limit is enough to bring up its notice.
    return varno::commandbar::RowsOfParamFile(values, params.declaredCount, std::size_t{kMaxRows} + 1);
}

// At close no box may stop the console: a file that cannot be read names no rows.
QByteArray CommandBarPage::ReadParamFileQuietly() const {
    QFile file(ParamFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(varno::commandbar::kParamFileReadLimit);
}
