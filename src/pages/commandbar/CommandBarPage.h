#pragma once

#include "pages/commandbar/CommandBarStart.h"
#include "protocol/commandbar/CommandBarRows.h"
#include "protocol/commandbar/KeptRows.h"
#include "session/send/Outgoing.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <cstdint>

#include <optional>
#include <string>
#include <vector>

class PageCommands;
namespace varno::client {
class ConsoleClient;
}
class QCheckBox;
class QFile;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class AutoReplyEngine;
class AutoReplyTable;
class SequenceDriver;

// Tab "命令栏": up to 50 operator-defined rows, each sent once or periodically as
// it stands, kept in log/param.txt. What a row sends, and timed sending, are the engine's.
class CommandBarPage : public QWidget {
    Q_OBJECT
public:
    CommandBarPage(varno::client::ConsoleClient& client, CommandBarStart start, QWidget* parent = nullptr);
    // Post-creation set-up and the start-up load of the parameter file.
    void PostCreate();

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    // At close: the rows with their ticks, to come back at the next start in place of
    // log/param.txt when their texts were not saved, and the auto-reply rules.
    CommandBarKept KeptAtClose() const;
    // What the start-up load has to tell: rows restored in place of log/param.txt; else empty.
    QString startUpNotice() const { return m_startUpNotice; }
    // 自动应答: fed with the received frames by the window.
    AutoReplyEngine& autoReplies();
    AutoReplyTable& autoReplyTable() { return *m_autoReplyTable; }

    static constexpr int kMaxRows = varno::commandbar::kMaxRows;
    // The rows as they stand, and all of them replaced (the control API): timed sending ends;
    // why not, when there would be more rows than the page takes.
    std::vector<varno::commandbar::RowState> CurrentRows() const;
    QString ReplaceRows(const std::vector<varno::commandbar::RowState>& rows);
    // More rows than this bring up the vertical scroll bar.
    static constexpr int kRowsWithoutScrollBar = 16;
    static constexpr int kMinTimedPeriodMs = varno::commandbar::kMinTimedPeriodMs;
    // Ctrl+1 to Ctrl+9 send rows 1 to 9.
    static constexpr int kHotKeyRows = 9;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One row's controls; ids follow from its index k (frame 11300 + k, command
    // frame 11600 + 3k, period 11601 + 3k, description 11602 + 3k, ...).
    struct Row {
        QGroupBox* frame;
        QCheckBox* hex;
        QLineEdit* command;
        QCheckBox* timed;
        QLineEdit* period;
        QLineEdit* description;
        QPushButton* send;
        QCheckBox* sequence; // sent by 运行序列
        QLineEdit* delay;    // after the row in a sequence, ms
        QLabel* hotKey;      // "Ctrl+1" beside the send button of rows 1 to 9, else nullptr
    };

    void BuildFixedControls();
    void SetUpScrolling();
    void Watch(QWidget* widget);
    bool OnWheel(int delta);

    // Rows ("+", "-")
    void OnAddClicked();
    bool AppendRow();
    void RemoveLastRow();
    void LayOutContent();
    void UpdateScrollBar();

    // Sending (CommandBarPageSend.cpp)
    static varno::commandbar::RowEntry EntryOf(const Row& row);
    // The engine hears of every change to a row's texts and HEX box.
    void WatchRowEdits(int index);
    void HandOverRow(int index);
    void SendRow(int index);
    // The sent button's tooltip: what the row would put on the link now.
    QString RowPreview(int index) const;
    // Row (1-based) as a sequence or an auto-reply sends it, nothing with the reason when it cannot go.
    std::optional<Outgoing> BuildForSend(int row, std::string* refusal);
    void OnTimedBoxClicked(int index, bool checked);
    void ShowTimedPrompts(const QStringList& texts);
    // 运行序列 and 停止 (CommandBarPageSequence.cpp)
    void BuildSequenceControls();
    void RunSequence();
    void ShowSequenceRunning(bool running);
    // Ctrl+N anywhere in the window sends row N as its sent button does (CommandBarHotKeys.cpp).
    void SetUpHotKeys();
    static QString HotKeyText(int index);
    void OnHotKey(int index);

    // Parameter file (CommandBarPageParams.cpp)
    void SaveParams();
    void LoadParams();
    void LoadParamsAtStartUp();
    // The whole file, or nothing after reporting why it cannot be read.
    std::optional<QByteArray> ReadParamFile(const QString& failureText);
    void ReportFileError(const QFile& file, const QString& failureText);
    // The edit 11600 + index, or nullptr when no row holds it.
    QLineEdit* ValueEdit(int index) const;
    // Values beyond the existing edits have no place and are dropped.
    void FillValueEdits(const std::vector<std::string>& values);

    // Rows kept across a close (CommandBarPageKeeping.cpp)
    void ShowRows(const std::vector<varno::commandbar::RowState>& rows);
    // The rows the file's content names, its texts converted from the legacy code page.
    static std::vector<varno::commandbar::RowState> FileRows(const QByteArray& content);
    QByteArray ReadParamFileQuietly() const;
    // log/param.txt in the console's folder.
    QString ParamFilePath() const;

    PageCommands& m_commands;
    varno::client::ConsoleClient& m_client;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QPushButton* m_addButton = nullptr;
    QLabel* m_headers[7] = {};
    QSpinBox* m_rounds = nullptr;
    QPushButton* m_runSequence = nullptr;
    QPushButton* m_stopSequence = nullptr;
    QLabel* m_sequenceStatus = nullptr;
    SequenceDriver* m_sequence = nullptr;
    AutoReplyTable* m_autoReplyTable = nullptr;
    std::vector<Row> m_rows;

    int m_wheelRemainder = 0;
    QString m_startUpNotice;
    CommandBarStart m_start;
};
