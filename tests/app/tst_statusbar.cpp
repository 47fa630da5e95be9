// The status bar: link state, frame rates, busy state, messages and drops.
#include "app/Housekeeping.h"
#include "support/EngineInnards.h"
#include "app/MainWindow.h"
#include "pages/gateway/GatewayPage.h"
#include "session/ConsoleSession.h"
#include "session/send/SendGate.h"
#include "session/transcript/DailyLog.h"
#include "support/PtyPair.h"
#include "support/WindowFixture.h"
#include "widgets/ControlById.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString kIdleRates = QStringLiteral("收 0 帧/秒  发 0 帧/秒");

// An uplink frame the decoder takes as a terminal report.
QByteArray UplinkFrame() {
    QByteArray frame = QByteArray::fromHex("ED01785634127000");
    frame.append(QByteArray(24, '\0'));
    return frame;
}

} // namespace

class StatusBarTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsDownAndIdle();
    void udpLinkAndFrameRates();
    void serialLinkNamesTheDevice();
    void busyShowsItsMessageUntilItEnds();
    void lastSaveNamesTheFileAndItsLines();
    void aDayFilePastOneGigabyteIsSaid_data();
    void aDayFilePastOneGigabyteIsSaid();
    void dropsShowOnceSomethingWasDropped();

private:
    QString field(const char* name) const;
    bool fieldVisible(const char* name) const;
    // The once-a-second tick. Tests stop it and tick by hand: which frames fall within one
    // tick is then up to the test, not to the machine's speed.
    QTimer* ticks() const { return m_window->findChild<QTimer*>(QStringLiteral("housekeeping")); }
    void Tick() const;
    QPushButton* button(int id) const { return m_fixture->control<QPushButton>(id); }
    void setText(int id, const QString& text) { m_fixture->setText(id, text); }

    std::unique_ptr<WindowFixture> m_fixture;
    MainWindow* m_window = nullptr;
    MessageBoxCatcher* m_boxes = nullptr;
};

void StatusBarTest::init() {
    m_fixture = std::make_unique<WindowFixture>();
    m_window = &m_fixture->window();
    m_boxes = &m_fixture->boxes();
}

void StatusBarTest::cleanup() {
    m_fixture.reset();
}

QString StatusBarTest::field(const char* name) const {
    auto* bar = m_window->findChild<QStatusBar*>(QStringLiteral("statusBar"));
    return bar->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

bool StatusBarTest::fieldVisible(const char* name) const {
    auto* bar = m_window->findChild<QStatusBar*>(QStringLiteral("statusBar"));
    return bar->findChild<QLabel*>(QString::fromLatin1(name))->isVisible();
}

void StatusBarTest::Tick() const {
    if (!QMetaObject::invokeMethod(ticks(), "timeout"))
        qFatal("the window's tick cannot be driven");
}

void StatusBarTest::startsDownAndIdle() {
    QCOMPARE(field("statusLink"), QStringLiteral("未连接"));
    QCOMPARE(field("statusRates"), kIdleRates);
    QVERIFY(!fieldVisible("statusBusy"));
    QVERIFY(!fieldVisible("statusDrops"));
}

void StatusBarTest::udpLinkAndFrameRates() {
    FakeGateway gateway;
    const quint16 localPort = FreeUdpPort();
    setText(1009, QStringLiteral("127.0.0.1"));
    setText(1010, QString::number(gateway.port()));
    setText(1008, QString::number(localPort));
    button(1005)->click();
    QVERIFY(m_window->client().connected());
    const QString local = qobject_cast<QLineEdit*>(m_window->control(1007))->text();
    QCOMPARE(field("statusLink"),
             QStringLiteral("UDP %1:%2 → 127.0.0.1:%3").arg(local).arg(localPort).arg(gateway.port()));

    QVERIFY(ticks() && ticks()->isActive());
    QCOMPARE(ticks()->interval(), Housekeeping::kIntervalMs);
    ticks()->stop();
    Tick(); // a tick without traffic between
    QCOMPARE(field("statusRates"), kIdleRates);
    varno::Control<QPushButton>(m_window->page1(), 1005)->click();
    QVERIFY(gateway.WaitForDatagrams(1, 10000));
    gateway.Send(UplinkFrame(), localPort);
    gateway.Send(UplinkFrame(), localPort);
    QTRY_COMPARE_WITH_TIMEOUT(SessionOf(*m_window).framesTaken(), 2, 10000);
    Tick();
    QCOMPARE(field("statusRates"), QStringLiteral("收 2 帧/秒  发 1 帧/秒"));
    Tick();
    QCOMPARE(field("statusRates"), kIdleRates); // a rate, not a total

    button(1005)->click();
    QCOMPARE(field("statusLink"), QStringLiteral("未连接"));
}

void StatusBarTest::serialLinkNamesTheDevice() {
    PtyPair pty;
    QVERIFY(pty.ok());
    qobject_cast<QComboBox*>(m_window->control(1050))->setEditText(pty.devicePath());
    button(1166)->click();
    QCOMPARE(m_boxes->texts(), QStringList{});
    QCOMPARE(field("statusLink"), QStringLiteral("串口 %1 921600 8N1").arg(pty.devicePath()));
    button(1166)->click();
    QCOMPARE(field("statusLink"), QStringLiteral("未连接"));
}

void StatusBarTest::busyShowsItsMessageUntilItEnds() {
    QVERIFY(ticks());
    ticks()->stop();
    ConsoleSession& session = SessionOf(*m_window);
    EngineOf(*m_window).Run([&] {
        session.sendGate().SetBusyMessage(QStringLiteral("网关正忙"));
        session.MarkBusy();
    });
    QTRY_VERIFY(fieldVisible("statusBusy")); // told from the engine's thread
    QCOMPARE(field("statusBusy"), QStringLiteral("忙：网关正忙"));
    EngineOf(*m_window).Run([&] { session.sendGate().SetBusyMessage(QString()); });
    Tick();
    QCOMPARE(field("statusBusy"), QStringLiteral("忙"));
    EngineOf(*m_window).Run([&] { session.sendGate().SetBusy(false); });
    Tick();
    QVERIFY(!fieldVisible("statusBusy"));
}

void StatusBarTest::lastSaveNamesTheFileAndItsLines() {
    m_window->AppendToDisplayLog(QStringLiteral("\r\nfirst"));
    m_window->AppendToDisplayLog(QStringLiteral("\r\nsecond"));
    button(1132)->click(); // 保存数据
    const QStringList files = QDir(QStringLiteral("log")).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QTRY_COMPARE(field("statusLine"), QStringLiteral("已保存 2 行到 log/%1").arg(files.first()));
    m_window->AppendToDisplayLog(QStringLiteral("\r\nthird"));
    button(1132)->click();
    QTRY_COMPARE(field("statusLine"), QStringLiteral("已保存 1 行到 log/%1").arg(files.first()));
    button(1132)->click(); // everything already written
    QTRY_COMPARE(field("statusLine"), QStringLiteral("没有未保存的行"));
    QCOMPARE(m_boxes->texts(), QStringList{});
}

void StatusBarTest::aDayFilePastOneGigabyteIsSaid_data() {
    QTest::addColumn<qint64>("sizeBefore");
    QTest::addColumn<bool>("said");
    constexpr qint64 limit = varno::DailyLog::kLargeFileBytes;
    QTest::newRow("a MiB below stays quiet") << limit - 1024 * 1024 << false;
    QTest::newRow("passing it with this save") << limit - 1 << true;
    QTest::newRow("long past it") << 5 * limit << true;
}

// The day's file stands at its size beforehand as a sparse file, so no gigabyte is written.
void StatusBarTest::aDayFilePastOneGigabyteIsSaid() {
    QFETCH(qint64, sizeBefore);
    QFETCH(bool, said);
    QVERIFY(QDir().mkpath(QStringLiteral("log")));
    const QString name = varno::DailyLog::FileName(QDate::currentDate());
    QFile day(QStringLiteral("log/") + name);
    QVERIFY(day.open(QIODevice::WriteOnly));
    QVERIFY(day.resize(sizeBefore));
    day.close();

    m_window->AppendToDisplayLog(QStringLiteral("\r\nfirst"));
    button(1132)->click(); // 保存数据
    const QString saved = QStringLiteral("已保存 1 行到 log/") + name;
    QTRY_COMPARE(field("statusLine"), said ? saved + QStringLiteral("（当日文件已超过 1 GB）") : saved);
    QVERIFY(QFileInfo(day).size() > sizeBefore); // every line is still written
    QCOMPARE(m_boxes->texts(), QStringList{});
}

void StatusBarTest::dropsShowOnceSomethingWasDropped() {
    m_window->ShowDrops(QString());
    QVERIFY(!fieldVisible("statusDrops"));
    const QString totals = QStringLiteral("已丢弃 12 个数据报（接收过快）");
    m_window->ShowDrops(totals);
    QVERIFY(fieldVisible("statusDrops"));
    QCOMPARE(field("statusDrops"), totals);
}

QTEST_MAIN(StatusBarTest)
#include "tst_statusbar.moc"
