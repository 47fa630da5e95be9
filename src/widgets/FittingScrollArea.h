#pragma once

#include <QScrollArea>
#include <QScrollBar>

// A page's scroll area that asks for its page's full width, so on a large screen the page
// shows whole, while on a small one it may still shrink and scroll.
class FittingScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override {
        const QSize hint = QScrollArea::sizeHint();
        if (!widget())
            return hint;
        const int width =
            widget()->sizeHint().width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
        return {width, hint.height()};
    }
};
