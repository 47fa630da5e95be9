#pragma once

#include "session/thread/Guarded.h"
#include "session/transcript/LineStore.h"
#include "widgets/LogSource.h"

#include <algorithm>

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

    // A few hundred lines a lock, read in place: the session waits for no long scan.
    void VisitTexts(qint64 from, qint64 to, const TextVisitor& visit) const override {
        for (qint64 chunk = from; chunk < to; chunk += kVisitChunk) {
            m_store.Read([&](const varno::LineStore& store) {
                const qint64 stop = std::min({to, chunk + kVisitChunk, store.endNumber()});
                for (qint64 n = std::max(chunk, store.firstNumber()); n < stop; ++n)
                    visit(n, store.at(n).text);
            });
        }
    }

    // The text is copied, not shared: the store reuses the buffers of lines that leave it.
    static Line LineOf(const varno::LineStore& store, qint64 number) {
        if (number < store.firstNumber() || number >= store.endNumber())
            return Line{};
        const varno::LogLine& line = store.at(number);
        return Line{QString(line.text.constData(), line.text.size()), line.kind, line.timeMs};
    }

private:
    static constexpr qint64 kVisitChunk = 512;
    const varno::Guarded<varno::LineStore>& m_store;
};
