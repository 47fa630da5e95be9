#pragma once

#include "widgets/LogFinder.h"
#include "widgets/LogSource.h"

#include <QAbstractScrollArea>
#include <QList>

class LogFindBar;
class LogSource;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

// The display log's view: paints only the lines in sight, one line height for all. While at
// the bottom it follows new lines; scrolled up or with lines selected it stays put and
// shows how many new lines came below, and how many left the scrollback above it. A click
// gives it the keyboard, a drag selects whole lines; typing opens a note entry whose text
// becomes a new line, so nothing already shown is ever edited. Ctrl+F, F3 and Shift+F3
// work from anywhere in its window.
class LogView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LogView(QWidget* parent = nullptr);

    // The view reads lines from the source and holds nothing else of them.
    void SetSource(const LogSource* source);
    // Lines were added or left; repaints once.
    void Refresh();

    bool showTime() const { return m_showTime; }
    void SetShowTime(bool on);
    // With time shown: the time since the line shown above instead of the time of day.
    bool relativeTime() const { return m_relativeTime; }
    void SetRelativeTime(bool on);
    // What stands before a line: its time of day, the time since the line above, or nothing.
    QString TimePrefixOf(qint64 number, const LogSource::Line& line) const;
    bool following() const { return m_following; }
    void SetFollowing(bool on);
    qint64 topLine() const { return m_top; }
    qint64 newLinesBelow() const;
    // Lines that left the scrollback while the view was held; 0 while following.
    qint64 linesLeftAbove() const { return m_linesLeft; }
    int LinesPerPage() const;
    // A selection is read from its beginning.
    void ScrollToTop();

    void SelectLines(qint64 anchor, qint64 cursor);
    void SelectAll();
    bool HasSelection() const { return m_anchor >= 0; }
    // The selected lines as shown (time included when shown), one per line.
    QString SelectedText() const;
    void CopySelection() const;
    // Every line of the source as shown, joined by "\n".
    QString ShownText() const;

    void OpenFind();
    LogFindBar* findBar() const { return m_findBar; }
    const LogFinder& finder() const { return m_finder; }
    void FindNext();
    void FindPrevious();

    // Extra entries at the end of the context menu.
    void AddMenuAction(QAction* action) { m_extraActions << action; }
    QLineEdit* noteEntry() const { return m_noteEntry; }

signals:
    void noteEntered(const QString& text);
    void showTimeToggled(bool on);
    void relativeTimeToggled(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int LineHeight() const;
    qint64 LineAt(int y) const;
    qint64 LastTop() const;
    void SetTop(qint64 top);
    void UpdateScrollBars();
    void AddWindowShortcuts();
    void FindNextOrOpen();
    void PlaceChildren();
    void OnUserScrolled(int value);
    void ShowMatch(std::optional<qint64> line);
    void OnFindTextEdited(const QString& text);
    void ShowFindCount();
    void OpenNote(const QString& firstText);
    void CloseNote();
    void PaintLine(class QPainter& painter, qint64 number, int y);
    void AddTimeMenu(class QMenu& menu);

    static constexpr qint64 kTimeLookBack = 16;

    const LogSource* m_source = nullptr;
    qint64 m_top = 0;
    bool m_following = true;
    qint64 m_lockedEnd = 0; // the end of the source when following stopped
    bool m_showTime = false;
    bool m_relativeTime = false;
    qint64 m_anchor = -1;
    qint64 m_cursor = -1;
    int m_widest = 0;
    qint64 m_pressLine = -1; // where a drag would start its selection
    QPoint m_pressAt;
    bool m_dragging = false;
    qint64 m_linesLeft = 0;
    LogFinder m_finder;
    LogFindBar* m_findBar;
    QLineEdit* m_noteEntry;
    QPushButton* m_newLines;
    QLabel* m_leftAbove;
    QList<QAction*> m_extraActions;
};
