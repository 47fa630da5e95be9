// The terminal pages driven in the real window, sending to a fake gateway on 127.0.0.1.
#include "app/MainWindow.h"
#include "pages/terminal/RouterPage.h"
#include "pages/terminal/Terminal1Page.h"
#include "pages/terminal/Terminal2Page.h"
#include "protocol/DownlinkFrame.h"
#include "protocol/PacketRecords.h"
#include "session/send/SendGate.h"
#include "support/UdpConnect.h"
#include "support/WindowFixture.h"
#include "widgets/ControlById.h"
#include "widgets/DisplayLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

// Operates the first-level, second-level and router pages in a connected window and compares the
// datagrams reaching a fake gateway byte by byte. A test fills controls by number, presses a
// button through sentFrame() and compares the result with Frame(), which builds the expected
// bytes. Beside the datagram it checks the log, the packet records, the sent and failed counts and
// what the send gate is waiting for. Window, gateway and message box catcher belong to a fixture
// made anew for each test.
class TerminalPagesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void initialContents();
    void firstLevelQuickCommandClampsAndSends();
    void commandDataBoxEntriesThenMultiTerminalQuick();
    void multiTerminalCountZeroIsRefused();
    void hiddenModeRevealsWakeControls();
    void uPacketIsRecordedCountedAndAwaitsAnAnswer();
    void pPacketsThroughTheDataEditingArea();
    void invalidPacketDataSendsNothing();
    void failedUdpSendCountsFailuresByKind();
    void secondLevelUPacketAndSequenceMemory();
    void secondLevelCategoryListsDisableTheirId2();
    void secondLevelConfigurationWithHeartbeat();
    void routerManagementCommands();
    void routerPacketsUseTheRouterTexts();

private:
    // Aborts the run with the control's number and the page's name when it is missing, so callers
    // use the result without testing for null.
    template <class W = QWidget> W* on(QWidget& page, int id) {
        W* w = varno::Control<W>(page, id);
        if (!w)
            qFatal("control %d missing on %s", id, qPrintable(page.objectName()));
        return w;
    }
    void setText(QWidget& page, int id, const QString& text);
    QString text(QWidget& page, int id);
    // Clicks and waits past the send gate's spacing.
    void press(QWidget& page, int id);
    // The one datagram that a press sent.
    QByteArray sentFrame(QWidget& page, int id);
    static QByteArray Frame(const char* header, const char* payload);
    QString log() const { return m_window->displayLog().CompleteText(); }
    // The second-level page's sequence memory, as the engine keeps it.
    int SequenceEntry(int index) const {
        // Entries go by ID2 and not by row in the box: ID2 1 is entry 1, and row 4 of the box, ID2
        // 5, is entry 5.
        return m_window->client().Do(varno::client::GetPageState{"terminal2"})->sequences().Entry(index);
    }

    std::unique_ptr<WindowFixture> m_fixture;
    // This pointer and the two below lead into the fixture and are good from init() until
    // cleanup() resets it.
    MainWindow* m_window = nullptr;
    FakeGateway* m_gateway = nullptr;
    MessageBoxCatcher* m_boxes = nullptr;
};

void TerminalPagesTest::init() {
    m_fixture = std::make_unique<WindowFixture>();
    m_boxes = &m_fixture->boxes();
    m_gateway = &m_fixture->peer();
    m_window = &m_fixture->window();
    // All tests start connected and with no message box seen, so later checks on boxes and
    // datagrams see just what the test caused.
    ConnectUdpTo(*m_window, m_gateway->port());
    QVERIFY(m_window->connected());
    QVERIFY(m_boxes->seen().isEmpty());
}

void TerminalPagesTest::cleanup() {
    m_fixture.reset();
}

// Writes to a control in the way its kind allows. An editable combo box takes free text, a fixed
// one selects the row with that text, and a text it does not have leaves it with no selection.
// Other kinds of widget are passed over without a word.
void TerminalPagesTest::setText(QWidget& page, int id, const QString& value) {
    QWidget* w = on(page, id);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(value);
    else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable())
        combo->setEditText(value);
    else if (combo)
        combo->setCurrentIndex(combo->findText(value));
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        plain->setPlainText(value);
}

QString TerminalPagesTest::text(QWidget& page, int id) {
    QWidget* w = on(page, id);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->toPlainText();
    return {};
}

void TerminalPagesTest::press(QWidget& page, int id) {
    // On a loaded machine the spacing after the previous press can outlast a fixed wait.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->sendGate().spacing(), 10000);
    on<QPushButton>(page, id)->click();
    // Keeps the event loop running, so that the send and what follows from it are done before the
    // test looks.
    QTest::qWait(200);
}

// Old datagrams are dropped first, so what arrives belongs to this press. If none arrives the
// result is empty and the comparison in the test fails.
QByteArray TerminalPagesTest::sentFrame(QWidget& page, int id) {
    m_gateway->ClearReceived();
    press(page, id);
    if (!m_gateway->WaitForDatagrams(1))
        return {};
    return m_gateway->received().constLast();
}

// Builds the expected datagram from a command header and payload in hex. The header's first two
// bytes are a length, low byte first, covering the other two header bytes and the payload: 06 00
// goes with four bytes of payload, 16 00 (22) with twenty. The tests write it out by hand, so it
// has to be changed along with the payload.
QByteArray TerminalPagesTest::Frame(const char* header, const char* payload) {
    const QByteArray h = HexBytes(header);
    const QByteArray p = HexBytes(payload);
    varno::CommandHeader commandHeader{};
    // Copies as many bytes as the text holds, so the header text must not be longer than a
    // CommandHeader.
    std::copy(h.begin(), h.end(), commandHeader.begin());
    const varno::Bytes frame = varno::BuildDownlinkFrame(
        commandHeader, varno::ByteView(reinterpret_cast<const std::uint8_t*>(p.constData()),
                                       static_cast<std::size_t>(p.size())));
    // As the UDP link carries it.
    return HexBytes("4E 54 55") +
           QByteArray(reinterpret_cast<const char*>(frame.data()), static_cast<qsizetype>(frame.size()));
}

// Fixes the values a new window starts with. Later tests build on them: controls they do not set
// go into the expected frames with these contents.
void TerminalPagesTest::initialContents() {
    Terminal1Page& first = m_window->page2();
    QCOMPARE(text(first, 1143), QStringLiteral("0001"));
    QCOMPARE(text(first, 1148), QStringLiteral("0000"));
    QCOMPARE(text(first, 1101), QStringLiteral("0"));
    QCOMPARE(text(first, 1061), QStringLiteral("1"));
    QCOMPARE(text(first, 1053), QStringLiteral("0"));
    QCOMPARE(on<QComboBox>(first, 1101)->count(), 16);
    QCOMPARE(text(first, 1079), QStringLiteral("00"));
    QCOMPARE(text(first, 1041), QStringLiteral("0000"));
    QCOMPARE(text(first, 1050), QStringLiteral("1"));
    Terminal2Page& second = m_window->page3();
    QCOMPARE(text(second, 1052), QStringLiteral("43200"));
    QCOMPARE(text(second, 1168), QStringLiteral("1"));
    QCOMPARE(text(second, 1066), QStringLiteral("1"));
    QVERIFY(!on<QCheckBox>(second, 1051)->isChecked());
    RouterPage& router = m_window->page4();
    QCOMPARE(text(router, 1077), QStringLiteral("复位"));
    QCOMPARE(text(router, 1063), QStringLiteral("0"));
    QCOMPARE(text(router, 1069), QStringLiteral("1"));
    QCOMPARE(text(router, 1094), QStringLiteral("00"));
}

void TerminalPagesTest::firstLevelQuickCommandClampsAndSends() {
    Terminal1Page& page = m_window->page2();
    setText(page, 1143, QStringLiteral("2500"));
    setText(page, 1073, QStringLiteral("3"));
    // 2500 is cut to 2000, which is 07D0 and travels as D0 07; command 3 follows as 03 00. The
    // corrected number is also written back to the box.
    QCOMPARE(sentFrame(page, 1095), Frame("06 00 03 01", "D0 07 03 00"));
    QCOMPARE(text(page, 1143), QStringLiteral("2000"));
    QVERIFY(log().contains(QStringLiteral("发送指令：单终端快捷令 命令：3")));

    setText(page, 1143, QStringLiteral("2020"));
    // 2020 (07E4) goes out as typed although it is above 2000, so the correction is not a plain
    // upper limit of 2000.
    QCOMPARE(sentFrame(page, 1095), Frame("06 00 03 01", "E4 07 03 00"));
    setText(page, 1101, QStringLiteral("B"));
    setText(page, 1098, QStringLiteral("4"));
    // The box holds one hex digit, so B is sent as 0B 00, followed by command 4.
    QCOMPARE(sentFrame(page, 1096), Frame("06 00 03 02", "0B 00 04 00"));
    QCOMPARE(sentFrame(page, 1006), Frame("06 00 03 14", "01 00 00 00"));
    // A command without payload: the length of 2 covers just the rest of the header.
    QCOMPARE(sentFrame(page, 1018), Frame("02 00 03 08", ""));
    // Quick and wake commands are not packets: nothing recorded or counted.
    QCOMPARE(m_window->packetRecords().Copy().size(), std::size_t{0});
    QCOMPARE(m_window->packetStats().Copy().uSent, 0);
    QVERIFY(m_boxes->seen().isEmpty());
}

void TerminalPagesTest::commandDataBoxEntriesThenMultiTerminalQuick() {
    Terminal1Page& page = m_window->page2();
    setText(page, 1063, QStringLiteral("1"));
    setText(page, 1147, QStringLiteral("1"));
    // Each click adds one group of three bytes to the data box and raises the count by one.
    on<QPushButton>(page, 1022)->click();
    setText(page, 1147, QStringLiteral("2"));
    on<QPushButton>(page, 1022)->click();
    // A group is written with a blank at both ends, which makes two blanks where groups meet.
    QCOMPARE(text(page, 1145), QStringLiteral(" 01 01 00  01 02 00 "));
    QCOMPARE(text(page, 1148), QStringLiteral("0002"));
    // The payload starts with the count, 02 00, and then carries both groups: eight bytes, so the
    // length is 0A.
    QCOMPARE(sentFrame(page, 1099), Frame("0A 00 03 04", "02 00 01 01 00 01 02 00"));
    QVERIFY(log().contains(QStringLiteral("多终端快捷令 命令： 01 01 00  01 02 00 ")));
}

void TerminalPagesTest::multiTerminalCountZeroIsRefused() {
    Terminal1Page& page = m_window->page2();
    setText(page, 1012, QStringLiteral(" 01 01 00 "));
    // The count box, 1151, is left as it starts. The data is in order, so the refusal comes from
    // the count alone.
    press(page, 1005);
    QTest::qWait(100);
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("客包数量有误！")});
    QCOMPARE(m_boxes->seen().front().title, QStringLiteral("提示消息"));
    QCOMPARE(m_boxes->seen().front().icon, QMessageBox::Warning);
    QVERIFY(m_gateway->received().isEmpty());

    // Forgets the first message, so that the next comparison sees just the new one.
    m_boxes->Clear();
    setText(page, 1151, QStringLiteral("0001"));
    // The count is good now and the x is what stops the command, with a different message from
    // before.
    setText(page, 1012, QStringLiteral(" 01 0x 00 "));
    press(page, 1005);
    QTest::qWait(100);
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("异常字符，请更正！")});
    QVERIFY(m_gateway->received().isEmpty());
}

void TerminalPagesTest::hiddenModeRevealsWakeControls() {
    Terminal1Page& page = m_window->page2();
    const int hidden[] = {1011, 1053, 1055, 1057, 1059, 1100, 1188, 1189, 1190, 1191, 1192};
    for (int id : hidden)
        QVERIFY2(on(page, id)->isHidden(), qPrintable(QString::number(id)));
    page.ShowHiddenControls();
    for (int id : hidden)
        QVERIFY2(!on(page, id)->isHidden(), qPrintable(QString::number(id)));
    setText(page, 1055, QStringLiteral("5"));
    // A payload of two bytes, the command 5 alone, gives a length of 4.
    QCOMPARE(sentFrame(page, 1011), Frame("04 00 03 15", "05 00"));
    QVERIFY(log().contains(QStringLiteral("全部唤醒令 命令：5")));
}

void TerminalPagesTest::uPacketIsRecordedCountedAndAwaitsAnAnswer() {
    Terminal1Page& page = m_window->page2();
    setText(page, 1083, QStringLiteral("A"));
    setText(page, 1094, QStringLiteral("FF"));
    // Puts the fields together into the data box as twelve bytes: 0A from the first field, FF from
    // the last, zeros between.
    on<QPushButton>(page, 1014)->click();
    const QString data = QStringLiteral("0A 00 00 00 00 00 00 00 00 00 00 FF ");
    QCOMPARE(text(page, 1019), data);
    // Eight bytes of addressing come before the twelve of data: 20 of payload, and a length of 22,
    // or 16 in hex.
    QCOMPARE(sentFrame(page, 1020),
             Frame("16 00 06 0E", "01 00 01 00 00 00 00 00 0A 00 00 00 00 00 00 00 00 00 00 FF"));
    QCOMPARE(m_window->packetStats().Copy().uSent, 1);
    QCOMPARE(m_window->packetStats().Copy().uFailed, 0);
    QCOMPARE(m_window->packetStats().Copy().selector, varno::PacketKind::U);
    // Set by the send and left standing, since the fake gateway gives no answer here.
    QCOMPARE(m_window->sendGate().pendingKind(), 201);
    QCOMPARE(m_window->packetRecords().Copy().size(), std::size_t{1});
    QVERIFY(log().contains(QStringLiteral("发送指令：发送下行U包 ")));
    QVERIFY(log().contains(QStringLiteral("网关SG向 一级终端SF ID=1 下行U包 数据：") + data));
    QVERIFY(m_boxes->seen().isEmpty());
}

void TerminalPagesTest::pPacketsThroughTheDataEditingArea() {
    Terminal1Page& page = m_window->page2();
    setText(page, 1079, QStringLiteral("11"));
    // Each click adds a piece of 16 bytes starting with 11, and the piece count rises to 2.
    on<QPushButton>(page, 1015)->click();
    on<QPushButton>(page, 1015)->click();
    QCOMPARE(text(page, 1041), QStringLiteral("0002"));
    // Empties the fields but not the pieces already collected; both still go out with the P packet
    // below.
    on<QPushButton>(page, 1024)->click();
    QCOMPARE(text(page, 1079), QStringLiteral("00"));

    setText(page, 1161, QStringLiteral("5000"));
    QCOMPARE(sentFrame(page, 1046), Frame("06 00 06 0A", "D0 07 01 00"));
    QCOMPARE(text(page, 1161), QStringLiteral("2000"));
    // P is counted when its channel is opened, which is why the number does not change in the rest
    // of this test.
    QCOMPARE(m_window->packetStats().Copy().pSent, 1);
    QCOMPARE(m_window->packetStats().Copy().selector, varno::PacketKind::P);

    const QByteArray piece = HexBytes("11 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    const QByteArray pFrame = sentFrame(page, 1040);
    // Skips the three bytes of the UDP prefix and one more to reach the header. 26 00 is 38: two
    // header bytes, four of addressing and two pieces of 16. Then come terminal 2000 and the count
    // of 2.
    QCOMPARE(pFrame.mid(4, 8), HexBytes("26 00 06 10 D0 07 02 00"));
    QCOMPARE(pFrame.mid(12, 32), piece + piece);
    QCOMPARE(m_window->packetStats().Copy().pSent, 1); // P packets themselves are not counted
    QCOMPARE(m_window->packetRecords().Copy().size(), std::size_t{1});
    QVERIFY(log().contains(QStringLiteral("网关SG向 一级终端SF ID=2000 下行P包 数据：11 ")));

    QCOMPARE(sentFrame(page, 1054), Frame("06 00 06 14", "D0 07 01 00"));
    QVERIFY(log().contains(QStringLiteral("发送指令：关闭下行P包通道 ")));
    QCOMPARE(m_window->packetStats().Copy().pSent, 1);
}

void TerminalPagesTest::invalidPacketDataSendsNothing() {
    Terminal1Page& page = m_window->page2();
    setText(page, 1019, QStringLiteral("01 XY"));
    press(page, 1020);
    setText(page, 1041, QStringLiteral("0012"));
    // Twenty bytes against room for one piece of 16; the message below names both figures.
    setText(page, 1023, QStringLiteral("01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14"));
    setText(page, 1041, QStringLiteral("1"));
    press(page, 1040);
    QTest::qWait(100);
    QCOMPARE(m_boxes->texts(), (QStringList{QStringLiteral("异常字符，请更正！"),
                                            QStringLiteral("输入长度20超出客包总数1*16!")}));
    QVERIFY(m_gateway->received().isEmpty());
    QCOMPARE(m_window->packetRecords().Copy().size(), std::size_t{0});
    // Data refused by the page's own checks never became a send, so it is not counted as a failed
    // one either.
    QCOMPARE(m_window->packetStats().Copy().uSent + m_window->packetStats().Copy().uFailed, 0);
}

void TerminalPagesTest::failedUdpSendCountsFailuresByKind() {
    // Port 0 passes the port check but the system refuses the datagram.
    qobject_cast<QLineEdit*>(m_window->control(1010))->setText(QStringLiteral("0"));
    Terminal1Page& page = m_window->page2();
    press(page, 1020);
    press(page, 1045);
    press(page, 1046);
    press(page, 1095);
    QTest::qWait(100);
    // Four presses and four boxes, but the quick command from 1095 is not a packet and adds to
    // none of the failure counts below.
    QCOMPARE(m_boxes->texts(), QStringList(4, QStringLiteral("发送失败！")));
    const varno::PacketStats& stats = m_window->packetStats().Copy();
    QCOMPARE(stats.uFailed, 1);
    QCOMPARE(stats.mFailed, 1);
    QCOMPARE(stats.pFailed, 1);
    QCOMPARE(stats.uSent + stats.mSent + stats.pSent, 0);
    // Echo, descriptive line and record come before the hand-over.
    QCOMPARE(m_window->packetRecords().Copy().size(), std::size_t{2});
    QVERIFY(log().contains(QStringLiteral("下行M包 数据：")));
    // The same kind as after a U packet that did go out: a failed send does not take it back.
    QCOMPARE(m_window->sendGate().pendingKind(), 201);
}

void TerminalPagesTest::secondLevelUPacketAndSequenceMemory() {
    Terminal2Page& page = m_window->page3();
    // The box starts at 1 and is raised before sending, so the frame, the box and the log all have
    // 2. The sequence is the seventh payload byte, after ID2 (01) and the category (00).
    QCOMPARE(sentFrame(page, 1020),
             Frame("16 00 06 0E", "01 00 01 00 01 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00"));
    QCOMPARE(text(page, 1168), QStringLiteral("2"));
    QCOMPARE(SequenceEntry(1), 2);
    QCOMPARE(m_window->packetStats().Copy().uSent, 1);
    QCOMPARE(m_window->sendGate().pendingKind(), 201);
    QCOMPARE(m_window->packetRecords().Copy().size(), std::size_t{1});
    QVERIFY(log().contains(QStringLiteral("网关SG向 二级终端SS ID1=1 ID2=1 流水数=2 下行U包 数据：00 ")));

    auto* id2 = on<QComboBox>(page, 1076);
    id2->setCurrentIndex(4);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test emits it. The page then shows the number kept for ID2 5, untouched by the send
    // to ID2 1.
    emit id2->activated(4);
    QCOMPARE(text(page, 1168), QStringLiteral("1"));
    setText(page, 1168, QStringLiteral("255"));
    // Offset 14 is four bytes up to the header, four of header and six of payload. After 255 the
    // sequence goes on at 1 and skips 0, the number sent when a category list is chosen.
    QCOMPARE(sentFrame(page, 1020).at(4 + 4 + 6), char(0x01));
    QCOMPARE(text(page, 1168), QStringLiteral("1"));
    QCOMPARE(SequenceEntry(5), 1);
}

void TerminalPagesTest::secondLevelCategoryListsDisableTheirId2() {
    Terminal2Page& page = m_window->page3();
    varno::Control<QPushButton>(page, 1020)->click(); // ID2 1 now remembers 2
    QTest::qWait(200);
    auto* category = on<QComboBox>(page, 1075);
    // Row 10 goes out as category byte A0, with the row number in the upper half of the byte.
    category->setCurrentIndex(10);
    emit category->activated(10);
    QVERIFY(!on(page, 1076)->isEnabled());
    QVERIFY(!on(page, 1168)->isEnabled());
    QCOMPARE(text(page, 1168), QStringLiteral("0"));
    // ID2 keeps its value although its box is disabled, and the sequence is 0.
    QCOMPARE(sentFrame(page, 1020).mid(4 + 4 + 4, 3), HexBytes("01 A0 00"));
    QVERIFY(log().contains(QStringLiteral("流水数=0 下行U包")));
    category->setCurrentIndex(0);
    emit category->activated(0);
    QVERIFY(on(page, 1076)->isEnabled());
    // The number remembered for ID2 1 comes back: the send with 0 in between must not overwrite
    // it.
    QCOMPARE(text(page, 1168), QStringLiteral("2"));

    // The other two pairs of category and ID2 boxes on the page follow the same rule.
    for (auto [categoryId, id2Id] : {std::pair{1070, 1054}, std::pair{1073, 1067}}) {
        auto* combo = on<QComboBox>(page, categoryId);
        combo->setCurrentIndex(3);
        emit combo->activated(3);
        QVERIFY(!on(page, id2Id)->isEnabled());
        combo->setCurrentIndex(0);
        emit combo->activated(0);
        QVERIFY(on(page, id2Id)->isEnabled());
    }
}

void TerminalPagesTest::secondLevelConfigurationWithHeartbeat() {
    Terminal2Page& page = m_window->page3();
    on<QCheckBox>(page, 1051)->setChecked(true);
    // The 43200 that box 1052 starts with is A8C0 in hex and travels low byte first, as C0 A8 00
    // 00.
    QCOMPARE(sentFrame(page, 1018),
             Frame("16 00 06 0E", "01 00 01 00 01 01 00 00 10 00 00 00 00 C0 A8 00 00 00 00 00"));
    setText(page, 1066, QStringLiteral("7"));
    // 7 is cut to 4 in the frame, and the box is corrected to match.
    QCOMPARE(sentFrame(page, 1102),
             Frame("16 00 06 0E", "01 00 01 00 01 0E 00 04 00 00 00 00 00 00 00 00 00 00 00 00"));
    QCOMPARE(text(page, 1066), QStringLiteral("4"));
    QVERIFY(log().contains(QStringLiteral("发送指令：发送档案查询令 ")));
    // Configuration and query use the same command header as a U packet, yet are neither recorded
    // nor counted as one.
    QCOMPARE(m_window->packetRecords().Copy().size(), std::size_t{0});
    QCOMPARE(m_window->packetStats().Copy().uSent, 0);
}

void TerminalPagesTest::routerManagementCommands() {
    RouterPage& page = m_window->page4();
    setText(page, 1077, QStringLiteral("恢复出厂设置"));
    // The router page puts 3F where the second-level page has ID2. The chosen control action is
    // the 02 in the ninth byte.
    QCOMPARE(sentFrame(page, 1078),
             Frame("16 00 06 0E", "01 00 01 00 3F 0D 00 00 02 00 00 00 00 00 00 00 00 00 00 00"));
    QVERIFY(log().contains(QStringLiteral("发送指令：发送控制令 恢复出厂设置")));

    setText(page, 1069, QStringLiteral("40"));
    // 40 is cut to 32, which is 20 in hex.
    QCOMPARE(sentFrame(page, 1070),
             Frame("16 00 06 0E", "01 00 01 00 3F 0F 00 20 00 00 00 00 00 00 00 00 00 00 00 00"));
    QCOMPARE(text(page, 1069), QStringLiteral("32"));
    // A different kind from the 201 left by U packets, so the gate can tell which answer it is
    // waiting for.
    QCOMPARE(m_window->sendGate().pendingKind(), 401);
    // The log keeps the 40 as typed, while the frame and the box have the corrected 32.
    QVERIFY(log().contains(QStringLiteral("发送指令：发送激活令 40")));

    on<QCheckBox>(page, 1049)->setChecked(true);
    on<QCheckBox>(page, 1060)->setChecked(true);
    setText(page, 1055, QStringLiteral("3"));
    setText(page, 1061, QStringLiteral("2"));
    // With two boxes ticked the ninth byte is 09, that is 08 plus 01, and their values follow as
    // 03 and 02.
    QCOMPARE(sentFrame(page, 1018),
             Frame("16 00 06 0E", "01 00 01 00 3F 01 00 00 09 03 00 00 02 00 00 00 00 00 00 00"));

    setText(page, 1143, QStringLiteral("7"));
    QCOMPARE(sentFrame(page, 1095), Frame("06 00 03 01", "07 00 01 00"));
    QVERIFY(log().contains(QStringLiteral("发送指令：单终終端快捷令 ")));
    QCOMPARE(m_window->packetRecords().Copy().size(), std::size_t{0});
    QVERIFY(m_boxes->seen().isEmpty());
}

void TerminalPagesTest::routerPacketsUseTheRouterTexts() {
    RouterPage& page = m_window->page4();
    // The fifth byte is again 3F, and unlike on the second-level page the sequence byte stays 0.
    QCOMPARE(sentFrame(page, 1020),
             Frame("16 00 06 0E", "01 00 01 00 3F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"));
    QVERIFY(log().contains(QStringLiteral("网关SG向   路由SR ID=1 下行U包 数据：")));
    QString data;
    // Counts through 00 to FF four times, which makes the 1024 bytes the M packet is filled with.
    for (int i = 0; i < 1024; ++i)
        data += QStringLiteral("%1 ").arg(i & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    setText(page, 1044, data);
    const QByteArray m = sentFrame(page, 1045);
    // UDP prefix, one byte, header, addressing, data and two closing bytes: 1038 in all.
    QCOMPARE(m.size(), 3 + 1 + 4 + 4 + 1024 + 2);
    // 06 04 is 0406 in hex, or 1030: two header bytes, four of addressing and 1024 of data.
    QCOMPARE(m.mid(4, 8), HexBytes("06 04 06 0C 01 00 01 00"));
    QVERIFY(log().contains(QStringLiteral("发送指令：发送M包 ")));
    QVERIFY(log().contains(QStringLiteral("网关SG向   路由SR ID=1 下行M包 数据：00 01 02")));
    QCOMPARE(sentFrame(page, 1046), Frame("06 00 06 0A", "01 00 01 00"));
    QVERIFY(log().contains(QStringLiteral("发送指令：启动下行P包通道 ")));
    const varno::PacketStats& stats = m_window->packetStats().Copy();
    QCOMPARE(stats.uSent, 1);
    QCOMPARE(stats.mSent, 1);
    QCOMPARE(stats.pSent, 1);
    // Three sends are counted but two recorded, since opening the P channel carries no packet
    // data.
    QCOMPARE(m_window->packetRecords().Copy().size(), std::size_t{2});
}

QTEST_MAIN(TerminalPagesTest)
#include "tst_terminalpages.moc"
