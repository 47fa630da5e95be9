#include "support/WindowFixture.h"

#include <QAbstractButton>
#include <QLabel>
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

QString WindowFixture::text(int id) const {
    if (const auto* label = control<QLabel>(id))
        return label->text();
    return varno::ControlText(*m_window, id);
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
