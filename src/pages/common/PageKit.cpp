#include "pages/common/PageKit.h"

#include "widgets/FittingScrollArea.h"
#include "widgets/TypedText.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QVBoxLayout>

namespace page_kit {

UpperCaseTextEdit::UpperCaseTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}

void UpperCaseTextEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const QString upper = text.toUpper();
    // Digits, capitals and keys without text come out unchanged and pass on as the original event;
    // "a" is replayed as an event carrying "A". Pasted text does not arrive here as typed
    // characters and keeps its case.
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
    // The pattern also accepts an empty field and sets no length or range limit; setText is not
    // checked against it.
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
    if (editable)
        varno::TakeTypedText(*combo);
    combo->addItems(items);
    // Needs the items in place: a plain list selects the matching item and stays on its first one
    // when none matches, while an editable combo shows the text regardless.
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

QLineEdit* DigitsEdit(std::string_view key, const QString& text) {
    return DigitsEdit(varno::page::NumberOf(key), text);
}

QLineEdit* TextEdit(std::string_view key, const QString& text) {
    return TextEdit(varno::page::NumberOf(key), text);
}

QComboBox* Combo(std::string_view key, const QStringList& items, const QString& shown, bool editable) {
    return Combo(varno::page::NumberOf(key), items, shown, editable);
}

QPushButton* Button(std::string_view key, const QString& text) {
    return Button(varno::page::NumberOf(key), text);
}

QLabel* Label(const QString& text, std::string_view key) {
    return Label(text, varno::page::NumberOf(key));
}

UpperCaseTextEdit* DataText(std::string_view key, bool scrollBar) {
    return DataText(varno::page::NumberOf(key), scrollBar);
}

QString ControlText(const QWidget& page, std::string_view key) {
    return varno::ControlText(page, varno::page::NumberOf(key));
}

void SetControlText(const QWidget& page, std::string_view key, const QString& text) {
    varno::SetControlText(page, varno::page::NumberOf(key), text);
}

QWidget* FindControl(const QWidget& page, std::string_view key) {
    return varno::FindControl(page, varno::page::NumberOf(key));
}

void AppendAndScroll(QPlainTextEdit* edit, const QString& text) {
    // insertPlainText works at the cursor and replaces a selection, so the cursor goes to the end
    // first. No line break is added.
    edit->moveCursor(QTextCursor::End);
    edit->insertPlainText(text);
    edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
}

QVBoxLayout* ScrollingContent(QWidget* page) {
    // The page must not have a layout yet; callers add their rows to the inner layout returned
    // below.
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
    return layout;
}

void StyleHexBox(QWidget* box) {
    box->setToolTip(QStringLiteral("十六进制格式"));
    box->setToolTipDuration(3000);
    box->setStyleSheet(QStringLiteral("QLineEdit { background-color: rgb(198, 226, 255); }"
                                      "QToolTip { color: rgb(0, 0, 255); }"));
}

} // namespace page_kit
