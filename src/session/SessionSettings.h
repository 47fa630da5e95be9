#pragma once

#include "protocol/health/Alarms.h"

#include <QString>
#include <QtGlobal>

// What the session takes from the stored settings, as plain values: the window reads them,
// the runner and the tests take the defaults.
struct SessionSettings {
    // Sized for a 32-byte datagram flood: with the records and the scrollback at their own
    // bounds the console stays well under 300 MB resident.
    static constexpr qint64 kDefaultReceiveQueueBytes = 48LL << 20;

    qint64 receiveQueueBytes = kDefaultReceiveQueueBytes;
    varno::health::AlarmThresholds alarms{};
    // Where the clone files and captures go (relative to the working directory or absolute).
    QString logFolder = QStringLiteral("log");
};
