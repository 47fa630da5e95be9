#pragma once

#include "session/transcript/LineKind.h"

#include <QString>

// What a log view shows: lines numbered first() to end() - 1.
class LogSource {
public:
    struct Line {
        QString text;
        varno::LineKind kind = varno::LineKind::Info;
        qint64 timeMs = 0; // 0 when the line has no time of its own
    };

    virtual ~LogSource() = default;
    virtual qint64 first() const = 0;
    virtual qint64 end() const = 0;
    virtual Line line(qint64 number) const = 0;
};
