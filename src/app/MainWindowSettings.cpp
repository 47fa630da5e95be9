// Settings kept between runs: link fields, serial device, window geometry and split.
#include "app/MainWindow.h"

#include "app/SerialPanel.h"
#include "app/UdpPanel.h"
#include "session/NumberSettings.h"

#include <algorithm>

#include <QLayout>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>

namespace {

const QString kGeometry = QStringLiteral("window/geometry");
const QString kSplit = QStringLiteral("window/pageLogSplit");

} // namespace

void MainWindow::RestoreSettings() {
    const QSettings settings;
    m_udpPanel->Restore(settings);
    m_serialPanel->Restore(settings);
    for (const QString& notice : varno::IgnoredNumberSettings(settings))
        AppendToDisplayLog(QStringLiteral("\r\n") + notice);
    restoreGeometry(settings.value(kGeometry).toByteArray());
    FitOnScreen();
    if (!m_split->restoreState(settings.value(kSplit).toByteArray()))
        GivePagesTheirWidth();
}

// A stored size is taken only as far as the screen shows it (or the window opens anyway,
// on a screen smaller than that): a huge one would cost memory at every start and be
// written back at every close.
void MainWindow::FitOnScreen() {
    const QSize limit = screen()->availableVirtualGeometry().size().expandedTo(kDefaultSize);
    if (width() <= limit.width() && height() <= limit.height())
        return;
    resize(size().boundedTo(limit));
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
    m_udpPanel->Store(settings);
    m_serialPanel->Store(settings);
    settings.setValue(kGeometry, saveGeometry());
    settings.setValue(kSplit, m_split->saveState());
}
