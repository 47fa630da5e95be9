// Start-up state, keyboard filter, counters, clearing and saving of the main window.
#include "app/Housekeeping.h"
#include "support/EngineInnards.h"
#include "app/MainWindow.h"
#include "session/clone/CloneEngine.h"
#include "session/transcript/CodePage.h"
#include "session/transcript/Transcript.h"
#include "support/WindowFixture.h"
#include "widgets/DisplayLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <memory>

// Drives a real main window through its numbered controls and checks the labels, the display log
// and the files under log/ that result. Each test gets its own window from a new fixture, so
// counts and text do not carry over. Session calls go through the engine's Run, and their labels
// change later, so those checks poll, while the display's text is compared directly. The layout
// test also walks the widget tree and scrolls each page to prove its controls can be reached.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsOnTheGatewayTabWithDefaults();
    void hiddenControlsStayHidden();
    void eachTabShowsExactlyOnePage();
    void fitsASmallScreen();
    void enterAndSpaceDoNothingOnTheWindowsControls();
    void echoCountsAndShowsTheFrame();
    void clearCountersKeepsTheLogAndClearDisplayKeepsCounters();
    void saveAppendsGb18030WithTrailer();
    void failedFlushKeepsTheDisplayAndReportsOnce();
    void closingSavesTheLog();

private:
    QString text(int id) const { return m_fixture->text(id); }
    // Captures n by value and hands the call to the engine instead of touching the session
    // directly. Label 1016 follows later, so callers poll for it.
    void AddReceiveCount(int n) const {
        EngineOf(*m_window).Run([this, n] { SessionOf(*m_window).AddReceiveCount(n); });
    }

    std::unique_ptr<WindowFixture> m_fixture;
    // Borrowed from m_fixture and set anew by init(); it must not be used once cleanup() has reset
    // the fixture.
    MainWindow* m_window = nullptr;
};

void MainWindowTest::init() {
    // The new fixture is built before the assignment releases an old one, so two windows would
    // overlap if cleanup() had not emptied the pointer first.
    m_fixture = std::make_unique<WindowFixture>();
    m_window = &m_fixture->window();
}

// Qt Test calls this after each test function, a failed one included, so a failure does not leave
// its window to the next test.
void MainWindowTest::cleanup() {
    m_fixture.reset();
}

void MainWindowTest::startsOnTheGatewayTabWithDefaults() {
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Varno_网关模块测试工具V3.1.2"));
    auto* tabs = m_fixture->control<QTabWidget>(window_ids::kPageTabs);
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 5);
    const QStringList labels{"网关模块", "一级终端", "二级终端", "路由", "命令栏"};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(tabs->tabText(i), labels[i]);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("CDialog1"));
    // The two fields are compared with each other, not with a fixed text: whatever value they
    // start with, they must agree.
    QCOMPARE(text(1007), text(1009));
    QCOMPARE(text(1008), QStringLiteral("3100"));
    QCOMPARE(text(1010), QStringLiteral("3100"));
    QCOMPARE(text(1016), QStringLiteral("0"));
    QCOMPARE(text(1015), QStringLiteral("0"));
    QCOMPARE(text(1014), QStringLiteral("--"));
    QCOMPARE(text(1053), QStringLiteral("P包"));
    QCOMPARE(text(1168), QStringLiteral("921600"));
    QCOMPARE(text(1005), QStringLiteral("连接"));
    QCOMPARE(text(1166), QStringLiteral("打开串口"));
    QCOMPARE(text(1025), QStringLiteral("+.712.000.001.002"));
    QCOMPARE(text(1144), QStringLiteral("--"));
    QCOMPARE(text(1149), QStringLiteral("0"));
    // Five characters are enough for the largest port number, 65535.
    QCOMPARE(qobject_cast<QLineEdit*>(m_window->control(1008))->maxLength(), 5);
}

// isVisible() is true only when every ancestor is visible too. The second list therefore holds
// only controls on the page open at start or outside the pages.
void MainWindowTest::hiddenControlsStayHidden() {
    for (int id : {1014, 1025, 1058, 1136, 1137, 1146, 1140, 1142, 1131, 1144, 1149, 1133, 1175, 1176, 1177})
        QVERIFY2(!m_window->control(id)->isVisible(), qPrintable(QString::number(id)));
    for (int id : {1005, 1007, 1008, 1009, 1010, 1098, 1050, 1166, 1049, 1053, 1056, 1130, 1170, 1153, 1132,
                   1013, 1017, 1015, 1016})
        QVERIFY2(m_window->control(id)->isVisible(), qPrintable(QString::number(id)));
}

// Checks all 25 pairs of tab and page: with index 2 current, CDialog3 must be visible and the
// other four must not.
void MainWindowTest::eachTabShowsExactlyOnePage() {
    auto* tabs = m_fixture->control<QTabWidget>(window_ids::kPageTabs);
    const QStringList pages{"CDialog1", "CDialog2", "CDialog3", "CDialog4", "CDialog5"};
    for (int i = 0; i < 5; ++i) {
        tabs->setCurrentIndex(i);
        for (int j = 0; j < 5; ++j)
            QCOMPARE(m_window->findChild<QWidget*>(pages[j])->isVisible(), i == j);
    }
}

namespace {

// The parsed value is dropped and only its success counts: an object name such as 1008 passes,
// while CDialog1 or statusLine does not.
bool IsNumbered(const QWidget* widget) {
    bool numeric = false;
    widget->objectName().toInt(&numeric);
    return numeric;
}

// Starts at the parent, so a scroll area is not reported as enclosing itself. The nearest one
// wins, and null means the widget sits outside any scroll area.
QScrollArea* EnclosingScrollArea(QWidget* widget) {
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up))
            return area;
    return nullptr;
}

} // namespace

// A 1 024 × 640 screen, less a title bar and a panel: the window's own controls stay in
// view, and every control of every page can be scrolled to within its page.
void MainWindowTest::fitsASmallScreen() {
    const QSize screen(1024, 640 - 64);
    // Checked before the resize because a larger layout minimum would keep the window from
    // shrinking; the message then gives the size that was too big.
    QVERIFY2(m_window->minimumSizeHint().width() <= screen.width() &&
                 m_window->minimumSizeHint().height() <= screen.height(),
             qPrintable(QStringLiteral("minimum %1 x %2")
                            .arg(m_window->minimumSizeHint().width())
                            .arg(m_window->minimumSizeHint().height())));
    m_window->resize(screen);
    // Lets the event loop apply the new layout before positions are read.
    QTest::qWait(50);
    QCOMPARE(m_window->size(), screen);
    for (QWidget* control : m_window->findChildren<QWidget*>()) {
        // Controls inside a scroll area are left to the page loop below, since they may rightly
        // lie outside the view until scrolled to.
        if (!IsNumbered(control) || !control->isVisible() || EnclosingScrollArea(control))
            continue;
        // A widget's own position is relative to its parent, so its origin is mapped to the window
        // before the two rectangles are compared.
        const QRect where(control->mapTo(m_window, QPoint(0, 0)), control->size());
        QVERIFY2(m_window->rect().contains(where), qPrintable(control->objectName()));
    }
    auto* tabs = m_fixture->control<QTabWidget>(window_ids::kPageTabs);
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        // A page's layout may settle only once it is shown, so events run before its controls are
        // measured.
        QTest::qWait(20);
        for (QWidget* control : tabs->currentWidget()->findChildren<QWidget*>()) {
            if (!IsNumbered(control) || !control->isVisible())
                continue;
            QScrollArea* area = EnclosingScrollArea(control);
            // A control without a scroll area could not be scrolled to; this check also guards the
            // uses of area below.
            QVERIFY2(area, qPrintable(control->objectName()));
            // Measured on the scrolled content, so the result does not depend on the current
            // scroll position. A control beyond the content's edge could not be reached by
            // scrolling.
            const QPoint inPage = control->mapTo(area->widget(), QPoint(0, 0));
            QVERIFY2(area->widget()->rect().contains(QRect(inPage, control->size())),
                     qPrintable(control->objectName()));
            // A control wider than the page's view (a data box) is seen in parts as the page scrolls.
            const QSize view = area->viewport()->size();
            if (control->width() > view.width() || control->height() > view.height())
                continue;
            // ensureVisible() takes a point and margins, so the centre with half the size around
            // it asks for the whole control. A 100 x 20 control at (300, 400) gives the point
            // (350, 410) with margins 50 and 10.
            const QSize half = control->size() / 2;
            area->ensureVisible(inPage.x() + half.width(), inPage.y() + half.height(), half.width(),
                                half.height());
            // Mapped again after scrolling, this time to the viewport, to see where the control
            // really ended up.
            const QRect where(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
            QVERIFY2(area->viewport()->rect().contains(where), qPrintable(control->objectName()));
        }
    }
}

// A line edit normally takes a space as text and a focused push button is normally clicked by
// Space. Here the port text must stay 3100, the button must not fire, and Escape must leave the
// window open.
void MainWindowTest::enterAndSpaceDoNothingOnTheWindowsControls() {
    auto* port = qobject_cast<QLineEdit*>(m_window->control(1008));
    port->setFocus();
    QTest::keyClick(port, Qt::Key_Space);
    QTest::keyClick(port, Qt::Key_Return);
    QCOMPARE(port->text(), QStringLiteral("3100"));
    auto* clear = qobject_cast<QPushButton*>(m_window->control(1017));
    bool clicked = false;
    connect(clear, &QPushButton::clicked, this, [&] { clicked = true; });
    clear->setFocus();
    QTest::keyClick(clear, Qt::Key_Space);
    QTest::keyClick(clear, Qt::Key_Return);
    QTest::keyClick(m_window, Qt::Key_Escape);
    QVERIFY(!clicked);
    QVERIFY(m_window->isVisible());
}

void MainWindowTest::echoCountsAndShowsTheFrame() {
    CloneEngine& session = SessionOf(*m_window);
    // The inner lambda refers to this call's arguments, so it relies on Run finishing the work
    // before it returns.
    const auto Echo = [&](int length, const varno::Bytes* bytes, const QString& label) {
        EngineOf(*m_window).Run([&] { session.Echo(length, bytes, label); });
    };
    const varno::Bytes frame{0x4E, 0x54, 0x55, 0x59, 0x02, 0x00, 0x04, 0x03, 0x06, 0x47};
    Echo(10, &frame, QStringLiteral("\r\n指令发送：获取无线属性 "));
    QTRY_COMPARE(text(1015), QStringLiteral("10")); // counted on the engine's thread
    // The label keeps its own line break after the one put before it, and each byte follows as two
    // upper-case hex digits and a space.
    QCOMPARE(m_window->displayLog().CompleteText(),
             QStringLiteral("\r\n\r\n指令发送：获取无线属性   4E 54 55 59 02 00 04 03 06 47 "));
    // Without bytes the length still counts: 10 + 7 = 17.
    Echo(7, nullptr, QString());
    QTRY_COMPARE(text(1015), QStringLiteral("17"));
    AddReceiveCount(32);
    AddReceiveCount(64);
    // The label takes the latest count when the event loop comes round.
    QTRY_COMPARE(text(1016), QStringLiteral("96"));
}

void MainWindowTest::clearCountersKeepsTheLogAndClearDisplayKeepsCounters() {
    m_window->AppendToDisplayLog(QStringLiteral("\r\nline"));
    AddReceiveCount(5);
    qobject_cast<QPushButton*>(m_window->control(1017))->click();
    QTRY_COMPARE(text(1016), QStringLiteral("0"));
    QCOMPARE(m_window->displayLog().CompleteText(), QStringLiteral("\r\nline"));
    // After the reset another 5 must show as 5, not 10, which proves that the count itself was
    // cleared and not just its label.
    AddReceiveCount(5);
    qobject_cast<QPushButton*>(m_window->control(1013))->click();
    QCOMPARE(m_window->displayLog().CompleteText(), QString());
    QTRY_COMPARE(text(1016), QStringLiteral("5"));
}

void MainWindowTest::saveAppendsGb18030WithTrailer() {
    m_window->AppendToDisplayLog(QStringLiteral("\r\n网关探测"));
    qobject_cast<QPushButton*>(m_window->control(1132))->click();
    qobject_cast<QPushButton*>(m_window->control(1132))->click();
    QFile file(QStringLiteral("log/data") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
               QStringLiteral(".txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QByteArray block =
        varno::ToLegacyCodePage(QStringLiteral("\r\n网关探测\r\n/*************保存的时间节点 "));
    // The second save had nothing new: only its trailer.
    QCOMPARE(bytes.count(block), 1);
    QCOMPARE(bytes.count(varno::ToLegacyCodePage(QStringLiteral("保存的时间节点"))), 2);
    // The expected bytes are written out, two for each of the four characters, so the encoding is
    // checked without the conversion helper used above.
    QVERIFY(bytes.startsWith(QByteArray("\r\n") + QByteArray::fromHex("CDF8B9D8CCBDB2E2")));
    QVERIFY(bytes.endsWith("****************/\r\n"));
    const QString decoded = varno::FromLegacyCodePage(bytes);
    // Matches the last trailer only, anchored at the end of the file: a date, a time, sixteen
    // asterisks, a slash and a line break.
    QVERIFY(QRegularExpression(
                QStringLiteral("保存的时间节点 \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\*{16}/\r\n$"))
                .match(decoded)
                .hasMatch());
}

// The flush at 1000 new lines keeps the display (the scrollback) and, once the disk takes
// data again, writes every line once.
void MainWindowTest::failedFlushKeepsTheDisplayAndReportsOnce() {
    // Must be in place before the lines are added: while a plain file holds the name, no day file
    // can be opened beneath it.
    QFile blocker(QStringLiteral("log"));
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    MessageBoxCatcher& catcher = m_fixture->boxes();
    for (int i = 0; i < 1000; ++i)
        m_window->AppendToDisplayLog(QStringLiteral("\r\nframe %1").arg(i));
    QTRY_COMPARE_WITH_TIMEOUT(catcher.texts().count(QStringLiteral("错误！")), 1, 10000);
    QTest::qWait(Housekeeping::kIntervalMs + 600); // a further tick reports nothing new
    QCOMPARE(catcher.texts().count(QStringLiteral("错误！")), 1);
    QCOMPARE(catcher.seen().last().title, QStringLiteral("提示消息"));
    QVERIFY(m_window->displayLog().CompleteText().contains(QStringLiteral("frame 999")));
    // Frees the name so that a later attempt can succeed; the backlog falling to 0 shows that the
    // kept lines were taken over.
    QVERIFY(QFile::remove(QStringLiteral("log")));
    QTRY_COMPARE_WITH_TIMEOUT(EngineOf(*m_window).transcript().backlog().lines, 0, 10000);
    // Every appended text begins with a line break, so an empty first line precedes the 1000
    // frames. The status line below still counts 1000.
    QCOMPARE(m_window->displayLog().LineCount(), 1001);
    QDir logDir(QStringLiteral("log"));
    QCOMPARE(logDir.entryList(QDir::Files).size(), 1);
    auto* status = m_window->findChild<QLabel*>(QStringLiteral("statusLine"));
    // The file's thread reports the save after it wrote it.
    QTRY_COMPARE_WITH_TIMEOUT(status->text(),
                              QStringLiteral("已保存 1000 行到 log/") + logDir.entryList(QDir::Files).first(),
                              10000);
}

void MainWindowTest::closingSavesTheLog() {
    m_window->AppendToDisplayLog(QStringLiteral("\r\nbefore close"));
    // The file is read straight after this call without polling, so the text and its trailer must
    // be on disk by the time close() returns.
    m_window->close();
    QDir logDir(QStringLiteral("log"));
    const QStringList files = logDir.entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QFile file(logDir.filePath(files.first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("\r\nbefore close\r\n/****"));
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
