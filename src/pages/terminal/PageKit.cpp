/*
 * Creates the terminal pages' controls and carries their commands from the screen to the session.
 * Numbered controls are read into fields, a build callback turns the fields into an outcome, and
 * SendTerminalCommand either prompts with the refusal or writes the rewrites back and hands the
 * command on. SendRow and SendMultiTerminal differ only in the callback they supply. A command
 * data box takes two steps: WriteCommandEntry first collects entries in the box, and
 * SendMultiTerminal later sends what has gathered there.
 */
#include "pages/terminal/PageKit.h"

#include "protocol/terminal/ParameterBlock.h"
#include "session/PageCommands.h"
#include "widgets/FittingScrollArea.h"
#include "widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QVBoxLayout>

namespace terminal_page {

UpperCaseTextEdit::UpperCaseTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}

// Lower-case text is replayed as a copied key event with upper-case text, so typing a inserts A.
// Only key presses pass through here; text inserted by code, as in AppendAndScroll, keeps its
// case.
void UpperCaseTextEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const QString upper = text.toUpper();
    if (upper == text) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent shifted(event->type(), event->key(), event->modifiers(), upper, event->isAutoRepeat(),
                      static_cast<ushort>(event->count()));
    QPlainTextEdit::keyPressEvent(&shifted);
}

QLineEdit* DigitsEdit(int id, const QString& text) {
    QLineEdit* edit = TextEdit(id, text);
    // Accepts any number of digits, none included, and keeps leading zeros such as 0001. It limits
    // what the user types, not text set by code.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QLineEdit* TextEdit(int id, const QString& text) {
    auto* edit = Numbered(id, new QLineEdit(text));
    edit->setMinimumWidth(44);
    return edit;
}

QComboBox* Combo(int id, const QStringList& items, const QString& shown, bool editable) {
    auto* combo = Numbered(id, new QComboBox);
    combo->setEditable(editable);
    combo->addItems(items);
    // Comes after addItems because a fixed list can only select an entry it already holds, and
    // unmatched text leaves the first entry chosen. An editable combo takes the text as it is.
    combo->setCurrentText(shown);
    combo->setMaxVisibleItems(16);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

QPushButton* Button(int id, const QString& text) {
    return Numbered(id, new QPushButton(text));
}

QLabel* Label(const QString& text, int id) {
    auto* label = new QLabel(text);
    if (id != 0)
        label->setObjectName(QString::number(id));
    return label;
}

UpperCaseTextEdit* DataText(int id, bool scrollBar) {
    auto* edit = Numbered(id, new UpperCaseTextEdit);
    edit->setVerticalScrollBarPolicy(scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit->setFixedHeight(46);
    return edit;
}

QStringList NumberItems(int first, int last) {
    QStringList items;
    // Both ends are included: 1 to 8 gives eight items, and first above last gives none.
    for (int i = first; i <= last; ++i)
        items << QString::number(i);
    return items;
}

QStringList HexDigitItems() {
    QStringList items = NumberItems(0, 9);
    items << QStringLiteral("A") << QStringLiteral("B") << QStringLiteral("C") << QStringLiteral("D")
          << QStringLiteral("E") << QStringLiteral("F");
    return items;
}

varno::terminal::Field FieldOf(const QWidget& scope, int id) {
    return {id, ControlText(scope, id).toStdString()};
}

void ApplyRewrites(const QWidget& scope, const std::vector<varno::terminal::Rewrite>& rewrites) {
    for (const varno::terminal::Rewrite& rewrite : rewrites)
        SetControlText(scope, rewrite.id, QString::fromStdString(rewrite.text));
}

void AppendAndScroll(QPlainTextEdit* edit, const QString& text) {
    // Text goes in at the cursor, which the user may have moved, so it is put at the end first. No
    // line break is added; the text must bring its own.
    edit->moveCursor(QTextCursor::End);
    edit->insertPlainText(text);
    edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
}

// Rewrites and refusals belong to the page; the rest is the session's one send pipeline.
bool SendTerminalCommand(PageCommands& commands, QWidget& scope,
                         const std::function<varno::terminal::Outcome()>& build) {
    // The callback refers to this call's arguments, so Send must run it before returning. The
    // controls are read inside it, not before.
    return commands.Send({[&]() -> std::optional<Outgoing> {
        const varno::terminal::Outcome outcome = build();
        if (!outcome.send) {
            varno::ShowPrompt(&scope, QString::fromStdString(outcome.refusal));
            return std::nullopt;
        }
        // Reached only for an accepted command, so a refusal leaves the controls as the user typed
        // them.
        ApplyRewrites(scope, outcome.send->rewrites);
        return Outgoing::Terminal(*outcome.send);
    }});
}

bool SendRow(PageCommands& commands, QWidget& scope, const varno::terminal::CommandRow& row,
             std::initializer_list<int> fieldIds, const std::function<varno::Bytes()>& block) {
    return SendTerminalCommand(commands, scope, [&] {
        std::vector<varno::terminal::Field> fields;
        for (int id : fieldIds)
            fields.push_back(FieldOf(scope, id));
        const varno::Bytes extra = block ? block() : varno::Bytes{};
        return varno::terminal::Outcome::Send(varno::terminal::BuildFromRow(row, fields, extra));
    });
}

void WriteCommandEntry(QWidget& scope, const CommandDataBoxIds& ids) {
    const varno::terminal::CommandEntry entry = varno::terminal::WriteCommandEntry(
        FieldOf(scope, ids.command), FieldOf(scope, ids.id), FieldOf(scope, ids.count));
    ApplyRewrites(scope, entry.rewrites);
    AppendAndScroll(varno::Control<QPlainTextEdit>(scope, ids.box), QString::fromStdString(entry.appended));
    // Written last, so the new count stands even if a rewrite touched the same control.
    SetControlText(scope, ids.count, QString::fromStdString(entry.count));
}

bool SendMultiTerminal(PageCommands& commands, QWidget& scope, const varno::terminal::MultiTerminalRow& row,
                       const CommandDataBoxIds& ids) {
    return SendTerminalCommand(commands, scope, [&] {
        return varno::terminal::BuildMultiTerminal(row, FieldOf(scope, ids.count), FieldOf(scope, ids.box));
    });
}

varno::Bytes ParameterBlockOf(const QWidget& scope, const std::array<int, 5>& checks,
                              const std::array<int, 5>& values) {
    varno::terminal::ParameterInputs inputs;
    for (std::size_t i = 0; i < checks.size(); ++i) {
        // A skipped slot keeps its default input and the later ones keep their index, since the
        // index is the flag position.
        if (checks[i] == 0)
            continue;
        auto* check = varno::Control<QCheckBox>(scope, checks[i]);
        inputs.ticked[i] = check && check->isChecked();
        inputs.values[i] = FieldOf(scope, values[i]);
    }
    return varno::terminal::BuildParameterBlock(inputs);
}

QVBoxLayout* ScrollingContent(QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new FittingScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    // Callers add their sections to this inner layout; the page itself already has the outer one.
    return layout;
}

void StyleHexBox(QWidget* box) {
    box->setToolTip(QStringLiteral("十六进制格式"));
    box->setToolTipDuration(3000);
    // The background rule matches QLineEdit only, so the box has to derive from it.
    box->setStyleSheet(QStringLiteral("QLineEdit { background-color: rgb(198, 226, 255); }"
                                      "QToolTip { color: rgb(0, 0, 255); }"));
}

} // namespace terminal_page
