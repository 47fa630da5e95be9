#pragma once

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

// Types text into an editable list key by key and leaves it with Tab, as the operator does;
// with confirm, Enter first. The window is made active, so the list's completion and its
// match on leaving take part. QTest's own key clicks take ASCII only: other characters go in
// as key events carrying their text.
inline void TypeIntoList(QComboBox& list, const QString& text, bool confirm) {
    QWidget* window = list.window();
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    list.setFocus();
    QLineEdit* edit = list.lineEdit();
    edit->clear();
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(edit, c.toLatin1());
            continue;
        }
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &key);
    }
    if (confirm)
        QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Tab);
}
