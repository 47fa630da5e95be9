#include "app/CloseOnSignal.h"

#include <QSocketNotifier>

CloseOnSignal::CloseOnSignal(std::function<void()> close, QObject* parent)
    : QObject(parent), m_close(std::move(close)) {
    if (m_signals.waitable() == varno::platform::kNoWaitable)
        return;
    m_notifier = new QSocketNotifier(m_signals.waitable(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CloseOnSignal::OnSignal);
}

// The notifier goes before the descriptor it watches is closed.
CloseOnSignal::~CloseOnSignal() {
    delete m_notifier;
}

void CloseOnSignal::OnSignal() {
    m_signals.Take();
    m_close();
}
