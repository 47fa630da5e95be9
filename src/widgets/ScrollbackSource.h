#pragma once

#include "session/thread/Guarded.h"
#include "session/transcript/LineStore.h"
#include "widgets/LogSource.h"

// The scrollback as the view reads it: each call under the store's short lock, so the session
// may go on adding lines from its own thread. A line that has left the ring reads as empty.
class ScrollbackSource : public LogSource {
public:
    explicit ScrollbackSource(const varno::Guarded<varno::LineStore>& store) : m_store(store) {}
    qint64 first() const override {
        return m_store.Read([](const varno::LineStore& store) { return store.firstNumber(); });
    }
    qint64 end() const override {
        return m_store.Read([](const varno::LineStore& store) { return store.endNumber(); });
    }
    Line line(qint64 number) const override {
        return m_store.Read([number](const varno::LineStore& store) { return LineOf(store, number); });
    }

    // The text is copied, not shared: the store reuses the buffers of lines that leave it.
    static Line LineOf(const varno::LineStore& store, qint64 number) {
        if (number < store.firstNumber() || number >= store.endNumber())
            return Line{};
        const varno::LogLine& line = store.at(number);
        return Line{QString(line.text.constData(), line.text.size()), line.kind, line.timeMs};
    }

private:
    const varno::Guarded<varno::LineStore>& m_store;
};
