#pragma once

#include "platform/StopSignal.h"

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT (on Windows: Ctrl+C, closing its console, WM_CLOSE, the end of the
// session) end the console the way its close button does. The handler only leaves a byte for
// the event loop, which reads it and calls close, so no work is done inside the handler.
class CloseOnSignal : public QObject {
    Q_OBJECT
public:
    explicit CloseOnSignal(std::function<void()> close, QObject* parent = nullptr);
    ~CloseOnSignal() override;

private:
    void OnSignal();

    std::function<void()> m_close;
    varno::platform::SignalWatch m_signals{varno::platform::SignalWatch::Kind::Stop};
    QSocketNotifier* m_notifier = nullptr;
};
