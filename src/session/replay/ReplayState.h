#pragma once

#include "session/replay/RecordPlayer.h"

#include <QString>

#include <optional>

namespace varno {

// Where a replay stands, as a front end shows it.
struct ReplayState {
    bool open = false;
    QString path;
    bool playing = false;
    RecordPlayer::Speed speed = RecordPlayer::Speed::Recorded;
    qint64 position = 0;              // items taken
    std::optional<qint64> recordedMs; // of the last item taken
    double progress = 0;              // how far into the file, 0..1
    bool atEnd = false;
    bool reading = false;   // read at top speed (最快, or on the way to a place): cancel stops it
    bool restarted = false; // the record started again from its beginning: views start afresh
    QString stopped;        // where a damaged or cut file stopped, and why
    quint64 skippedPackets = 0;
};

} // namespace varno
