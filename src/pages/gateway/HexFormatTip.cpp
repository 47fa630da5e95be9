/*
 * Shows a coloured tooltip over attached widgets on a timer of its own. Attach() stores the text
 * and installs this object as event filter; Enter starts the delay, Leave cancels it, and the
 * timeout calls Show(). One timer and one target are shared by all attached boxes, so the box
 * entered last wins.
 */
#include "pages/gateway/HexFormatTip.h"

#include <QCursor>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

HexFormatTip::HexFormatTip(QObject* parent) : QObject(parent) {
    m_delay.setSingleShot(true);
    m_delay.setInterval(kInitialDelayMs);
    connect(&m_delay, &QTimer::timeout, this, &HexFormatTip::Show);
}

void HexFormatTip::Attach(QWidget* box) {
    box->setToolTip(QStringLiteral("十六进制格式"));
    box->installEventFilter(this);
}

bool HexFormatTip::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
        m_target = qobject_cast<QWidget*>(watched);
        m_delay.start();
        break;
    case QEvent::Leave:
        m_delay.stop();
        QToolTip::hideText();
        break;
    case QEvent::ToolTip:
        return true; // shown by our own timer, in our colour
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void HexFormatTip::Show() {
    // The QPointer turns null if the box is destroyed during the delay.
    if (!m_target)
        return;
    const QString tip = QStringLiteral("<span style=\"color:#0000ff; white-space:pre\">%1</span>")
                            .arg(m_target->toolTip().toHtmlEscaped());
    QToolTip::showText(QCursor::pos(), tip, m_target, QRect(), kShowMs);
}
