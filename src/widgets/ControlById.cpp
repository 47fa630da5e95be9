/*
 * Finds widgets by the decimal id in their objectName, then reads or sets their text according to
 * the widget's type.
 */
#include "widgets/ControlById.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace varno {

QWidget* FindControl(const QWidget& scope, int id) {
    return scope.findChild<QWidget*>(QString::number(id));
}

QString ControlText(const QWidget& scope, int id) {
    QWidget* w = FindControl(scope, id);
    // qobject_cast passes null through, so an unknown id falls to the end and reads as empty text.
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    if (auto* text = qobject_cast<QPlainTextEdit*>(w))
        return text->toPlainText();
    return {};
}

void SetControlText(const QWidget& scope, int id, const QString& text) {
    QWidget* w = FindControl(scope, id);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(text);
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // An editable box takes any text; a fixed list needs an exact, case-sensitive match and
        // otherwise keeps its selection.
        if (combo->isEditable())
            combo->setEditText(text);
        else if (const int index = combo->findText(text); index >= 0)
            combo->setCurrentIndex(index);
        return;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        plain->setPlainText(text);
}

} // namespace varno
