#pragma once

#include "session/LineStore.h"
#include "widgets/LogSource.h"

// The scrollback as the view reads it.
class ScrollbackSource : public LogSource {
public:
    explicit ScrollbackSource(const varno::LineStore& store) : m_store(store) {}
    qint64 first() const override { return m_store.firstNumber(); }
    qint64 end() const override { return m_store.endNumber(); }
    Line line(qint64 number) const override {
        const varno::LogLine& line = m_store.at(number);
        return Line{line.text, line.kind, line.timeMs};
    }

private:
    const varno::LineStore& m_store;
};
