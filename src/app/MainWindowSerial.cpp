// Serial link: open and close, the port list.
#include "app/MainWindow.h"

#include "session/CSerialPort.h"
#include "session/Link.h"
#include "widgets/DisplayLog.h"
#include "widgets/MessageBoxes.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

const QString kOpenText = QStringLiteral("打开串口");
const QString kCloseText = QStringLiteral("关闭串口");

// Runs an action whenever the watched widget is hidden (the port box's drop-down closing).
class HideWatcher : public QObject {
public:
    HideWatcher(QObject* parent, std::function<void()> action)
        : QObject(parent), m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide)
            m_action();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

void MainWindow::SetUpSerial() {
    connect(&m_session->serialLink(), &varno::Link::Gone, this, &MainWindow::RefreshPortList);
    connect(m_session, &ConsoleSession::serialOpened, this, [this] {
        m_log->ShowComplete();
        m_serialButton->setText(kCloseText);
    });
    connect(m_portCombo, &QComboBox::editTextChanged, this, &MainWindow::UpdateSerialOpenButton);
    // The list is rescanned once the drop-down has closed, not while it closes.
    auto* watcher = new HideWatcher(m_portCombo, [this] {
        QTimer::singleShot(0, this, [this] {
            if (m_session->linkMode() != varno::LinkMode::Udp)
                RefreshPortList();
        });
    });
    m_portCombo->view()->installEventFilter(watcher);
}

void MainWindow::OnSerialOpenClicked() {
    if (m_serialButton->text() == kOpenText)
        OpenSerialPort();
    else
        CloseSerialPort();
}

// The line settings are the gateway's, whatever the baud rate box shows.
void MainWindow::OpenSerialPort() {
    for (int id : {1005, 1098, 1130})
        control(id)->setEnabled(false);
    m_openedPort = m_portCombo->currentText().trimmed();
    if (!m_session->OpenSerial(m_openedPort)) {
        varno::ShowPrompt(this, m_session->serialLink().lastError());
        for (int id : {1005, 1098, 1130})
            control(id)->setEnabled(true);
        return;
    }
    ShowLinkState();
    ShowPortInUse();
}

// While a port is open the box names it, whatever was picked or typed since.
void MainWindow::ShowPortInUse() {
    if (m_portCombo->currentText() != m_openedPort)
        m_portCombo->setEditText(m_openedPort);
}

void MainWindow::CloseSerialPort() {
    for (int id : {1005, 1098, 1130})
        control(id)->setEnabled(true);
    QString error;
    if (!m_session->CloseSerial(&error))
        varno::ShowPrompt(this, error);
    m_serialButton->setText(kOpenText);
    UpdateSerialOpenButton();
    ShowLinkState();
}

// A typed device (a pseudo-terminal, say) is present while its device file exists. A
// port whose link is up but whose device has gone is not.
bool MainWindow::IsPortPresent(const QString& port, const QStringList& listed) const {
    if (port.isEmpty())
        return false;
    const bool serialUp = m_session->connected() && m_session->linkMode() == varno::LinkMode::Serial;
    if (serialUp && !m_session->serialPortOpen())
        return false;
    return listed.contains(port) || QFileInfo::exists(DevicePathOf(port));
}

void MainWindow::RefreshPortList() {
    QStringList present = EnumeratePorts();
    const bool openedPresent = IsPortPresent(m_openedPort, present);
    if (openedPresent && !present.contains(m_openedPort))
        present << m_openedPort;
    if (present.isEmpty()) {
        m_portCombo->clear();
        m_knownPorts.clear();
        m_serialButton->setEnabled(false);
        DropSerialLink();
        return;
    }
    // A vanished port always refills the box, so its button offers opening again.
    const bool vanished = !openedPresent && DropSerialLink();
    const bool changed = vanished || present != m_knownPorts;
    m_knownPorts = present;
    if (m_session->connected()) {
        if (m_session->linkMode() == varno::LinkMode::Serial)
            ShowPortInUse();
        return;
    }
    if (!changed && m_portCombo->count() == m_knownPorts.size())
        return;
    m_portCombo->clear();
    m_portCombo->addItems(m_knownPorts);
    m_portCombo->setCurrentIndex(0);
    m_serialButton->setEnabled(true);
    m_serialButton->setText(kOpenText);
}

// The serial link is down (its device went away): stop cutting and let the device go.
// The window keeps the other buttons as they were; opening a port again restores them.
// True when a serial link was up.
bool MainWindow::DropSerialLink() {
    m_openedPort.clear();
    const bool wasUp = m_session->DropSerial();
    ShowLinkState();
    return wasUp;
}

// Usable whenever the box names a device, and always to close an open port; never while
// the UDP link is up.
void MainWindow::UpdateSerialOpenButton() {
    const bool udpUp = m_session->connected() && m_session->linkMode() == varno::LinkMode::Udp;
    const bool serialOpen = m_serialButton->text() == kCloseText;
    m_serialButton->setEnabled(!udpUp && (serialOpen || !m_portCombo->currentText().trimmed().isEmpty()));
}
