#pragma once

#include <QSize>
#include <QStringList>

class QSplitter;
class QTabWidget;
class QWidget;
class SerialPanel;
class UdpPanel;

// Settings kept between runs: link fields, serial device, window geometry and the split
// between pages and log.
class WindowSettings {
public:
    WindowSettings(QWidget& window, UdpPanel& udp, SerialPanel& serial, QTabWidget& pages, QSplitter& split,
                   QSize defaultSize);

    // Stored values replace the start-up defaults; a value naming something gone is skipped
    // and comes back as a notice for the log.
    QStringList Restore();
    void Store() const;

private:
    bool RestoreGeometry(const QByteArray& stored);
    void FitOnScreen();
    void GivePagesTheirWidth();

    QWidget& m_window;
    UdpPanel& m_udp;
    SerialPanel& m_serial;
    QTabWidget& m_pages;
    QSplitter& m_split;
    QSize m_defaultSize;
};
