#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT end the console the way its close button does. The handler only
// writes a byte into a pipe; the event loop reads it and calls close, so no work is done
// inside the handler.
class CloseOnSignal : public QObject {
    Q_OBJECT
public:
    explicit CloseOnSignal(std::function<void()> close, QObject* parent = nullptr);
    ~CloseOnSignal() override;

private:
    void OnSignal();

    std::function<void()> m_close;
    int m_read = -1;
    QSocketNotifier* m_notifier = nullptr;
};
