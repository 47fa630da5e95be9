#pragma once
// When the display's lines were painted. The witness is a transparent child covering the log
// view's viewport, so it is painted right after the lines in the same pass. On each whole
// repaint every stamped line up to the newest line in sight counts as shown at that moment
// (lines the view scrolled past between two repaints count too: the display has moved on
// beyond them).
#include "session/LineStore.h"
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
    PaintWitness(LogView* view, const varno::LineStore& store)
        : QWidget(view->viewport()), m_view(view), m_store(store), m_next(store.endNumber()) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(view->viewport()->rect());
        view->viewport()->installEventFilter(this);
        show();
    }

    struct Shown {
        qint64 sequence;
        qint64 atNs;
    };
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
        const qint64 top = std::max(m_view->topLine(), m_store.firstNumber());
        const int rows = m_view->viewport()->height() / std::max(1, m_view->fontMetrics().height()) + 1;
        const qint64 end = std::min(m_store.endNumber(), top + rows);
        m_next = std::max(m_next, m_store.firstNumber()); // lines that left before any repaint reached them
        for (; m_next < end; ++m_next) {
            const qint64 sequence = SequenceOf(m_store.at(m_next).text);
            if (sequence >= 0)
                m_shown.push_back({sequence, now});
        }
        m_ownNs += own.nsecsElapsed();
    }

private:
    LogView* m_view;
    const varno::LineStore& m_store;
    qint64 m_next; // the first line not yet counted as shown
    qint64 m_ownNs = 0;
    std::vector<Shown> m_shown;
};

} // namespace bench
