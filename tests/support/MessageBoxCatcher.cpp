/*
 * Polls every 5 ms for an active modal message box, records it and answers it, so a test gets
 * through code that is blocked in the box's own event loop.
 */
#include "support/MessageBoxCatcher.h"

#include <QAbstractButton>
#include <QApplication>

MessageBoxCatcher::MessageBoxCatcher(QMessageBox::StandardButton answer) : m_answer(answer) {
    connect(&m_timer, &QTimer::timeout, this, &MessageBoxCatcher::Poll);
    m_timer.start(5);
}

QStringList MessageBoxCatcher::texts() const {
    QStringList list;
    for (const Seen& s : m_seen)
        list << s.text;
    return list;
}

void MessageBoxCatcher::Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box)
        return;
    // Recorded before the click, which may close the box and let its owner destroy it.
    m_seen.push_back({box->windowTitle(), box->text(), box->icon()});
    QAbstractButton* button = box->button(m_answer);
    // A box without the wanted button gets OK, and one without either is rejected.
    if (!button)
        button = box->button(QMessageBox::Ok);
    if (button)
        button->click();
    else
        box->reject();
}
