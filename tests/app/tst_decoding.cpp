// Frames from a fake gateway on 127.0.0.1 read as their texts in the running console;
// the data view filters the records and gives the complete log back.
#include "app/MainWindow.h"
#include "support/EngineInnards.h"
#include "protocol/PacketRecords.h"
#include "session/send/SendGate.h"
#include "session/transcript/CodePage.h"
#include "session/transcript/DailyLog.h"
#include "support/FakeGateway.h"
#include "support/GateState.h"
#include "support/TypeIntoList.h"
#include "support/WindowFixture.h"
#include "widgets/DisplayLog.h"
#include "widgets/LogView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// How the stamp in Frame() is shown: the bytes 78 56 34 12 read from last to first give 12345678,
// and the 05 before them gives the .05.
const QString kStamp = QStringLiteral("\r\nT=12345678.05  ");

// A 32-byte frame: ED 05 78 56 34 12, the type, then body bytes from offset 7 on.
QByteArray Frame(const char* typeAndBody) {
    // The type lands at offset 6. A shorter body is filled with zeros, which the expected texts
    // show as 00; a longer one would be cut at 32 bytes.
    QByteArray frame = HexBytes("ED 05 78 56 34 12") + HexBytes(typeAndBody);
    frame.resize(32, '\0');
    return frame;
}

// The hex echo line of a received datagram.
QString HexLine(const QByteArray& datagram) {
    QString line = QStringLiteral("\r\n");
    // The cast keeps a byte such as ED from becoming a negative number where char is signed. The
    // space after each byte, the last included, is part of the echo.
    for (char byte : datagram)
        line += QStringLiteral("%1 ").arg(static_cast<quint8>(byte), 2, 16, QChar(u'0')).toUpper();
    return line;
}

} // namespace

// Each test gets a new window already connected to the fake gateway. Receive() needs that link up,
// while find needs it down, so the tests call ToggleLink() between receiving and searching.
class DecodingTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void framesReadAsTheirTexts_data();
    void framesReadAsTheirTexts();
    void answersSettleTheConsolesState();
    void findFiltersByKindAndIdRange();
    void findWithNothingToAskLeavesTheView();
    void foundRecordsShowTheirArrivalTime();
    void backBringsEverythingShownMeanwhile();
    void savingWhileFilteredWritesTheCompleteLog();

private:
    void Connect();
    // One button both connects and disconnects, so the effect depends on the state before: after
    // init() the first call takes the link down and the second brings it back.
    void ToggleLink() { button(1005)->click(); }
    // Sends one datagram and waits until its hex echo is in the log.
    void Receive(const QByteArray& datagram);
    void SetFind(bool byKind, bool byId, int kindIndex, const QString& low, const QString& high);
    QString ViewText();
    QPushButton* button(int id) const { return m_fixture->control<QPushButton>(id); }
    QLineEdit* edit(int id) const { return m_fixture->control<QLineEdit>(id); }

    std::unique_ptr<WindowFixture> m_fixture;
    // This and m_gateway point into m_fixture; cleanup() leaves them dangling until the next
    // init() sets them again.
    MainWindow* m_window = nullptr;
    FakeGateway* m_gateway = nullptr;
    quint16 m_consolePort = 0;
};

void DecodingTest::init() {
    m_fixture = std::make_unique<WindowFixture>();
    m_window = &m_fixture->window();
    m_gateway = &m_fixture->peer();
    Connect();
}

void DecodingTest::cleanup() {
    m_fixture.reset();
}

void DecodingTest::Connect() {
    // Kept for Receive(), which sends to this port. The boxes keep their texts, so a later
    // ToggleLink() comes back on the same port.
    m_consolePort = FreeUdpPort();
    edit(1009)->setText(QStringLiteral("127.0.0.1"));
    edit(1008)->setText(QString::number(m_consolePort));
    edit(1010)->setText(QString::number(m_gateway->port()));
    ToggleLink();
    QVERIFY(m_window->client().connected());
}

// Waits for the log to end with this datagram's echo. Two equal datagrams in a row could not be
// told apart, as the first echo would already satisfy the second wait.
void DecodingTest::Receive(const QByteArray& datagram) {
    m_gateway->Send(datagram, m_consolePort);
    const QString echo = HexLine(datagram);
    QVERIFY(QTest::qWaitFor([&] { return m_window->displayLog().CompleteText().endsWith(echo); }, 3000));
    EngineOf(*m_window).Run([] {}); // and the rest of the datagram's handling, after its line
}

// Fills in the search without starting it; the tests press 1130 for that. Both ticks can be set
// together, and a record must then meet both conditions.
void DecodingTest::SetFind(bool byKind, bool byId, int kindIndex, const QString& low, const QString& high) {
    qobject_cast<QCheckBox*>(m_window->control(1049))->setChecked(byKind);
    qobject_cast<QCheckBox*>(m_window->control(1056))->setChecked(byId);
    qobject_cast<QComboBox*>(m_window->control(1053))->setCurrentIndex(kindIndex);
    edit(1145)->setText(low);
    edit(1148)->setText(high);
}

// Flushes first so that text still waiting to be shown is included, then turns the view's line
// breaks into the \r\n that kStamp and HexLine() use.
QString DecodingTest::ViewText() {
    m_window->displayLog().Flush();
    QString text = m_window->displayLog().view()->ShownText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

void DecodingTest::framesReadAsTheirTexts_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("text");
    QTest::newRow("probe") << Frame("70") << QStringLiteral("网关探测");
    QTest::newRow("channel answer") << Frame("60 15 01 00")
                                    << QStringLiteral("关闭上行P包通道的应答--关闭异常-- --传输正常--");
    // No command was sent: an answer to one is marked as answering none (the uplink channel's
    // answers above are the terminals').
    QTest::newRow("letter answer") << Frame("60 45 52")
                                   << QStringLiteral(
                                          "送入命令的数据格式验证出错或所携带的参数不合法--ER--（无请求）");
    // The last byte is the period: 1E is 30.
    QTest::newRow("heartbeat") << Frame("50 48 00 1E") << QStringLiteral("心跳指示--HO--心跳周期30 ");
    // This body fills the frame exactly: 6 bytes in front and 26 here make 32, the last 16 being
    // the data shown as 10 to 1F.
    QTest::newRow("M packet")
        << Frame("04 12 80 00 05 00 00 00 00 00 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F")
        << QStringLiteral(
               "ID=0005  类型=上行M包(首包)  包号=21 10-11-12-13-14-15-16-17-18-19-1A-1B-1C-1D-1E-1F-");
    QTest::newRow("request") << Frame("0A 00 00 00 FF 0F 00 30 10")
                             << QStringLiteral("类型=上行U包开启申请  资源申请=03");
    QTest::newRow("unlisted type") << Frame("33") << QStringLiteral("-其他-");
}

// Each decoded text comes first; the datagram's hex echo follows on the next line.
void DecodingTest::framesReadAsTheirTexts() {
    QFETCH(QByteArray, frame);
    QFETCH(QString, text);
    Receive(frame);
    // Comparing the end of the log as one piece also shows that nothing stands between the text
    // and the echo, whatever connecting wrote before them.
    QVERIFY(m_window->displayLog().CompleteText().endsWith(kStamp + text + HexLine(frame)));
}

// Puts the send gate into a waiting or busy state, then checks which parts of it each answer
// clears. The state carries over from step to step, so their order matters.
void DecodingTest::answersSettleTheConsolesState() {
    SendGate& gate = SessionOf(*m_window).sendGate();
    // The gate belongs to the engine, so the test changes it on the engine's thread.
    EngineOf(*m_window).Run([&] {
        gate.SetPendingKind(1);
        gate.RestartResponseTimer();
    });
    // The bytes 00 05 0A 03 at the end fit F1 to F3 and the power level: at 200 a step from
    // 470000, 05 gives 471000 and 0A gives 472000.
    Receive(Frame("60 4F 57 00 02 00 00 00 00 00 00 05 0A 03"));
    QVERIFY(m_window->displayLog().CompleteText().contains(
        kStamp +
        QStringLiteral(
            "数据应答--OW-- 无线参数-频率:471000KHz F1:470000KHz F2:471000KHz F3:472000KHz 功率等级:3 ")));
    QCOMPARE(GateState::Of(*m_window).pendingKind(), 0);
    QVERIFY(!GateState::Of(*m_window).responseTimerActive());

    EngineOf(*m_window).Run([&] {
        gate.SetBusy(true);
        gate.SetBusyMessage(QStringLiteral("正在复位,请稍等！"));
    });
    // This answer ends the busy state but leaves its message in place.
    Receive(Frame("60 4F 4B"));
    QVERIFY(!GateState::Of(*m_window).busy());
    QCOMPARE(GateState::Of(*m_window).busyMessage(), QStringLiteral("正在复位,请稍等！"));
    // Sets just the flag again. The message is still there from the step before, so finding it
    // empty below shows that the next answer cleared it.
    EngineOf(*m_window).Run([&] { gate.SetBusy(true); });
    Receive(Frame("60 42 59"));
    QVERIFY(!GateState::Of(*m_window).busy());
    QVERIFY(GateState::Of(*m_window).busyMessage().isEmpty());

    // Selects the M counters first, as the failure answer that follows is expected in mFailed.
    SessionOf(*m_window).packetStats().Write([](varno::PacketStats& stats) { stats.selector = varno::PacketKind::M; });
    Receive(Frame("60 0C 01"));
    QCOMPARE(SessionOf(*m_window).packetStats().Copy().mFailed, 1);

    // A count of one also shows that the answers received above left no packet records.
    Receive(Frame("06 00 00 00 07 00 00 00 00 00 00 00 00 00 01 02 03 04 05 06 07 08 09 0A 0B 0C"));
    QCOMPARE(SessionOf(*m_window).packetRecords().Copy().size(), std::size_t{1});
    QCOMPARE(SessionOf(*m_window).packetRecords().Copy()[0].kind, varno::RecordKind::U);
    QCOMPARE(SessionOf(*m_window).packetRecords().Copy()[0].id, 7);
}

void DecodingTest::findFiltersByKindAndIdRange() {
    // Three frames share id 5 and one has id 7, so a search by kind and a search by id give
    // different results.
    const QByteArray p5 = Frame("02 01 00 00 05 00 00 00 00 00 AA");
    const QByteArray u7 = Frame("06 00 00 00 07");
    const QByteArray report5 = Frame("07 00 00 00 05 00");
    const QByteArray wake5 = Frame("0B 00 00 00 05 00");
    for (const QByteArray& frame : {p5, u7, report5, wake5})
        Receive(frame);
    ToggleLink(); // find is offered while no link is up
    QVERIFY(button(1130)->isEnabled());

    const QString pText =
        kStamp +
        QStringLiteral("ID=0005  类型=上行P包  正计数=0001 AA-00-00-00-00-00-00-00-00-00-00-00-00-00-00-00-");
    const QString reportText =
        kStamp +
        QStringLiteral("ID=0005  类型=终端常态报告  数据=00-00-00-00-00-00-00-00-00-00-00-00-00-00-00-00-");
    const QString uText =
        kStamp + QStringLiteral("ID=0007   一级终端SF 上行U包 00-00-00-00-00-00-00-00-00-00-00-00-");

    SetFind(true, false, 0, QString(), QString());
    button(1130)->click();
    QCOMPARE(ViewText(), pText);

    // The range includes both ends, so 5 to 5 finds id 5. The wake frame has that id too but adds
    // nothing to the result.
    SetFind(false, true, 0, QStringLiteral("5"), QStringLiteral("5"));
    button(1130)->click();
    QCOMPARE(ViewText(), pText + reportText);

    // Bounds given in reverse are put in order: 9 to 6 searches 6 to 9 and finds id 7.
    SetFind(false, true, 0, QStringLiteral("9"), QStringLiteral("6"));
    button(1130)->click();
    QCOMPARE(ViewText(), uText);

    // The P packet and the report are within 0 to 10 as well, but the kind at index 2 leaves just
    // the U packet.
    SetFind(true, true, 2, QStringLiteral("0"), QStringLiteral("10"));
    button(1130)->click();
    QCOMPARE(ViewText(), uText);

    // A search that matches nothing shows an empty view; it does not fall back to the complete
    // log.
    SetFind(false, true, 0, QStringLiteral("0"), QStringLiteral("0"));
    button(1130)->click();
    QCOMPARE(ViewText(), QString());

    button(1170)->click();
    QVERIFY(!m_window->displayLog().IsFiltered());
    QVERIFY(ViewText().endsWith(HexLine(wake5)));
}

void DecodingTest::foundRecordsShowTheirArrivalTime() {
    // Clock readings on both sides of Receive() bracket the arrival time, so the test needs no
    // exact value.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    Receive(Frame("02 01 00 00 05 00 00 00 00 00 AA"));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    ToggleLink();
    QCOMPARE(SessionOf(*m_window).packetRecords().Copy().size(), std::size_t{1});
    const qint64 arrived = SessionOf(*m_window).packetRecords().Copy()[0].timeMs;
    QVERIFY(arrived >= before && arrived <= after);

    LogView* view = m_window->displayLog().view();
    view->SetShowTime(true);
    SetFind(true, false, 0, QString(), QString());
    button(1130)->click();
    view->SelectAll();
    // The record starts with a line break, so element 0 is what stands before it and element 1 is
    // its line. The expected text drops the \r\n of kStamp for the same reason.
    QCOMPARE(view->SelectedText().split(u'\n').value(1),
             varno::DailyLog::TimePrefix(arrived) + kStamp.mid(2) +
                 QStringLiteral(
                     "ID=0005  类型=上行P包  正计数=0001 AA-00-00-00-00-00-00-00-00-00-00-00-00-00-00-00-"));
}

void DecodingTest::findWithNothingToAskLeavesTheView() {
    Receive(Frame("02 01 00 00 05 00"));
    ToggleLink();
    const QString complete = ViewText();

    // Id 5 lies within 1 to 9, so a change in the view would mean that the range was used although
    // its tick is off.
    SetFind(false, false, 0, QStringLiteral("1"), QStringLiteral("9"));
    button(1130)->click();
    QCOMPARE(ViewText(), complete);

    // Text typed into the kind box names no kind, even an item's name in other letters,
    // confirmed with Enter and left as the operator does; nor does it become an item.
    SetFind(true, false, 0, QString(), QString());
    auto* kind = qobject_cast<QComboBox*>(m_window->control(1053));
    TypeIntoList(*kind, QStringLiteral("p包"), true);
    QCOMPARE(kind->currentText(), QStringLiteral("p包"));
    QCOMPARE(kind->count(), 3);
    button(1130)->click();
    QCOMPARE(ViewText(), complete);
    QVERIFY(!m_window->displayLog().IsFiltered());
}

// Whatever arrives or is sent while a selection is shown appears below it and is
// part of the complete log that "返回" brings back.
void DecodingTest::backBringsEverythingShownMeanwhile() {
    const QByteArray before = Frame("02 01 00 00 05 00");
    Receive(before);
    ToggleLink();
    SetFind(true, false, 0, QString(), QString());
    button(1130)->click();
    const QString selection = ViewText();
    QVERIFY(selection.startsWith(kStamp + QStringLiteral("ID=0005  类型=上行P包")));

    // The link comes up again with the selection still shown, so that the next datagram and
    // command meet a filtered view.
    ToggleLink();
    QVERIFY(m_window->client().connected());
    const QByteArray during = Frame("70");
    Receive(during);
    varno::OutgoingCommand query;
    query.label = "\r\n指令发送：获取无线属性 ";
    query.header = {0x02, 0x00, 0x04, 0x03};
    QVERIFY(SendThroughEngine(*m_window, query));
    // The command has reached the gateway before its echo is looked for in the view.
    QVERIFY(m_gateway->WaitForDatagrams(1));
    const QString echo = QStringLiteral("4E 54 55 59 02 00 04 03 06 47 ");
    m_window->displayLog().Flush();
    QVERIFY(m_window->displayLog().IsFiltered());
    QVERIFY(ViewText().startsWith(selection));
    // What arrives now is shown with its hex echo, as in the complete log, whereas found records
    // are shown without one.
    QVERIFY(ViewText().contains(kStamp + QStringLiteral("网关探测") + HexLine(during)));
    QVERIFY(ViewText().endsWith(echo));

    button(1170)->click();
    const QString complete = ViewText();
    QCOMPARE(complete, m_window->displayLog().CompleteText());
    // A text that is not found gives -1, so the checks below prove both presence and order:
    // received before the search, received during it, then sent.
    const int beforeAt = complete.indexOf(HexLine(before));
    const int duringAt = complete.indexOf(kStamp + QStringLiteral("网关探测") + HexLine(during));
    const int echoAt = complete.lastIndexOf(echo);
    QVERIFY(beforeAt >= 0);
    QVERIFY(duringAt > beforeAt);
    QVERIFY(echoAt > duringAt);
}

void DecodingTest::savingWhileFilteredWritesTheCompleteLog() {
    Receive(Frame("02 01 00 00 05 00"));
    ToggleLink();
    SetFind(false, true, 0, QStringLiteral("5"), QStringLiteral("5"));
    button(1130)->click();
    ToggleLink();
    const QByteArray during = Frame("0B 00 00 00 05 00");
    Receive(during);
    QVERIFY(m_window->displayLog().IsFiltered());
    // Taken before the save, which may add text of its own behind the log; the file is therefore
    // checked for starting with this.
    const QString complete = m_window->displayLog().CompleteText();

    button(1132)->click();
    QFile file(
        QStringLiteral("log/data%1.txt").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is in the legacy code page and must be converted before its Chinese text can be
    // compared.
    const QString saved = varno::FromLegacyCodePage(file.readAll());
    QVERIFY(saved.startsWith(complete));
    QVERIFY(saved.contains(kStamp + QStringLiteral("ID=0005   唤醒") + HexLine(during)));
}

QTEST_MAIN(DecodingTest)
#include "tst_decoding.moc"
