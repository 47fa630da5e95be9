#pragma once

#include "protocol/serial/SerialStreamCutter.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

// Collects the serial stream and hands on whole 32-byte blocks, polled every 5 ms
// on the event loop.
class SerialReceiver : public QObject {
    Q_OBJECT
public:
    explicit SerialReceiver(QObject* parent = nullptr);

    // A new stream: forgets what an earlier opening left and starts polling.
    void Start();
    void Stop();
    bool running() const { return m_poll.isActive(); }

    void Feed(const QByteArray& bytes);

signals:
    void batchReady(const varno::SerialBatch& batch);

private:
    void Poll();

    varno::SerialStreamCutter m_cutter;
    QTimer m_poll;
};
