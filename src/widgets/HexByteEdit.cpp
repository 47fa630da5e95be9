/*
 * Sorts key presses before the line edit sees them: movement and deletion keys go straight to
 * QLineEdit, while a typed character first passes through HexBoxCharacter, which either refuses it
 * or names the character to insert.
 */
#include "widgets/HexByteEdit.h"

#include "protocol/page/PageTable.h"

#include <QKeyEvent>

HexByteEdit::HexByteEdit(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(static_cast<int>(varno::page::kHexBoxLength));
}

namespace {

bool IsNavigationKey(int key) {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}

} // namespace

void HexByteEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Backspace || IsNavigationKey(event->key())) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString text = event->text();
    if (text.size() != 1) {
        event->accept(); // control characters and shortcuts are dropped
        return;
    }
    const std::optional<char> taken = varno::page::HexBoxCharacter(text.front().unicode());
    if (!taken) {
        event->accept();
        return;
    }
    const QChar c = QLatin1Char(*taken);
    if (c == text.front()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A key event's text cannot be changed in place, so a second event carries the replaced
    // character. It may live on the stack because the base handler is called directly, not through
    // the event queue.
    QKeyEvent upper(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier, QString(c));
    QLineEdit::keyPressEvent(&upper);
}
