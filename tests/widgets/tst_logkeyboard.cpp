// The display log in the real window: find from anywhere, a click against a drag, and a
// held view while its lines leave the scrollback.
#include "app/MainWindow.h"
#include "app/NumberSettings.h"
#include "support/WindowFixture.h"
#include "widgets/DisplayLog.h"
#include "widgets/LogFindBar.h"
#include "widgets/LogView.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTest>

#include <memory>

// init builds a fresh window before every test and keeps plain pointers into it; they are valid
// only until cleanup drops the fixture.
class LogKeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void ctrlFFromAPageOpensFindAndF3Walks();
    void aFieldThatUsesCtrlFKeepsIt();
    void aClickGivesFocusWithoutSelectingAndADragSelects();
    void aHeldViewMovesToTheOldestKeptLineAndSaysHowManyLeft();

private:
    void AppendLines(int from, int count);
    QPushButton* PageButton() const;
    void Drag(QPoint from, QPoint to);

    // Above the 155 lines the click test appends, so none leave there, yet small enough for the
    // held-view test to overflow quickly.
    static constexpr int kScrollback = 200;
    std::unique_ptr<WindowFixture> m_fixture;
    MainWindow* m_window = nullptr;
    LogView* m_view = nullptr;
};

// Lets the window's shortcuts be, except Ctrl+F, which it uses itself.
class FieldUsingFind : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    int finds = 0;

protected:
    // Qt offers a key as ShortcutOverride before it looks for a shortcut; accepting that makes the
    // key arrive here as a KeyPress instead of opening the log's find bar. Both events are
    // accepted but only the press is counted, so one Ctrl+F gives finds == 1.
    bool event(QEvent* event) override {
        const bool find = (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
                          static_cast<QKeyEvent*>(event)->matches(QKeySequence::Find);
        if (!find)
            return QLineEdit::event(event);
        if (event->type() == QEvent::KeyPress)
            ++finds;
        event->accept();
        return true;
    }
};

void LogKeyboardTest::init() {
    // The fixture clears the settings as it is built and the window reads them at start-up, so the
    // scrollback has to be written between the two.
    m_fixture = std::make_unique<WindowFixture>(QMessageBox::Ok, WindowStart::Later);
    QSettings().setValue(QLatin1String(varno::settings::kScrollbackLines.key), kScrollback);
    m_fixture->StartWindow();
    m_window = &m_fixture->window();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_view = m_window->findChild<LogView*>();
    QVERIFY(m_view);
}

void LogKeyboardTest::cleanup() {
    m_fixture.reset();
}

// Every line brings its break in front, so the text ends without one. AppendLines(150, 5) adds
// frame 150 to frame 154. Tests flush the display log before they check the view.
void LogKeyboardTest::AppendLines(int from, int count) {
    QString text;
    for (int i = from; i < from + count; ++i)
        text += QStringLiteral("\r\nframe %1").arg(i);
    m_window->AppendToDisplayLog(text);
}

// Finding the button also moves the keyboard focus to it, which the tests rely on to start from
// outside the log.
QPushButton* LogKeyboardTest::PageButton() const {
    auto* button = m_window->findChild<QWidget*>(QStringLiteral("CDialog1"))->findChild<QPushButton*>();
    button->setFocus();
    return button;
}

void LogKeyboardTest::Drag(QPoint from, QPoint to) {
    QWidget* lines = m_view->viewport();
    QTest::mousePress(lines, Qt::LeftButton, {}, from);
    // Built by hand so that it reports the left button as held while no button caused the event,
    // as in a real drag.
    QMouseEvent move(QEvent::MouseMove, to, lines->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(lines, &move);
    QTest::mouseRelease(lines, Qt::LeftButton, {}, to);
}

void LogKeyboardTest::ctrlFFromAPageOpensFindAndF3Walks() {
    AppendLines(0, 30);
    m_window->displayLog().Flush();
    QPushButton* button = PageButton();
    QTRY_VERIFY(button->hasFocus());
    QTest::keyClick(button, Qt::Key_F, Qt::ControlModifier);
    LogFindBar* bar = m_view->findBar();
    QVERIFY(bar->isVisible());
    auto* needle = bar->findChild<QLineEdit*>();
    QTRY_VERIFY(needle->hasFocus());
    QTest::keyClicks(needle, QStringLiteral("frame 1")); // 1 and 10-19
    QCOMPARE(m_view->finder().count(), 11);
    const int first = m_view->finder().currentPlace();

    button = PageButton(); // F3 walks from anywhere too
    QTest::keyClick(button, Qt::Key_F3);
    // Places count from 1 to 11 and wrap: from 4 the next is 4 % 11 + 1 = 5, from 11 it is 11 % 11
    // + 1 = 1.
    QCOMPARE(m_view->finder().currentPlace(), first % 11 + 1);
    QTest::keyClick(button, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(m_view->finder().currentPlace(), first);
}

void LogKeyboardTest::aFieldThatUsesCtrlFKeepsIt() {
    // The page owns the field, so it goes with the window in cleanup.
    auto* field = new FieldUsingFind(m_window->findChild<QWidget*>(QStringLiteral("CDialog1")));
    field->show();
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClick(field, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(field->finds, 1);
    QVERIFY(!m_view->findBar()->isVisible());
}

void LogKeyboardTest::aClickGivesFocusWithoutSelectingAndADragSelects() {
    AppendLines(0, 150);
    m_window->displayLog().Flush();
    QTRY_VERIFY(PageButton()->hasFocus());
    // Half a line height hits the middle of a row. With 16 pixels, y = 8 is in the first row and 2
    // * 16 + 8 = 40 in the third.
    const int line = m_view->fontMetrics().height();
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, QPoint(30, line / 2));
    QVERIFY(m_view->hasFocus());
    QVERIFY(!m_view->HasSelection());
    QVERIFY(m_view->following());
    AppendLines(150, 5); // still following
    m_window->displayLog().Flush();
    // A following view ends its page at the store's end number: with 20 lines to a page and an end
    // of 155, the top line is 135.
    QCOMPARE(m_view->topLine() + m_view->LinesPerPage(), m_window->displayLog().store().Copy().endNumber());

    // Taken before the drag, as the expected text is read from the store by line number. The
    // selection covers whole lines, though the drag starts and ends inside them.
    const qint64 top = m_view->topLine();
    Drag(QPoint(30, line / 2), QPoint(40, 2 * line + line / 2)); // three lines
    QVERIFY(!m_view->following());
    QCOMPARE(m_view->SelectedText(), m_window->displayLog().store().Copy().at(top).text + u'\n' +
                                         m_window->displayLog().store().Copy().at(top + 1).text + u'\n' +
                                         m_window->displayLog().store().Copy().at(top + 2).text);
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, QPoint(30, line / 2));
    QVERIFY(!m_view->HasSelection()); // a plain click drops it
}

void LogKeyboardTest::aHeldViewMovesToTheOldestKeptLineAndSaysHowManyLeft() {
    // Fills the scrollback to its limit, so that from here on every further line pushes the oldest
    // one out.
    AppendLines(0, kScrollback);
    m_window->displayLog().Flush();
    m_view->verticalScrollBar()->setValue(0); // held at the oldest line
    QVERIFY(!m_view->following());
    auto* left = m_view->findChild<QLabel*>(QStringLiteral("logLinesLeft"));
    QVERIFY(!left->isVisible());

    AppendLines(kScrollback, 50);
    m_window->displayLog().Flush();
    // The 50 new lines pushed out the line the view was held at, so its top has to move to the
    // first one still kept.
    QCOMPARE(m_view->topLine(), m_window->displayLog().store().Copy().firstNumber());
    QCOMPARE(m_view->linesLeftAbove(), 50);
    QVERIFY(left->isVisible());
    QCOMPARE(left->text(), QStringLiteral("上方已有 50 行移出回滚区"));

    // Lines leave between two refreshes: the view still paints from the oldest kept line.
    AppendLines(kScrollback + 50, 20);
    // No Flush comes before this grab on purpose: the store has dropped 20 more lines while the
    // view has not been refreshed, and painting has to cope with a top line that is gone.
    const QImage shot = m_view->viewport()->grab().toImage();
    const QColor base = m_view->palette().color(QPalette::Base);
    // Looks for one pixel that differs from the background in the left third of the first row,
    // where a line's text begins, and stops at the first found.
    bool inked = false;
    for (int y = 0; y < m_view->fontMetrics().height() && !inked; ++y)
        for (int x = 0; x < shot.width() / 3 && !inked; ++x)
            inked = shot.pixelColor(x, y) != base;
    QVERIFY2(inked, "the first row is blank");
    m_window->displayLog().Flush();
    // The count adds up while the view is held: 50 from the first overflow and 20 from the second.
    QCOMPARE(m_view->linesLeftAbove(), 70);

    // Scrolling to the end makes the view follow again, which sets the count back to 0 and hides
    // the notice.
    m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->maximum());
    QVERIFY(m_view->following());
    QCOMPARE(m_view->linesLeftAbove(), 0);
    QVERIFY(!left->isVisible());
}

// Creates the QApplication that widgets need and runs the private slots, with init and cleanup
// around every test.
QTEST_MAIN(LogKeyboardTest)
#include "tst_logkeyboard.moc"
