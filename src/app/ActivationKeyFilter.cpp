/*
 * Consumes presses and releases of three keys before the watched widget sees them and leaves
 * everything else to QObject.
 */
#include "app/ActivationKeyFilter.h"

#include <QKeyEvent>

bool ActivationKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested first because the cast below is valid only for key events.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool swallowed = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    return swallowed || QObject::eventFilter(watched, event);
}
