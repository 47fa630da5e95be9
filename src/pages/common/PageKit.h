#pragma once

#include "protocol/page/ControlNumbers.h"
#include "widgets/ControlById.h"

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// Building blocks of the command pages: numbered controls and reading fields.
namespace page_kit {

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
// A page-table control carries its old number as its objectName: tests and outside scripts
// find it by that.
template <class W> W* Numbered(std::string_view key, W* widget) {
    return Numbered(varno::page::NumberOf(key), widget);
}

QLineEdit* DigitsEdit(int id, const QString& text);
QLineEdit* DigitsEdit(std::string_view key, const QString& text);
QLineEdit* TextEdit(int id, const QString& text);
QLineEdit* TextEdit(std::string_view key, const QString& text);
// Drop-down list (editable = false) or a combo that also takes typed text, kept as typed.
QComboBox* Combo(int id, const QStringList& items, const QString& shown, bool editable = false);
QComboBox* Combo(std::string_view key, const QStringList& items, const QString& shown, bool editable = false);
QPushButton* Button(int id, const QString& text);
QPushButton* Button(std::string_view key, const QString& text);
QLabel* Label(const QString& text, int id = 0);
QLabel* Label(const QString& text, std::string_view key);
UpperCaseTextEdit* DataText(int id, bool scrollBar);
UpperCaseTextEdit* DataText(std::string_view key, bool scrollBar);

// Reading and setting a control's text by id (widgets/ControlById) or by its page-table key.
using varno::ControlText;
using varno::SetControlText;
QString ControlText(const QWidget& page, std::string_view key);
void SetControlText(const QWidget& page, std::string_view key, const QString& text);
QWidget* FindControl(const QWidget& page, std::string_view key);
template <class W> W* Control(const QWidget& page, std::string_view key) {
    return qobject_cast<W*>(FindControl(page, key));
}

// Appends to a command data box or packet data text and scrolls to its last line.
void AppendAndScroll(QPlainTextEdit* edit, const QString& text);

// The page's content area, scrolled vertically when the tab is smaller than the page.
QVBoxLayout* ScrollingContent(QWidget* page);

// The hex boxes' light-blue background and their blue tip.
void StyleHexBox(QWidget* box);

} // namespace page_kit
