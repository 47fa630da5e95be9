// Settings kept between runs: link fields, serial device, window geometry and split.
#include "app/MainWindow.h"

#include "session/CSerialPort.h"

#include <algorithm>

#include <QComboBox>
#include <QFileInfo>
#include <QLayout>
#include <QLineEdit>
#include <QSettings>
#include <QSplitter>

namespace {

const QString kRemoteAddress = QStringLiteral("link/remoteAddress");
const QString kRemotePort = QStringLiteral("link/remotePort");
const QString kLocalPort = QStringLiteral("link/localPort");
const QString kSerialDevice = QStringLiteral("link/serialDevice");
const QString kGeometry = QStringLiteral("window/geometry");
const QString kSplit = QStringLiteral("window/pageLogSplit");

void RestoreText(const QSettings& settings, const QString& key, QLineEdit* box) {
    if (settings.contains(key))
        box->setText(settings.value(key).toString());
}

} // namespace

void MainWindow::RestoreSettings() {
    const QSettings settings;
    RestoreText(settings, kRemoteAddress, m_remoteAddress);
    RestoreText(settings, kRemotePort, m_remotePort);
    RestoreText(settings, kLocalPort, m_localPort);
    // A device that is gone leaves the box as the scan filled it.
    const QString device = settings.value(kSerialDevice).toString();
    if (!device.isEmpty() && (m_knownPorts.contains(device) || QFileInfo::exists(DevicePathOf(device))))
        m_portCombo->setEditText(device);
    restoreGeometry(settings.value(kGeometry).toByteArray());
    if (!m_split->restoreState(settings.value(kSplit).toByteArray()))
        GivePagesTheirWidth();
}

// Without a stored split the pages get their full width and the log the rest. The pages'
// widths grew as they were filled, which the layouts learn only once shown; and setSizes
// scales its figures to the splitter's width, so that width must be known first.
void MainWindow::GivePagesTheirWidth() {
    m_tabs->updateGeometry();
    layout()->activate();
    const int pages = m_split->widget(0)->sizeHint().width();
    m_split->setSizes({pages, std::max(0, m_split->width() - pages)});
}

void MainWindow::StoreSettings() const {
    QSettings settings;
    settings.setValue(kRemoteAddress, m_remoteAddress->text());
    settings.setValue(kRemotePort, m_remotePort->text());
    settings.setValue(kLocalPort, m_localPort->text());
    settings.setValue(kSerialDevice, m_portCombo->currentText().trimmed());
    settings.setValue(kGeometry, saveGeometry());
    settings.setValue(kSplit, m_split->saveState());
}
