#include "app/WindowSettings.h"

#include "app/SerialPanel.h"
#include "app/StoredSettings.h"
#include "app/UdpPanel.h"

#include <algorithm>

#include <QDataStream>
#include <QLayout>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>

namespace {

const QString kGeometry = QStringLiteral("window/geometry");
const QString kSplit = QStringLiteral("window/pageLogSplit");

// The record QWidget::saveGeometry writes (versions 1 to 3 of its format), read to its end.
bool IsWholeGeometryRecord(const QByteArray& stored) {
    QDataStream stream(stored);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0;
    quint16 minor = 0;
    stream >> magic >> major >> minor;
    if (magic != 0x1D9D0CB || major < 1 || major > 3)
        return false;
    QRect frame;
    QRect normal;
    QRect geometry;
    qint32 screen = 0;
    quint8 maximized = 0;
    quint8 fullScreen = 0;
    qint32 screenWidth = 0;
    stream >> frame >> normal >> screen >> maximized >> fullScreen;
    if (major > 1)
        stream >> screenWidth;
    if (major > 2)
        stream >> geometry;
    return stream.status() == QDataStream::Ok && !normal.isEmpty();
}

} // namespace

WindowSettings::WindowSettings(QWidget& window, UdpPanel& udp, SerialPanel& serial, QTabWidget& pages,
                               QSplitter& split, QSize defaultSize)
    : m_window(window), m_udp(udp), m_serial(serial), m_pages(pages), m_split(split),
      m_defaultSize(defaultSize) {}

QStringList WindowSettings::Restore() {
    const QSettings settings;
    m_udp.Restore(settings);
    m_serial.Restore(settings);
    QStringList notices = varno::IgnoredSettings(settings);
    if (settings.contains(kGeometry) && !RestoreGeometry(settings.value(kGeometry).toByteArray())) {
        m_window.resize(m_defaultSize);
        notices << varno::IgnoredSettingLine(
            kGeometry, settings.value(kGeometry), QStringLiteral("保存的窗口位置和大小"),
            QStringLiteral("%1 × %2").arg(m_defaultSize.width()).arg(m_defaultSize.height()));
    }
    FitOnScreen();
    if (m_split.restoreState(settings.value(kSplit).toByteArray()))
        return notices;
    if (settings.contains(kSplit))
        notices << varno::IgnoredSettingLine(kSplit, settings.value(kSplit),
                                             QStringLiteral("保存的页面与显示区的分界"),
                                             QStringLiteral("页面的全宽"));
    GivePagesTheirWidth();
    return notices;
}

// Qt takes any blob that starts like a saved geometry, whatever follows, and a window of
// no size is then opened at its smallest: the whole record must read, with a size.
bool WindowSettings::RestoreGeometry(const QByteArray& stored) {
    if (!IsWholeGeometryRecord(stored))
        return false;
    return m_window.restoreGeometry(stored);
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
