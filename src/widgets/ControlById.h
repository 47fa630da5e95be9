#pragma once

#include <QString>
#include <QWidget>

// Every numbered control carries its id as objectName; this is the one way to reach it.
namespace varno {

// The control id inside scope (at any depth), or null.
QWidget* FindControl(const QWidget& scope, int id);

template <class W> W* Control(const QWidget& scope, int id) {
    return qobject_cast<W*>(FindControl(scope, id));
}

// The text of a line edit, combo box (its current text) or plain text edit, as the protocol
// layer reads it; empty for other controls.
QString ControlText(const QWidget& scope, int id);
// Sets that text; a list that takes no typed text selects the item with the text, if any.
void SetControlText(const QWidget& scope, int id, const QString& text);

} // namespace varno
