/*
 * Draws the lines of a LogSource, one row of equal height each, and paints just the rows in sight.
 * The position is m_top, a line number of the source, and the scroll bar counts lines from the
 * source's first. Changes in the source are picked up by Refresh, which updates the search and
 * then sets the top through SetTop. While m_following is set the end stays in view; otherwise the
 * top is held and the lines arriving below are counted. The source is not owned and must outlive
 * its use here.
 */
#include "widgets/LogView.h"

#include "session/transcript/DailyLog.h"
#include "widgets/ControlPictures.h"
#include "widgets/LogFindBar.h"
#include "widgets/LogSource.h"
#include "widgets/VisibleSlice.h"

#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kLeftMargin = 4;

// Quiet colours that still tell the kinds apart at a glance.
QColor KindColour(varno::LineKind kind, const QPalette& palette) {
    switch (kind) {
    case varno::LineKind::Sent:
        return QColor(0x1f, 0x4e, 0x8c);
    case varno::LineKind::ReceivedHex:
        return QColor(0x6a, 0x6a, 0x6a);
    case varno::LineKind::Unparsed:
        return QColor(0xa0, 0x52, 0x2d);
    case varno::LineKind::Note:
        return QColor(0x7a, 0x3e, 0x9d);
    case varno::LineKind::Info:
        return QColor(0x2e, 0x6f, 0x5e);
    // Decoded lines take the palette's text colour, so they follow the desktop theme.
    case varno::LineKind::Decoded:
        break;
    }
    return palette.color(QPalette::Text);
}

} // namespace

// The find bar and the note entry belong to the frame, next to the viewport. The two notices are
// children of the viewport, so they lie over the lines and are placed in its coordinates.
LogView::LogView(QWidget* parent)
    : QAbstractScrollArea(parent), m_findBar(new LogFindBar(this)), m_noteEntry(new QLineEdit(this)),
      m_newLines(new QPushButton(viewport())), m_leftAbove(new QLabel(viewport())) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &LogView::OnUserScrolled);
    // Moving sideways changes no state; PaintLine reads the bar's value, so a repaint is enough.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));

    m_findBar->hide();
    connect(m_findBar, &LogFindBar::textEdited, this, &LogView::OnFindTextEdited);
    connect(m_findBar, &LogFindBar::nextRequested, this, &LogView::FindNext);
    connect(m_findBar, &LogFindBar::previousRequested, this, &LogView::FindPrevious);
    connect(m_findBar, &LogFindBar::closed, this, [this] {
        // Resetting the search drops the needle, so the repaint below shows no more highlights.
        m_finder.Reset();
        PlaceChildren();
        setFocus();
        viewport()->update();
    });

    m_noteEntry->setObjectName(QStringLiteral("logNoteEntry"));
    m_noteEntry->setPlaceholderText(QStringLiteral("备注：回车加入数据解析区，Esc 取消"));
    m_noteEntry->installEventFilter(this);
    m_noteEntry->hide();

    m_newLines->setObjectName(QStringLiteral("logNewLines"));
    m_newLines->setCursor(Qt::PointingHandCursor);
    m_newLines->hide();
    connect(m_newLines, &QPushButton::clicked, this, [this] { SetFollowing(true); });

    m_leftAbove->setObjectName(QStringLiteral("logLinesLeft"));
    m_leftAbove->setAutoFillBackground(true);
    m_leftAbove->setMargin(3);
    m_leftAbove->hide();
    AddWindowShortcuts();
}

void LogView::SetSource(const LogSource* source) {
    m_source = source;
    // Line numbers belong to one source, so the selection, the widest width and the count of lost
    // lines cannot carry over.
    m_anchor = m_cursor = -1;
    m_widest = 0;
    m_following = true;
    m_linesLeft = 0;
    // The matches are line numbers of the old source too, so the open search is run again from the
    // start.
    if (m_source && !m_finder.needle().isEmpty())
        m_finder.Search(m_finder.needle(), *m_source);
    Refresh();
}

int LogView::LineHeight() const {
    // At least 1, because other methods divide by it.
    return std::max(1, fontMetrics().height());
}

int LogView::LinesPerPage() const {
    return std::max(1, viewport()->height() / LineHeight());
}

qint64 LogView::LastTop() const {
    if (!m_source)
        return 0;
    return std::max(m_source->first(), m_source->end() - LinesPerPage());
}

qint64 LogView::LineAt(int y) const {
    if (!m_source || m_source->end() == m_source->first())
        return -1;
    // Integer division rounds towards zero, which would put points just above the viewport on the
    // top row. With rows of 16 pixels, y = -5 gives one line above m_top and y = -20 two, so a
    // drag past the edge reaches further lines.
    const qint64 line = m_top + (y < 0 ? -1 - (-y / LineHeight()) : y / LineHeight());
    return std::clamp(line, m_source->first(), m_source->end() - 1);
}

qint64 LogView::newLinesBelow() const {
    if (m_following || !m_source)
        return 0;
    // Counts lines that came after the view was held and are not yet on the page. Held at end 500
    // with 30 lines a page and the end now at 520, top 450 gives 20; scrolled down to top 480, the
    // page reaches 510 and 10 remain.
    return std::max<qint64>(0, m_source->end() - std::max(m_lockedEnd, m_top + LinesPerPage()));
}

void LogView::SetFollowing(bool on) {
    // Holding twice must not move m_lockedEnd, or waiting lines would drop out of the count.
    // Following twice goes on, since it also serves as a jump to the end.
    if (on == m_following && !on)
        return;
    m_following = on;
    if (!on && m_source)
        m_lockedEnd = m_source->end();
    if (on)
        m_linesLeft = 0;
    Refresh();
}

void LogView::ScrollToTop() {
    // Following must be off first, or the next Refresh would jump back to the end.
    SetFollowing(false);
    SetTop(m_source ? m_source->first() : 0);
}

void LogView::SetTop(qint64 top) {
    // std::clamp needs its lower bound not above the upper one, which LastTop() guarantees. Every
    // change of the top by code ends here, so bars, notices and lines agree.
    m_top = m_source ? std::clamp(top, m_source->first(), LastTop()) : 0;
    UpdateScrollBars();
    PlaceChildren();
    viewport()->update();
}

void LogView::Refresh() {
    // An empty needle means no search, so the matches are neither extended nor counted.
    if (m_source && m_finder.needle().size() > 0) {
        m_finder.Update(*m_source);
        ShowFindCount();
    }
    // A held view whose top line left the scrollback moves to the oldest line kept.
    if (!m_following && m_source && m_top < m_source->first())
        m_linesLeft += m_source->first() - m_top;
    // For a held view SetTop clamps the old top to the oldest line, so the next Refresh counts
    // just the lines lost since.
    SetTop(m_following ? LastTop() : m_top);
}

void LogView::UpdateScrollBars() {
    // Without the block, setRange and setValue would call OnUserScrolled and could switch
    // following on or off as if the user had scrolled.
    const QSignalBlocker block(verticalScrollBar());
    const qint64 first = m_source ? m_source->first() : 0;
    // The bar holds int values, so it gets offsets from the first line rather than the 64-bit line
    // numbers, which keep growing.
    verticalScrollBar()->setRange(0, static_cast<int>(LastTop() - first));
    verticalScrollBar()->setPageStep(LinesPerPage());
    verticalScrollBar()->setValue(static_cast<int>(m_top - first));
    horizontalScrollBar()->setRange(0, std::max(0, m_widest + 2 * kLeftMargin - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

// Scrolling to the end follows again; any other position holds the view.
void LogView::OnUserScrolled(int value) {
    const qint64 first = m_source ? m_source->first() : 0;
    const bool atEnd = value >= verticalScrollBar()->maximum();
    // The locked end is set only on the step from following to held, so further scrolling keeps
    // the count of new lines.
    if (atEnd != m_following) {
        m_following = atEnd;
        if (!atEnd && m_source)
            m_lockedEnd = m_source->end();
        if (atEnd)
            m_linesLeft = 0;
    }
    // SetTop is not used here: the bar already has this value and need not be written back.
    m_top = first + value;
    PlaceChildren();
    viewport()->update();
}

void LogView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    PlaceChildren();
    // The page size has changed, so a following view needs a new top to keep the last line at the
    // bottom.
    SetTop(m_following ? LastTop() : m_top);
}

// The find bar above the lines, the note entry below them, the new-line count in the
// lower right corner of the lines.
void LogView::PlaceChildren() {
    const QRect frame = contentsRect();
    // A hidden bar or entry counts as height 0, which gives its strip back to the lines.
    const int top = m_findBar->isVisible() ? m_findBar->sizeHint().height() : 0;
    const int bottom = m_noteEntry->isVisible() ? m_noteEntry->sizeHint().height() : 0;
    // Comes before the notices are placed, because they are positioned by the viewport's size.
    setViewportMargins(0, top, 0, bottom);
    m_findBar->setGeometry(frame.left(), frame.top(), frame.width(), top);
    // Multiplying by isVisible() leaves out a hidden scroll bar. QRect::bottom() is the last row
    // inside the rectangle, hence the + 1.
    m_noteEntry->setGeometry(
        frame.left(),
        frame.bottom() + 1 - bottom - horizontalScrollBar()->height() * horizontalScrollBar()->isVisible(),
        frame.width() - verticalScrollBar()->width() * verticalScrollBar()->isVisible(), bottom);
    m_leftAbove->setVisible(m_linesLeft > 0);
    if (m_linesLeft > 0) {
        m_leftAbove->setText(QStringLiteral("上方已有 %1 行移出回滚区").arg(m_linesLeft));
        m_leftAbove->adjustSize();
        m_leftAbove->move(viewport()->width() - m_leftAbove->width() - 8, 2);
    }
    const qint64 waiting = newLinesBelow();
    m_newLines->setVisible(waiting > 0);
    if (waiting <= 0)
        return;
    m_newLines->setText(QStringLiteral("%1 条新行 ▼").arg(waiting));
    m_newLines->adjustSize();
    m_newLines->move(viewport()->width() - m_newLines->width() - 8,
                     viewport()->height() - m_newLines->height() - 6);
}

void LogView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    if (!m_source)
        return;
    const int height = LineHeight();
    // Lines may have left since the last refresh: never paint blank rows for them.
    const qint64 top = std::max(m_top, m_source->first());
    // One row more than fits whole, for the one cut off at the bottom: 100 pixels with rows of 16
    // give 6 + 1.
    const qint64 end = std::min(m_source->end(), top + viewport()->height() / height + 1);
    const int widest = m_widest;
    for (qint64 n = top; n < end; ++n)
        PaintLine(painter, n, static_cast<int>(n - top) * height);
    // Widths are measured while painting, so the horizontal range grows when a wider line first
    // comes into sight.
    if (m_widest != widest)
        UpdateScrollBars();
}

void LogView::PaintLine(QPainter& painter, qint64 number, int y) {
    const LogSource::Line line = m_source->line(number);
    const QFontMetrics metrics = fontMetrics();
    const QRect row(0, y, viewport()->width(), metrics.height());
    // The anchor may lie below or above the cursor, depending on the direction of the selection,
    // so both ends are sorted. Whole lines are marked.
    const bool selected =
        HasSelection() && number >= std::min(m_anchor, m_cursor) && number <= std::max(m_anchor, m_cursor);
    if (selected)
        painter.fillRect(row, palette().color(QPalette::Highlight));
    else if (m_finder.current() == number)
        painter.fillRect(row, QColor(0xff, 0xe8, 0xc0));

    // Scrolling sideways shifts the start to the left, possibly below 0; the time prefix moves
    // along with the text.
    const int left = kLeftMargin - horizontalScrollBar()->value();
    int x = left;
    const int baseline = y + metrics.ascent();
    if (const QString prefix = TimePrefixOf(number, line); !prefix.isEmpty()) {
        painter.setPen(selected ? palette().color(QPalette::HighlightedText) : QColor(0x8a, 0x8a, 0x8a));
        painter.drawText(x, baseline, prefix);
        x += metrics.horizontalAdvance(prefix);
    }
    const QString text = WithControlPictures(line.text); // one symbol per character, so indexes hold
    // The rest of the row works on this slice of the text, so the search marks below cover the
    // part in sight.
    const VisibleSlice slice = VisibleSlice::Of(metrics, text, x, viewport()->width());
    const QStringView shown = QStringView(text).sliced(slice.from, slice.to - slice.from);
    const QString& needle = m_finder.needle();
    // An empty needle starts at -1, as it would otherwise match at the same place for ever. Each
    // step skips the whole hit, so "aa" marks "aaaa" twice.
    for (qsizetype at = needle.isEmpty() ? -1 : shown.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
         at = shown.indexOf(needle, at + needle.size(), Qt::CaseInsensitive)) {
        const int from = slice.x + metrics.horizontalAdvance(shown.left(at).toString());
        painter.fillRect(
            QRect(from, y, metrics.horizontalAdvance(shown.mid(at, needle.size()).toString()), row.height()),
            QColor(0xff, 0xd8, 0x4a));
    }
    // The text is drawn after the fills, which would otherwise cover it.
    painter.setPen(selected ? palette().color(QPalette::HighlightedText) : KindColour(line.kind, palette()));
    painter.drawText(slice.x, baseline, shown.size() == text.size() ? text : shown.toString());
    // x - left is the width of the time prefix, whatever the horizontal scroll position.
    m_widest = std::max(m_widest, x - left + slice.width);
}

QString LogView::ShownText() const {
    QStringList lines;
    if (!m_source)
        return {};
    // Takes every line of the source, not just the rows in sight, with the text as stored: no time
    // prefix and no symbols for control characters.
    for (qint64 n = m_source->first(); n < m_source->end(); ++n)
        lines << m_source->line(n).text;
    return lines.join(u'\n');
}
