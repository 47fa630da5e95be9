// Settings kept between runs: set, close, reopen; what names something gone is skipped.
#include "app/CVarnoDlg.h"
#include "support/MessageBoxCatcher.h"
#include "support/PtyPair.h"
#include "support/ScratchFolder.h"
#include "widgets/LastFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>

#include <memory>

// Checks that what the operator sets in the main window survives closing it and building a new
// one, and that a remembered device or folder which no longer exists gives way to a default.
// Controls are found by number, either through the window or, for the command bar's rows, by
// object name within one tab page. Reopen() replaces the window, so widget pointers fetched before
// it are dead and the tests look controls up again.
class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void valuesComeBackAfterARestart();
    void aVanishedDeviceFallsBackToTheScan();
    void aVanishedFolderFallsBackToTheDefault();
    void aRemovedRowForgetsItsTicks();

private:
    void Reopen();
    QString text(int id) const { return qobject_cast<QLineEdit*>(m_window->control(id))->text(); }
    void setText(int id, const QString& t) { qobject_cast<QLineEdit*>(m_window->control(id))->setText(t); }
    QComboBox* portBox() const { return qobject_cast<QComboBox*>(m_window->control(1050)); }
    // The command bar is the fifth page of the tab widget named 1000. Moving the tabs would send
    // all bar() lookups to another page.
    QWidget& commandBar() const {
        return *m_window->findChild<QTabWidget*>(QStringLiteral("1000"))->widget(4);
    }
    // Gives null while no such control exists on the bar, so the row a number belongs to has to be
    // added first.
    template <class W> W* bar(int id) const { return commandBar().findChild<W*>(QString::number(id)); }

    std::unique_ptr<ScratchFolder> m_folder;
    std::unique_ptr<MessageBoxCatcher> m_boxes;
    std::unique_ptr<CVarnoDlg> m_window;
};

void SettingsTest::init() {
    m_folder = std::make_unique<ScratchFolder>();
    // In place before the window is built, so that a message box raised while starting is caught
    // too.
    m_boxes = std::make_unique<MessageBoxCatcher>(QMessageBox::Ok);
    m_window = std::make_unique<CVarnoDlg>();
    m_window->show();
}

void SettingsTest::cleanup() {
    m_window.reset();
    m_boxes.reset();
    m_folder.reset();
}

// Closed as the operator closes it, then started again.
void SettingsTest::Reopen() {
    m_window->close();
    // The new window is built before the old one is destroyed, so the settings must have been
    // written by close() above; the old window's destructor would be too late.
    m_window = std::make_unique<CVarnoDlg>();
    m_window->show();
}

void SettingsTest::valuesComeBackAfterARestart() {
    // Lives to the end of the test: a port whose device is gone would not be restored.
    PtyPair pty;
    QVERIFY(pty.ok());
    setText(1009, QStringLiteral("127.0.0.9"));
    setText(1010, QStringLiteral("4001"));
    setText(1008, QStringLiteral("4002"));
    portBox()->setEditText(pty.devicePath());
    // Each click adds a row to the bar. The last digit of a tick box's number tells the rows
    // apart: 11400 is in the first row, 11801 in the second.
    bar<QPushButton>(1129)->click();
    bar<QPushButton>(1129)->click();
    bar<QCheckBox>(11400)->setChecked(true);
    bar<QCheckBox>(11801)->setChecked(true);
    m_window->setGeometry(40, 30, 1100, 700);
    auto* split = m_window->findChild<QSplitter*>(QStringLiteral("pageLogSplit"));
    const int total = split->sizes().at(0) + split->sizes().at(1);
    split->setSizes({total - 700, 700});
    // Read back after setting, since the splitter may adjust what it is asked for; the restored
    // sizes are compared with what it really took.
    const QList<int> sizes = split->sizes();

    Reopen();
    QCOMPARE(text(1009), QStringLiteral("127.0.0.9"));
    QCOMPARE(text(1010), QStringLiteral("4001"));
    QCOMPARE(text(1008), QStringLiteral("4002"));
    QCOMPARE(portBox()->currentText(), pty.devicePath());
    QCOMPARE(m_window->size(), QSize(1100, 700));
    QCOMPARE(m_window->findChild<QSplitter*>(QStringLiteral("pageLogSplit"))->sizes(), sizes);
    // Two rows are added again before their ticks are read. The boxes left clear, 11800 and 11401,
    // show that a tick returns to its own row and column.
    bar<QPushButton>(1129)->click();
    bar<QPushButton>(1129)->click();
    QVERIFY(bar<QCheckBox>(11400)->isChecked());
    QVERIFY(!bar<QCheckBox>(11800)->isChecked());
    QVERIFY(!bar<QCheckBox>(11401)->isChecked());
    QVERIFY(bar<QCheckBox>(11801)->isChecked());
    QVERIFY(bar<QPushButton>(11181)->isEnabled()); // a restored timed tick starts no timer
    QCOMPARE(m_boxes->texts(), QStringList{});
}

void SettingsTest::aVanishedDeviceFallsBackToTheScan() {
    const QString scanned = portBox()->currentText();
    {
        // The device must exist while the window closes with its path in the box, and be gone
        // before Reopen(); the block's end removes it in between.
        PtyPair pty;
        QVERIFY(pty.ok());
        portBox()->setEditText(pty.devicePath());
        m_window->close();
    }
    Reopen();
    QCOMPARE(portBox()->currentText(), scanned);
}

void SettingsTest::aVanishedFolderFallsBackToTheDefault() {
    QDir scratch(m_folder->path());
    QVERIFY(scratch.mkpath(QStringLiteral("clones")));
    // The file itself is not created: its folder is what gets remembered. That also leaves the
    // folder empty, without which rmdir() below would fail.
    last_folder::RememberFile(QStringLiteral("clone"), scratch.filePath(QStringLiteral("clones/a-1.txt")));
    QCOMPARE(last_folder::Get(QStringLiteral("clone"), QStringLiteral("log")),
             scratch.filePath(QStringLiteral("clones")));
    QVERIFY(scratch.rmdir(QStringLiteral("clones")));
    QCOMPARE(last_folder::Get(QStringLiteral("clone"), QStringLiteral("log")), QStringLiteral("log"));
    last_folder::RememberFile(QStringLiteral("clone"), QString()); // a cancelled dialog changes nothing
    QCOMPARE(last_folder::Get(QStringLiteral("clone"), QStringLiteral("log")), QStringLiteral("log"));
}

void SettingsTest::aRemovedRowForgetsItsTicks() {
    bar<QPushButton>(1129)->click();
    bar<QCheckBox>(11400)->setChecked(true);
    // Removing the row has to drop its stored tick, or the row added next under the same numbers
    // would come up ticked.
    bar<QPushButton>(1169)->click(); // "-"
    bar<QPushButton>(1129)->click();
    QVERIFY(!bar<QCheckBox>(11400)->isChecked());
}

QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
