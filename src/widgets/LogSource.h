#pragma once

#include "session/transcript/LineKind.h"

#include <QString>
#include <QStringView>

#include <functional>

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

    using TextVisitor = std::function<void(qint64 number, QStringView text)>;
    // The texts of lines from to to - 1, for a scan over many lines; a source may read them
    // more cheaply than one line() each.
    virtual void VisitTexts(qint64 from, qint64 to, const TextVisitor& visit) const {
        for (qint64 n = from; n < to; ++n)
            visit(n, line(n).text);
    }
};
