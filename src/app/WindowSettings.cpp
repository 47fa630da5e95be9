#include "app/WindowSettings.h"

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

WindowSettings::WindowSettings(QWidget& window, UdpPanel& udp, SerialPanel& serial, QTabWidget& pages,
                               QSplitter& split, QSize defaultSize)
    : m_window(window), m_udp(udp), m_serial(serial), m_pages(pages), m_split(split),
      m_defaultSize(defaultSize) {}

QStringList WindowSettings::Restore() {
    const QSettings settings;
    m_udp.Restore(settings);
    m_serial.Restore(settings);
    const QStringList notices = varno::IgnoredNumberSettings(settings);
    m_window.restoreGeometry(settings.value(kGeometry).toByteArray());
    FitOnScreen();
    if (!m_split.restoreState(settings.value(kSplit).toByteArray()))
        GivePagesTheirWidth();
    return notices;
}

// A stored size is taken only as far as the screen shows it (or the window opens anyway,
// on a screen smaller than that): a huge one would cost memory at every start and be
// written back at every close.
void WindowSettings::FitOnScreen() {
    const QSize limit = m_window.screen()->availableVirtualGeometry().size().expandedTo(m_defaultSize);
    if (m_window.width() <= limit.width() && m_window.height() <= limit.height())
        return;
    m_window.resize(m_window.size().boundedTo(limit));
}

// Without a stored split the pages get their full width and the log the rest. The pages'
// widths grew as they were filled, which the layouts learn only once shown; and setSizes
// scales its figures to the splitter's width, so that width must be known first.
void WindowSettings::GivePagesTheirWidth() {
    m_pages.updateGeometry();
    m_window.layout()->activate();
    const int pages = m_split.widget(0)->sizeHint().width();
    m_split.setSizes({pages, std::max(0, m_split.width() - pages)});
}

void WindowSettings::Store() const {
    QSettings settings;
    m_udp.Store(settings);
    m_serial.Store(settings);
    settings.setValue(kGeometry, m_window.saveGeometry());
    settings.setValue(kSplit, m_split.saveState());
}
