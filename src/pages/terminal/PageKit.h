#pragma once

#include "protocol/terminal/CommandRow.h"
#include "protocol/terminal/QuickCommands.h"
#include "protocol/terminal/TerminalCommand.h"
#include "widgets/ControlById.h"

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class PageCommands;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// Building blocks of the terminal pages: numbered controls, reading fields, and the one
// send procedure of their commands.
namespace terminal_page {

// Multi-line data text that upper-cases what is typed.
class UpperCaseTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit UpperCaseTextEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

template <class W> W* Numbered(int id, W* widget) {
    widget->setObjectName(QString::number(id));
    return widget;
}

QLineEdit* DigitsEdit(int id, const QString& text);
QLineEdit* TextEdit(int id, const QString& text);
// Drop-down list (editable = false) or a combo that also takes typed text.
QComboBox* Combo(int id, const QStringList& items, const QString& shown, bool editable = false);
QPushButton* Button(int id, const QString& text);
QLabel* Label(const QString& text, int id = 0);
UpperCaseTextEdit* DataText(int id, bool scrollBar);

// Item lists used by several pages.
QStringList NumberItems(int first, int last);
QStringList HexDigitItems();

// Reading and setting a control's text by id (widgets/ControlById).
using varno::ControlText;
using varno::SetControlText;
// The text of control id inside scope, as the protocol layer reads it.
varno::terminal::Field FieldOf(const QWidget& scope, int id);
void ApplyRewrites(const QWidget& scope, const std::vector<varno::terminal::Rewrite>& rewrites);

// Appends to a command data box or packet data text and scrolls to its last line.
void AppendAndScroll(QPlainTextEdit* edit, const QString& text);

// Link and send gate, then the command (or its refusal), echo, descriptive line and
// record, packet kind, pending kind, transmit and counters. True when the frame left.
bool SendTerminalCommand(PageCommands& commands, QWidget& scope,
                         const std::function<varno::terminal::Outcome()>& build);

// A table row sent with the texts of the controls fieldIds, in the row's order.
bool SendRow(PageCommands& commands, QWidget& scope, const varno::terminal::CommandRow& row,
             std::initializer_list<int> fieldIds, const std::function<varno::Bytes()>& block = {});

// The controls of one command data box: its "写入命令数据框" fields and its send.
struct CommandDataBoxIds {
    int command = 0;
    int id = 0;
    int count = 0;
    int box = 0;
};
void WriteCommandEntry(QWidget& scope, const CommandDataBoxIds& ids);
bool SendMultiTerminal(PageCommands& commands, QWidget& scope, const varno::terminal::MultiTerminalRow& row,
                       const CommandDataBoxIds& ids);

// Parameter block from check boxes and value fields in flag-bit order; id 0 = not on the page.
varno::Bytes ParameterBlockOf(const QWidget& scope, const std::array<int, 5>& checks,
                              const std::array<int, 5>& values);

// The page's content area, scrolled vertically when the tab is smaller than the page.
QVBoxLayout* ScrollingContent(QWidget* page);

// The hex boxes' light-blue background and their blue tip.
void StyleHexBox(QWidget* box);

} // namespace terminal_page
