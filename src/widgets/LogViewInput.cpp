// The log view's selection, keys, context menu, find and note entry.
#include "widgets/LogView.h"

#include "session/transcript/DailyLog.h"
#include "widgets/LogFindBar.h"
#include "widgets/LogSource.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>

// Either end may be the larger: the anchor is where the selection began, the cursor where it now
// ends, and SelectedText sorts them. Following stops, or new lines would carry the selected ones
// out of sight.
void LogView::SelectLines(qint64 anchor, qint64 cursor) {
    m_anchor = anchor;
    m_cursor = cursor;
    SetFollowing(false);
    viewport()->update();
}

// end() is one past the last line, so a source of 100 to 350 selects 100 through 349. An empty
// source must return early, as setting an anchor would make HasSelection true with nothing to
// read.
void LogView::SelectAll() {
    if (!m_source || m_source->end() == m_source->first())
        return;
    SelectLines(m_source->first(), m_source->end() - 1);
}

QString LogView::SelectedText() const {
    if (!m_source || !HasSelection())
        return {};
    // Lines may have left the source since they were selected, so both ends are clamped. Anchor
    // 120 and cursor 90 with first 100 and end 200 give 100 through 120; when all have left, from
    // exceeds to and the text is empty.
    const qint64 from = std::max(std::min(m_anchor, m_cursor), m_source->first());
    const qint64 to = std::min(std::max(m_anchor, m_cursor), m_source->end() - 1);
    QStringList lines;
    for (qint64 n = from; n <= to; ++n) {
        const LogSource::Line line = m_source->line(n);
        lines << TimePrefixOf(n, line) + line.text;
    }
    return lines.join(u'\n');
}

void LogView::CopySelection() const {
    if (HasSelection())
        QApplication::clipboard()->setText(SelectedText());
}

// 显示时间 → 绝对 / 相对上一行; the checked one again hides the time.
void LogView::AddTimeMenu(QMenu& menu) {
    QMenu* time = menu.addMenu(QStringLiteral("显示时间"));
    auto* modes = new QActionGroup(time);
    // Optional exclusivity lets a click uncheck the checked mode, which is how the time gets
    // hidden; plain exclusivity would keep one checked.
    modes->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const auto add = [&](const QString& text, bool relative) {
        QAction* mode = time->addAction(text);
        mode->setCheckable(true);
        mode->setChecked(m_showTime && m_relativeTime == relative);
        modes->addAction(mode);
        // triggered fires for the clicked action alone, not for the one the group unchecks. With
        // relative time shown, clicking the absolute mode changes only the mode; clicking the
        // checked one arrives with on false, so the time is hidden and the mode kept.
        connect(mode, &QAction::triggered, this, [this, relative](bool on) {
            if (on && relative != m_relativeTime) {
                SetRelativeTime(relative);
                emit relativeTimeToggled(relative);
            }
            if (on != m_showTime) {
                SetShowTime(on);
                emit showTimeToggled(on);
            }
        });
    };
    add(QStringLiteral("绝对"), false);
    add(QStringLiteral("相对上一行"), true);
}

void LogView::SetRelativeTime(bool on) {
    m_relativeTime = on;
    m_widest = 0;
    viewport()->update();
}

// Relative: since the nearest line above with a time of its own (looked for a few lines up);
// the first line, with none above, shows +0.
QString LogView::TimePrefixOf(qint64 number, const LogSource::Line& line) const {
    if (!m_showTime || line.timeMs == 0 || line.text.isEmpty())
        return {};
    if (!m_relativeTime)
        return varno::DailyLog::TimePrefix(line.timeMs);
    qint64 previous = 0;
    for (qint64 n = number - 1; n >= m_source->first() && previous == 0 && n >= number - kTimeLookBack; --n)
        previous = m_source->line(n).timeMs;
    // A clock set back would give a negative span, so it is held at 0. A span of 12345 ms reads
    // 12.345, the seconds padded with spaces to five places and the milliseconds with zeros to
    // three.
    const qint64 ms = previous == 0 ? 0 : std::max<qint64>(0, line.timeMs - previous);
    return QStringLiteral("+%1.%2 ").arg(ms / 1000, 5).arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

void LogView::SetShowTime(bool on) {
    m_showTime = on;
    m_widest = 0;
    viewport()->update();
}

// As in terminals: a click only gives the view the keyboard (and drops a selection);
// dragging selects, and so holds the view; Shift+click extends a selection.
void LogView::mousePressEvent(QMouseEvent* event) {
    setFocus();
    m_dragging = false;
    if (event->button() != Qt::LeftButton)
        return;
    m_pressAt = event->position().toPoint();
    m_pressLine = LineAt(m_pressAt.y());
    if (m_pressLine < 0)
        return;
    // Shift keeps the old anchor and moves just the cursor. As this counts as a drag at once,
    // later moves go on from that anchor instead of starting anew at the pressed line.
    if ((event->modifiers() & Qt::ShiftModifier) && HasSelection()) {
        m_dragging = true;
        SelectLines(m_anchor, m_pressLine);
        return;
    }
    m_anchor = m_cursor = -1;
    viewport()->update();
}

void LogView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || m_pressLine < 0)
        return;
    const QPoint at = event->position().toPoint();
    // Until the pointer has gone the drag distance, a shaky click selects nothing. Once dragging,
    // the test is skipped, so coming back to the pressed line can still select that line alone.
    if (!m_dragging && (at - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    if (!m_dragging) {
        m_dragging = true;
        m_anchor = m_pressLine;
    }
    if (at.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (at.y() >= viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    SelectLines(m_anchor, LineAt(at.y()));
}

void LogView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

void LogView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        if (m_findBar->isVisible())
            m_findBar->Close();
        event->accept(); // never handed on to the window
        return;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            SetFollowing(true);
            return;
        }
        break;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            SetFollowing(false);
            SetTop(m_source ? m_source->first() : 0);
            return;
        }
        break;
    default:
        break;
    }
    const QString text = event->text();
    // Enter, Tab and Backspace carry control characters, which aren't printable, so they go on to
    // the base class as the arrow keys do. Shift is allowed, for capitals.
    const bool typed = !text.isEmpty() && text.at(0).isPrint() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (typed) {
        OpenNote(text);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void LogView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("复制"), this, &LogView::CopySelection);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(HasSelection());
    menu.addAction(QStringLiteral("全选"), this, &LogView::SelectAll)->setShortcut(QKeySequence::SelectAll);
    menu.addSeparator();
    menu.addAction(QStringLiteral("查找..."), this, &LogView::OpenFind)->setShortcut(QKeySequence::Find);
    AddTimeMenu(menu);
    menu.addAction(QStringLiteral("添加备注..."), this, [this] { OpenNote(QString()); });
    if (!m_extraActions.isEmpty()) {
        menu.addSeparator();
        menu.addActions(m_extraActions);
    }
    menu.exec(event->globalPos());
}

// Window shortcuts: a widget that uses the key itself takes it first (shortcut override).
void LogView::AddWindowShortcuts() {
    const auto add = [this](const QKeySequence& keys, void (LogView::*slot)()) {
        auto* action = new QAction(this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
    };
    add(QKeySequence::Find, &LogView::OpenFind);
    add(QKeySequence(Qt::Key_F3), &LogView::FindNextOrOpen);
    add(QKeySequence(Qt::SHIFT | Qt::Key_F3), &LogView::FindPrevious);
}

void LogView::FindNextOrOpen() {
    if (m_findBar->isVisible())
        FindNext();
    else
        OpenFind();
}

void LogView::OpenFind() {
    m_findBar->Open();
    PlaceChildren();
    if (!m_findBar->text().isEmpty())
        OnFindTextEdited(m_findBar->text());
}

void LogView::OnFindTextEdited(const QString& text) {
    if (!m_source)
        return;
    m_finder.Search(text, *m_source);
    // The first match at or after the top of the view.
    ShowMatch(m_finder.Next(m_top - 1));
}

void LogView::FindNext() {
    const std::optional<qint64> current = m_finder.current();
    ShowMatch(m_finder.Next(current ? *current : m_top - 1));
}

void LogView::FindPrevious() {
    const std::optional<qint64> current = m_finder.current();
    // With no current match the search back starts just below the page, so the last line in sight
    // counts too: top 100 with 40 lines per page starts from 140.
    ShowMatch(m_finder.Previous(current ? *current : m_top + LinesPerPage()));
}

// A match out of sight is brought to the middle of the view, which then stays there.
void LogView::ShowMatch(std::optional<qint64> line) {
    ShowFindCount();
    // With top 100 and 40 lines per page, 100 through 139 are in sight; a match at 250 sets the
    // top to 230. Without a match the view stays where it is.
    if (line && (*line < m_top || *line >= m_top + LinesPerPage())) {
        SetFollowing(false);
        SetTop(*line - LinesPerPage() / 2);
    }
    viewport()->update();
}

void LogView::ShowFindCount() {
    m_findBar->ShowCount(m_finder.currentPlace(), m_finder.count());
}

void LogView::OpenNote(const QString& firstText) {
    m_noteEntry->show();
    // Appended, not replaced: if the view has the keyboard while a note is open, the next typed
    // character continues that note.
    m_noteEntry->setText(m_noteEntry->text() + firstText);
    m_noteEntry->setFocus();
    PlaceChildren();
}

void LogView::CloseNote() {
    // OpenNote adds to what the entry holds, so it must be emptied here or an abandoned note would
    // come back.
    m_noteEntry->clear();
    m_noteEntry->hide();
    PlaceChildren();
    setFocus();
}

bool LogView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_noteEntry || event->type() != QEvent::KeyPress)
        return QAbstractScrollArea::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
        CloseNote();
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QAbstractScrollArea::eventFilter(watched, event);
    // The text is read before CloseNote clears it. An empty note closes the entry and emits
    // nothing.
    const QString note = m_noteEntry->text();
    CloseNote();
    if (!note.isEmpty())
        emit noteEntered(note);
    return true;
}
