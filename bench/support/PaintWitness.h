#pragma once
// When the display's lines were painted. The witness is a transparent child covering the log
// view's viewport, so it is painted right after the lines in the same pass. On each whole
// repaint every stamped line up to the newest line in sight counts as shown at that moment
// (lines the view scrolled past between two repaints count too: the display has moved on
// beyond them). The witness runs on the thread it measures, so it reads the stamps of about
// kReadPerPaint lines a repaint, each standing for the lines up to the next one read
// (reading all of a flood's repaint, up to the whole scrollback, took 8-10 ms and showed in
// the gaps it measures).
#include "session/thread/Guarded.h"
#include "session/transcript/LineStore.h"
#include "support/StampedTraffic.h"
#include "widgets/LogView.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPaintEvent>
#include <QWidget>

#include <utility>
#include <vector>

namespace bench {

class PaintWitness : public QWidget {
public:
    PaintWitness(LogView* view, const varno::Guarded<varno::LineStore>& store)
        : QWidget(view->viewport()), m_view(view), m_store(store),
          m_next(store.Read([](const varno::LineStore& lines) { return lines.endNumber(); })) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(view->viewport()->rect());
        view->viewport()->installEventFilter(this);
        show();
    }

    struct Shown {
        qint64 sequence;
        qint64 atNs;
        qint64 weight; // the lines this one stands for
    };
    static constexpr qint64 kReadPerPaint = 256;
    const std::vector<Shown>& shown() const { return m_shown; }
    // The witness's own time on the GUI thread.
    double ownMs() const { return static_cast<double>(m_ownNs) / 1e6; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            setGeometry(m_view->viewport()->rect());
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent* event) override {
        const qint64 now = NowNs();
        if (event->rect() != rect())
            return; // a part of the view (a button) repainted, not the lines
        QElapsedTimer own;
        own.start();
        m_store.Read([&](const varno::LineStore& lines) { Witness(lines, now); });
        m_ownNs += own.nsecsElapsed();
    }

private:
    void Witness(const varno::LineStore& store, qint64 now) {
        const qint64 top = std::max(m_view->topLine(), store.firstNumber());
        const int rows = m_view->viewport()->height() / std::max(1, m_view->fontMetrics().height()) + 1;
        const qint64 end = std::min(store.endNumber(), top + rows);
        m_next = std::max(m_next, store.firstNumber()); // lines that left before any repaint reached them
        // Evenly spaced reads: each stands for the lines of its step, of which about the same
        // share are received frames whatever the step.
        const qint64 step = std::max<qint64>(1, (end - m_next + kReadPerPaint - 1) / kReadPerPaint);
        for (; m_next < end; m_next += step) {
            const qint64 stepEnd = std::min(end, m_next + step);
            for (qint64 n = m_next; n < stepEnd; ++n) {
                const qint64 sequence = SequenceOf(store.at(n).text);
                if (sequence >= 0) {
                    m_shown.push_back({sequence, now, stepEnd - m_next});
                    break;
                }
            }
        }
        m_next = std::max(m_next, end);
    }

    LogView* m_view;
    const varno::Guarded<varno::LineStore>& m_store;
    qint64 m_next; // the first line not yet counted as shown
    qint64 m_ownNs = 0;
    std::vector<Shown> m_shown;
};

} // namespace bench
