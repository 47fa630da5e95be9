/*
 * An event filter catches the widget's tooltip event, calls the stored function for the current
 * text and shows that.
 */
#include "widgets/ComputedTip.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

ComputedTip::ComputedTip(QWidget* target, std::function<QString()> text)
    : QObject(target), m_text(std::move(text)) {}

void ComputedTip::Attach(QWidget* target, std::function<QString()> text) {
    // The target is the filter's parent, so the two are destroyed together and the caller keeps
    // nothing.
    target->installEventFilter(new ComputedTip(target, std::move(text)));
}

bool ComputedTip::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QObject::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    // Kept as the widget's tooltip too, so it can be read back without hovering.
    widget->setToolTip(m_text());
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), widget->toolTip(), widget);
    // Taken as handled, so the widget does not show its tip a second time.
    return true;
}
