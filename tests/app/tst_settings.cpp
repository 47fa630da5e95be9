// Settings kept between runs: set, close, reopen; what names something gone is skipped.
#include "app/LastFolder.h"
#include "app/MainWindow.h"
#include "support/EngineInnards.h"
#include "pages/gateway/GatewayPage.h"
#include "session/link/UdpLink.h"
#include "session/transcript/DailyLog.h"
#include "support/FileDialogAnswer.h"
#include "support/PtyPair.h"
#include "support/WindowFixture.h"
#include "widgets/ControlById.h"
#include "widgets/DisplayLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void valuesComeBackAfterARestart();
    void aVanishedDeviceFallsBackToTheScan();
    void aVanishedFolderFallsBackToTheDefault();
    void theCloneDialogReturnsToItsLastFolderWhileItExists();
    void aRemovedRowForgetsItsTicks();
    void rowsFromTheParameterFileComeBackWithTheirTicks();
    void rowsAndTicksSurviveAClose_data();
    void rowsAndTicksSurviveAClose();
    void loadStillReloadsTheFileAfterARestore();
    void theLogFolderIsTakenFromTheSettings_data();
    void theLogFolderIsTakenFromTheSettings();
    void withoutAStoredSplitThePagesGetTheirFullWidth();
    void aHugeStoredWindowIsNeitherRestoredNorWrittenBack();
    void aMalformedScrollbackKeepsTheDefaultAndSaysSo();
    void unusableLinkValuesAreIgnoredAndTheBoxesShowWhatIsUsed_data();
    void unusableLinkValuesAreIgnoredAndTheBoxesShowWhatIsUsed();

private:
    // Closed as the operator closes it, then started again.
    void Reopen();
    QString text(int id) const { return m_fixture->text(id); }
    void setText(int id, const QString& t) { m_fixture->setText(id, t); }
    QComboBox* portBox() const { return m_fixture->control<QComboBox>(window_ids::kSerialPort); }
    QWidget& commandBar() const { return *m_fixture->control<QTabWidget>(window_ids::kPageTabs)->widget(4); }
    // Presses 打开克隆文件, types `path` into the dialog and returns the folder it started in.
    QString pickInTheCloneDialog(const QString& path);
    template <class W> W* bar(int id) const { return varno::Control<W>(commandBar(), id); }

    QTemporaryDir m_config;
    std::unique_ptr<WindowFixture> m_fixture;
    MainWindow* m_window = nullptr;
    MessageBoxCatcher* m_boxes = nullptr;
};

// The settings land where the console keeps them, in a configuration folder of this test's own.
void SettingsTest::initTestCase() {
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    QCoreApplication::setOrganizationName(QStringLiteral("varno"));
    QCoreApplication::setApplicationName(QStringLiteral("varno"));
}

void SettingsTest::init() {
    m_fixture = std::make_unique<WindowFixture>();
    m_window = &m_fixture->window();
    m_boxes = &m_fixture->boxes();
}

void SettingsTest::cleanup() {
    m_fixture.reset();
}

void SettingsTest::Reopen() {
    m_fixture->Reopen();
    m_window = &m_fixture->window();
}

void SettingsTest::valuesComeBackAfterARestart() {
    PtyPair pty;
    QVERIFY(pty.ok());
    setText(1009, QStringLiteral("127.0.0.9"));
    setText(1010, QStringLiteral("4001"));
    setText(1008, QStringLiteral("4002"));
    m_window->findChild<QCheckBox*>(QStringLiteral("remotePortOnly"))->setChecked(true);
    portBox()->setEditText(pty.devicePath());
    bar<QPushButton>(1129)->click();
    bar<QPushButton>(1129)->click();
    bar<QCheckBox>(11400)->setChecked(true);
    bar<QCheckBox>(11801)->setChecked(true);
    m_window->setGeometry(40, 30, 1100, 700);
    auto* split = m_window->findChild<QSplitter*>(QStringLiteral("pageLogSplit"));
    const int total = split->sizes().at(0) + split->sizes().at(1);
    split->setSizes({total - 700, 700});
    const QList<int> sizes = split->sizes();

    Reopen();
    QVERIFY(QFile::exists(m_config.filePath(QStringLiteral("varno/varno.conf"))));
    QCOMPARE(text(1009), QStringLiteral("127.0.0.9"));
    QCOMPARE(text(1010), QStringLiteral("4001"));
    QCOMPARE(text(1008), QStringLiteral("4002"));
    QVERIFY(m_window->findChild<QCheckBox*>(QStringLiteral("remotePortOnly"))->isChecked());
    auto* udp = qobject_cast<UdpLink*>(&SessionOf(*m_window).udpLink());
    QVERIFY(EngineOf(*m_window).Get([udp] { return udp->remotePortOnly(); }));
    QCOMPARE(portBox()->currentText(), pty.devicePath());
    QCOMPARE(m_window->size(), QSize(1100, 700));
    QCOMPARE(m_window->findChild<QSplitter*>(QStringLiteral("pageLogSplit"))->sizes(), sizes);
    bar<QPushButton>(1129)->click();
    bar<QPushButton>(1129)->click();
    QVERIFY(bar<QCheckBox>(11400)->isChecked());
    QVERIFY(!bar<QCheckBox>(11800)->isChecked());
    QVERIFY(!bar<QCheckBox>(11401)->isChecked());
    QVERIFY(bar<QCheckBox>(11801)->isChecked());
    QVERIFY(bar<QPushButton>(11181)->isEnabled()); // a restored timed tick starts no timer
    QCOMPARE(m_boxes->texts(), QStringList{});
}

// A device file of the test's own: a freed pseudo-terminal's number can be taken again by
// a test running beside this one before the window reopens.
void SettingsTest::aVanishedDeviceFallsBackToTheScan() {
    const QString scanned = portBox()->currentText();
    const QString device = QDir(m_fixture->folder().path()).filePath(QStringLiteral("ttyVanishing"));
    {
        QFile file(device);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    portBox()->setEditText(device);
    m_window->close();
    QVERIFY(QFile::remove(device));
    Reopen();
    QCOMPARE(portBox()->currentText(), scanned);
}

void SettingsTest::aVanishedFolderFallsBackToTheDefault() {
    QDir scratch(m_fixture->folder().path());
    QVERIFY(scratch.mkpath(QStringLiteral("clones")));
    last_folder::RememberFile(QStringLiteral("clone"), scratch.filePath(QStringLiteral("clones/a-1.txt")));
    QCOMPARE(last_folder::Get(QStringLiteral("clone"), QStringLiteral("log")),
             scratch.filePath(QStringLiteral("clones")));
    QVERIFY(scratch.rmdir(QStringLiteral("clones")));
    QCOMPARE(last_folder::Get(QStringLiteral("clone"), QStringLiteral("log")), QStringLiteral("log"));
    last_folder::RememberFile(QStringLiteral("clone"), QString()); // a cancelled dialog changes nothing
    QCOMPARE(last_folder::Get(QStringLiteral("clone"), QStringLiteral("log")), QStringLiteral("log"));
}

QString SettingsTest::pickInTheCloneDialog(const QString& path) {
    return AnswerFileDialog(path, [this] { varno::Control<QPushButton>(m_window->page1(), 1110)->click(); })
        .folder;
}

// The folder is kept in the settings; once it is gone the dialog starts in log/ again.
void SettingsTest::theCloneDialogReturnsToItsLastFolderWhileItExists() {
    const QStringList code{"A1", "B2", "C3", "D4"};
    qputenv(GatewayPage::kAccessCodeVariable, code.join(u' ').toLatin1());
    Reopen();
    qunsetenv(GatewayPage::kAccessCodeVariable);
    for (int i = 0; i < 4; ++i)
        varno::Control<QLineEdit>(m_window->page1(), GatewayPage::kTimeBoxes[i])->setText(code[i]);
    varno::Control<QPushButton>(m_window->page1(), 1008)->click(); // service mode
    QDir here = QDir::current();
    QVERIFY(here.mkpath(QStringLiteral("log")) && here.mkpath(QStringLiteral("bench/clones")));
    const QString elsewhere =
        here.absoluteFilePath(QStringLiteral("bench/clones/档案数据20260101-120000.txt"));
    const QString inLog = here.absoluteFilePath(QStringLiteral("log/档案数据20260102-120000.txt"));
    for (const QString& path : {elsewhere, inLog}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    QCOMPARE(pickInTheCloneDialog(elsewhere), here.absoluteFilePath(QStringLiteral("log")));
    QCOMPARE(pickInTheCloneDialog(inLog), here.absoluteFilePath(QStringLiteral("bench/clones")));
    QCOMPARE(pickInTheCloneDialog(elsewhere), here.absoluteFilePath(QStringLiteral("log")));
    QVERIFY(QDir(QStringLiteral("bench")).removeRecursively());
    QCOMPARE(pickInTheCloneDialog(inLog), here.absoluteFilePath(QStringLiteral("log")));
    QCOMPARE(m_boxes->texts(), QStringList{});
}

void SettingsTest::aRemovedRowForgetsItsTicks() {
    bar<QPushButton>(1129)->click();
    bar<QCheckBox>(11400)->setChecked(true);
    bar<QPushButton>(1169)->click(); // "-"
    bar<QPushButton>(1129)->click();
    QVERIFY(!bar<QCheckBox>(11400)->isChecked());
}

// The operator's complaint: rows of hex text came back unticked and went out as letters.
// The ticks stay out of log/param.txt, whose bytes other copies of the console read.
void SettingsTest::rowsFromTheParameterFileComeBackWithTheirTicks() {
    bar<QPushButton>(1129)->click();
    bar<QPushButton>(1129)->click();
    bar<QLineEdit>(11600)->setText(QStringLiteral("59020004010847"));
    bar<QLineEdit>(11603)->setText(QStringLiteral("AB"));
    bar<QPushButton>(1110)->click(); // 参数保存
    QFile file(QStringLiteral("log/param.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray unticked = file.readAll();
    file.close();
    QCOMPARE(unticked, QByteArray("6\r\n\r59020004010847\r\n\r1000\r\n\r\r\n\rAB\r\n\r1000\r\n\r\r\n\r"));

    bar<QCheckBox>(11400)->setChecked(true);
    bar<QCheckBox>(11801)->setChecked(true);
    bar<QPushButton>(1110)->click();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), unticked);
    file.close();

    Reopen(); // the rows come from param.txt at start-up
    QCOMPARE(bar<QLineEdit>(11600)->text(), QStringLiteral("59020004010847"));
    QVERIFY(bar<QCheckBox>(11400)->isChecked());
    QVERIFY(!bar<QCheckBox>(11401)->isChecked());
    QVERIFY(!bar<QCheckBox>(11800)->isChecked());
    QVERIFY(bar<QCheckBox>(11801)->isChecked());
    QCOMPARE(m_boxes->texts(), (QStringList{QStringLiteral("保存成功！"), QStringLiteral("保存成功！")}));
}

namespace {

// A row as the page shows it: its command text and its two ticks.
struct ShownRow {
    QString command;
    bool hex = false;
    bool timed = false;
    bool operator==(const ShownRow&) const = default;
};
using ShownRows = QList<ShownRow>;

QByteArray ReadParamFile() {
    QFile file(QStringLiteral("log/param.txt"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

Q_DECLARE_METATYPE(ShownRow)

void SettingsTest::rowsAndTicksSurviveAClose_data() {
    QTest::addColumn<ShownRows>("saved");  // typed and saved with 参数保存
    QTest::addColumn<ShownRows>("typed");  // the rows at close, texts and ticks
    QTest::addColumn<int>("removedAtEnd"); // "-" pressed before the close
    QTest::addColumn<int>("addedAfter");   // then "+"
    QTest::addColumn<ShownRows>("expected");
    const ShownRow ab{QStringLiteral("AB")};
    const ShownRow query{QStringLiteral("59020004010847"), true};
    QTest::newRow("saved rows, ticks changed after")
        << ShownRows{ab, ab} << ShownRows{query, {ab.command, false, true}} << 0 << 0
        << ShownRows{query, {ab.command, false, true}};
    QTest::newRow("nothing saved") << ShownRows{} << ShownRows{query, ab} << 0 << 0 << ShownRows{query, ab};
    QTest::newRow("a third row typed, not saved")
        << ShownRows{ab, ab} << ShownRows{ab, ab, query} << 0 << 0 << ShownRows{ab, ab, query};
    QTest::newRow("a saved row removed")
        << ShownRows{ab, query} << ShownRows{ab, query} << 1 << 0 << ShownRows{ab};
    QTest::newRow("a ticked row removed, then one added")
        << ShownRows{} << ShownRows{ab, query, {QString(), true}} << 1 << 1 << ShownRows{ab, query, {}};
}

// Rows and their ticks come back as they were at close; log/param.txt changes only by 参数保存.
void SettingsTest::rowsAndTicksSurviveAClose() {
    QFETCH(ShownRows, saved);
    QFETCH(ShownRows, typed);
    QFETCH(int, removedAtEnd);
    QFETCH(int, addedAfter);
    QFETCH(ShownRows, expected);
    const auto show = [this](const ShownRows& rows) {
        while (!rows.isEmpty() && !bar<QCheckBox>(11400 + static_cast<int>(rows.size()) - 1))
            bar<QPushButton>(1129)->click();
        for (int k = 0; k < rows.size(); ++k) {
            bar<QLineEdit>(11600 + 3 * k)->setText(rows[k].command);
            bar<QCheckBox>(11400 + k)->setChecked(rows[k].hex);
            bar<QCheckBox>(11800 + k)->setChecked(rows[k].timed);
        }
    };
    show(saved);
    if (!saved.isEmpty())
        bar<QPushButton>(1110)->click();
    const QByteArray file = ReadParamFile();
    show(typed);
    for (int i = 0; i < removedAtEnd; ++i)
        bar<QPushButton>(1169)->click();
    for (int i = 0; i < addedAfter; ++i)
        bar<QPushButton>(1129)->click();

    Reopen();
    ShownRows shown;
    for (int k = 0; bar<QLineEdit>(11600 + 3 * k); ++k)
        shown.push_back({bar<QLineEdit>(11600 + 3 * k)->text(), bar<QCheckBox>(11400 + k)->isChecked(),
                         bar<QCheckBox>(11800 + k)->isChecked()});
    QCOMPARE(shown, expected);
    QCOMPARE(ReadParamFile(), file);
    // A timed tick that comes back starts nothing.
    QVERIFY(!m_window->client().Do(varno::client::GetTimedPeriod{}).has_value());
}

// 加载 still puts the file's texts into the rows, over the restored unsaved ones.
void SettingsTest::loadStillReloadsTheFileAfterARestore() {
    bar<QPushButton>(1129)->click();
    bar<QLineEdit>(11600)->setText(QStringLiteral("AB"));
    bar<QPushButton>(1110)->click();
    bar<QLineEdit>(11600)->setText(QStringLiteral("CD"));
    Reopen();
    QCOMPARE(bar<QLineEdit>(11600)->text(), QStringLiteral("CD"));
    m_window->displayLog().Flush();
    QVERIFY(m_window->displayLog().CompleteText().contains(
        QStringLiteral("命令栏：恢复了上次关闭时的 1 行（未用 参数保存 写入 log/param.txt）")));
    bar<QPushButton>(1011)->click(); // 加载
    QCOMPARE(bar<QLineEdit>(11600)->text(), QStringLiteral("AB"));
}

void SettingsTest::theLogFolderIsTakenFromTheSettings_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("folder"); // relative to the working folder, or absolute
    QTest::newRow("not set") << QString() << "log";
    QTest::newRow("blank") << "  "
                           << "log";
    QTest::newRow("relative, two levels") << "bench/logs"
                                          << "bench/logs";
    QTest::newRow("absolute") << "ABSOLUTE"
                              << "ABSOLUTE";
}

// files/logFolder: the parameter file and the day's log go there, the folder made when missing.
void SettingsTest::theLogFolderIsTakenFromTheSettings() {
    QFETCH(QString, setting);
    QFETCH(QString, folder);
    const QTemporaryDir elsewhere;
    if (setting == QStringLiteral("ABSOLUTE"))
        setting = folder = elsewhere.filePath(QStringLiteral("console logs"));
    if (!setting.isNull())
        QSettings().setValue(QStringLiteral("files/logFolder"), setting);
    Reopen();
    bar<QPushButton>(1129)->click();
    bar<QLineEdit>(11600)->setText(QStringLiteral("AB"));
    bar<QPushButton>(1110)->click(); // 参数保存
    QVERIFY(QFile::exists(folder + QStringLiteral("/param.txt")));
    m_window->AppendToDisplayLog(QStringLiteral("\r\nline"));
    const QString dayFile = folder + QStringLiteral("/") + varno::DailyLog::FileName(QDate::currentDate());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dayFile), 10000);
    if (folder != QStringLiteral("log"))
        QVERIFY(!QFile::exists(QStringLiteral("log/param.txt")));
}

// A first start (or one after the settings were deleted) shows the pages whole beside the log.
void SettingsTest::withoutAStoredSplitThePagesGetTheirFullWidth() {
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    auto* split = m_window->findChild<QSplitter*>(QStringLiteral("pageLogSplit"));
    QCOMPARE(split->sizes().first(), split->widget(0)->sizeHint().width());
    auto* tabs = m_fixture->control<QTabWidget>(window_ids::kPageTabs);
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        auto* scroll = tabs->widget(page)->findChild<QScrollArea*>();
        QVERIFY2(!scroll->horizontalScrollBar()->isVisible(), qPrintable(tabs->tabText(page)));
    }
}

QTEST_MAIN(SettingsTest)
// A 30 000 × 30 000 geometry (a hostile or corrupted settings file) must not cost gigabytes
// at every start: the window takes only what the screen shows and stores that.
void SettingsTest::aHugeStoredWindowIsNeitherRestoredNorWrittenBack() {
    const QSize huge(30000, 30000);
    {
        QWidget probe;
        probe.setGeometry(0, 0, huge.width(), huge.height());
        QSettings().setValue(QStringLiteral("window/geometry"), probe.saveGeometry());
        QWidget restored;
        QVERIFY(restored.restoreGeometry(probe.saveGeometry()));
        QCOMPARE(restored.size(), huge); // the premise: the stored blob does hold the huge size
    }
    // Looked at before it is shown, so a window of its own beside the fixture's.
    MainWindow window;
    const QSize limit =
        window.screen()->availableVirtualGeometry().size().expandedTo(MainWindow::kDefaultSize);
    QVERIFY2(window.width() <= limit.width() && window.height() <= limit.height(),
             qPrintable(QStringLiteral("%1x%2").arg(window.width()).arg(window.height())));
    window.show();
    window.close();
    QWidget again;
    QVERIFY(again.restoreGeometry(QSettings().value(QStringLiteral("window/geometry")).toByteArray()));
    QVERIFY(again.width() <= limit.width() && again.height() <= limit.height());
}

// "1e5" once became a one-line scrollback. Now it is ignored with a line in the log.
void SettingsTest::aMalformedScrollbackKeepsTheDefaultAndSaysSo() {
    QSettings().setValue(QStringLiteral("display/scrollbackLines"), QStringLiteral("1e5"));
    Reopen();
    QSettings().remove(QStringLiteral("display/scrollbackLines"));
    QCOMPARE(m_window->displayLog().store().Copy().scrollback(), 100000);
    for (int i = 0; i < 3; ++i)
        m_window->AppendToDisplayLog(QStringLiteral("\r\nline %1").arg(i));
    const QString text = m_window->displayLog().CompleteText();
    QVERIFY(text.contains(QStringLiteral("\r\nline 0\r\nline 1\r\nline 2")));
    QVERIFY(text.contains(QStringLiteral("display/scrollbackLines=1e5")));
}

namespace {

// A record as QWidget::saveGeometry writes it (version 3), with the given normal geometry,
// cut after `keep` bytes (all of it when negative).
QByteArray GeometryRecord(const QRect& normal, int keep = -1) {
    QByteArray record;
    QDataStream stream(&record, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_0);
    stream << quint32(0x1D9D0CB) << quint16(3) << quint16(0) << normal << normal << qint32(0) << quint8(0)
           << quint8(0) << qint32(1400) << normal;
    return keep < 0 ? record : record.left(keep);
}

} // namespace

void SettingsTest::unusableLinkValuesAreIgnoredAndTheBoxesShowWhatIsUsed_data() {
    QTest::addColumn<QVariant>("geometry");
    QTest::addColumn<QString>("geometryShown");
    QTest::newRow("text") << QVariant(QStringLiteral("garbage")) << QStringLiteral("garbage");
    QTest::newRow("cut after its header")
        << QVariant(GeometryRecord(QRect(10, 10, 900, 600), 12)) << QStringLiteral("<12 字节>");
    const QByteArray noSize = GeometryRecord(QRect(10, 10, 0, 0));
    QTest::newRow("no size") << QVariant(noSize) << QStringLiteral("<%1 字节>").arg(noSize.size());
}

// The probe's file: -5 bound port 65531 while the status bar said :-5, the remote side
// showed 已连接, "maybe" came up ticked and the window opened at its smallest.
void SettingsTest::unusableLinkValuesAreIgnoredAndTheBoxesShowWhatIsUsed() {
    QFETCH(QVariant, geometry);
    QFETCH(QString, geometryShown);
    const QString startAddress = text(1009);
    {
        QSettings settings;
        settings.setValue(QStringLiteral("link/localPort"), QStringLiteral("-5"));
        settings.setValue(QStringLiteral("link/remoteAddress"), QStringLiteral("999.999.1.1"));
        settings.setValue(QStringLiteral("link/remotePort"), QStringLiteral("99999"));
        settings.setValue(QStringLiteral("link/serialAutoReconnect"), QStringLiteral("maybe"));
        settings.setValue(QStringLiteral("window/geometry"), geometry);
        settings.setValue(QStringLiteral("window/pageLogSplit"), QByteArray("split"));
    }
    m_fixture->StartWindow(); // as the console starts: the file as it is
    m_window = &m_fixture->window();
    QCOMPARE(text(1008), QStringLiteral("3100"));
    QCOMPARE(text(1009), startAddress);
    QCOMPARE(text(1010), QStringLiteral("3100"));
    QVERIFY(!m_window->findChild<QCheckBox*>(QStringLiteral("autoReconnect"))->isChecked());
    QCOMPARE(m_window->size(), MainWindow::kDefaultSize);
    const QString log = m_window->displayLog().CompleteText();
    for (const QString& named :
         {QStringLiteral("设置 link/localPort=-5 无效（应为 1 到 65535 的整数），使用 3100"),
          QStringLiteral("设置 link/remoteAddress=999.999.1.1 无效"),
          QStringLiteral("设置 link/remotePort=99999 无效（应为 1 到 65535 的整数），使用 3100"),
          QStringLiteral("设置 link/serialAutoReconnect=maybe 无效（应为 true 或 false），使用 false"),
          QStringLiteral("设置 window/geometry=%1 无效").arg(geometryShown),
          QStringLiteral("设置 window/pageLogSplit=<5 字节> 无效")})
        QVERIFY2(log.contains(QStringLiteral("\r\n") + named), qPrintable(named + u'\n' + log));
    QCOMPARE(m_boxes->texts(), QStringList{});
}

#include "tst_settings.moc"
