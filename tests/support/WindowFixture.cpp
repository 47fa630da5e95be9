/*
 * Sets up a main window together with a message box catcher and a fake gateway, and reaches the
 * window's controls by id. Reads and writes of text go through find(), which needs a window, so
 * with a start other than Now StartWindow must come first.
 */
#include "support/WindowFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

WindowFixture::WindowFixture(QMessageBox::StandardButton answer, WindowStart start,
                             Engine::Threading threading)
    : m_boxes(std::make_unique<MessageBoxCatcher>(answer)), m_peer(std::make_unique<FakeGateway>()),
      m_threading(threading) {
    if (start == WindowStart::Now)
        StartWindow();
}

WindowFixture::~WindowFixture() {
    // The window goes first, while the peer and the box catcher it may still use exist.
    m_window.reset();
    m_peer.reset();
    m_boxes.reset();
}

QWidget* WindowFixture::find(int id) const {
    if (QWidget* own = m_window->control(id))
        return own;
    return varno::FindControl(*m_window, id);
}

QString WindowFixture::text(int id) const {
    QWidget* widget = find(id);
    if (const auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (const auto* box = qobject_cast<QComboBox*>(widget))
        return box->currentText();
    // Whatever is none of the types above must be a QLineEdit, as the cast is not checked.
    return qobject_cast<QLineEdit*>(widget)->text();
}

void WindowFixture::setText(int id, const QString& text) const {
    QWidget* widget = find(id);
    if (auto* box = qobject_cast<QComboBox*>(widget))
        box->setEditText(text);
    else
        qobject_cast<QLineEdit*>(widget)->setText(text);
}

void WindowFixture::click(int id) const {
    control<QAbstractButton>(id)->click();
}

void WindowFixture::StartWindow() {
    // Destroys the old window before the new one is built; the assignment alone would do so only
    // afterwards.
    m_window.reset();
    m_window = std::make_unique<MainWindow>(m_threading);
    m_window->show();
}

void WindowFixture::Reopen() {
    // Runs the window's close handling, which destruction alone would not. The closed window still
    // exists while its successor is constructed.
    m_window->close();
    m_window = std::make_unique<MainWindow>(m_threading);
    m_window->show();
}
