#include "support/WindowFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QUdpSocket>

WindowFixture::WindowFixture(QMessageBox::StandardButton answer)
    : m_boxes(std::make_unique<MessageBoxCatcher>(answer)), m_peer(std::make_unique<FakeGateway>()),
      m_window(std::make_unique<MainWindow>()) {
    m_window->show();
}

WindowFixture::~WindowFixture() {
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

void WindowFixture::Reopen() {
    m_window->close();
    m_window = std::make_unique<MainWindow>();
    m_window->show();
}

quint16 FreeUdpPort() {
    QUdpSocket probe;
    probe.bind(QHostAddress::AnyIPv4, 0);
    return probe.localPort();
}
