// The UDP link against a fake gateway on 127.0.0.1: connecting, sending, receiving.
#include "app/MainWindow.h"
#include "support/EngineInnards.h"
#include "session/clone/CloneEngine.h"
#include "session/link/Link.h"
#include "session/send/SendGate.h"
#include "support/GateState.h"
#include "support/WindowFixture.h"
#include "widgets/DisplayLog.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QUdpSocket>
#include <memory>

namespace {

// 32-byte frame: lead, fraction 05, time stamp 12345678, then the type and a zero body.
QByteArray UplinkFrame(quint8 type) {
    QByteArray frame = HexBytes("ED 05 78 56 34 12");
    frame.append(char(type));
    // Six bytes of head and one of type leave 25 to reach 32.
    frame.append(QByteArray(25, '\0'));
    return frame;
}

// Gives upper-case pairs with a space after the last one too, as the log writes them: the bytes 59
// 01 become "59 01 ". Without that last space the endsWith checks on the log would fail.
QString Hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper()) + u' ';
}

varno::OutgoingCommand Command(const char* label, varno::CommandHeader header) {
    varno::OutgoingCommand command;
    command.label = label;
    command.header = header;
    return command;
}

} // namespace

// Drives the real window through its numbered boxes and buttons, with a FakeGateway on loopback as
// the other end. What leaves is checked at the gateway, and what arrives is checked in the byte
// counters and the display log. The session lives with the engine, so tests reach it through
// EngineOf(...).Run or Get and not directly. Window texts that follow traffic are polled with
// QTRY_COMPARE, since they change some time after the datagram.
class UdpLinkTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void connectBindsAndDisablesTheSerialSide();
    void framesGoOutWithThePrefix_data();
    void framesGoOutWithThePrefix();
    void setGatewayPortSendsTheThirteenByteFrame();
    void datagramsAreDecodedThenEchoed_data();
    void datagramsAreDecodedThenEchoed();
    void aStrangersDatagramIsIgnored();
    void aLongBurstArrivesWholeAndInOrder();
    void rawSendsGoWhereTheBoxesSay();
    void failedBindLeavesTheLinkDown();
    void connectRefusesWhatIsNoPortOrAddress_data();
    void connectRefusesWhatIsNoPortOrAddress();
    void aLeadingZeroIsDecimalOnTheWire();
    void disconnectReenablesTheSerialSide();

private:
    QString text(int id) const;
    QPushButton* button(int id) const { return m_fixture->control<QPushButton>(id); }
    void setText(int id, const QString& value) { m_fixture->setText(id, value); }
    QString log() { return m_window->displayLog().CompleteText(); }
    void connectLink();

    // Owns the window, the gateway and the box catcher. The three raw pointers below point into it
    // and are valid only between init and cleanup.
    std::unique_ptr<WindowFixture> m_fixture;
    MainWindow* m_window = nullptr;
    FakeGateway* m_gateway = nullptr;
    MessageBoxCatcher* m_boxes = nullptr;
    quint16 m_localPort = 0;
};

// Gives each test, and each data row, a new window and a free local port, with the three boxes
// filled in so that a press of 1005 can connect. The fixture has to exist before the pointers are
// taken and before setText, which goes through it.
void UdpLinkTest::init() {
    m_fixture = std::make_unique<WindowFixture>();
    m_boxes = &m_fixture->boxes();
    m_gateway = &m_fixture->peer();
    m_window = &m_fixture->window();
    m_localPort = FreeUdpPort();
    setText(1009, QStringLiteral("127.0.0.1"));
    setText(1008, QString::number(m_localPort));
    setText(1010, QString::number(m_gateway->port()));
}

void UdpLinkTest::cleanup() {
    m_fixture.reset();
}

// Reads a control by id, whichever of the three kinds it is. The id has to name a label, a push
// button or a line edit, because the last cast is used without a check.
QString UdpLinkTest::text(int id) const {
    QWidget* w = m_window->control(id);
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* b = qobject_cast<QPushButton*>(w))
        return b->text();
    return qobject_cast<QLineEdit*>(w)->text();
}

// Call it only while the link is down: 1005 is a toggle, and a second press disconnects. Boxes
// caught earlier have to be cleared first, since any box seen counts as a failure.
void UdpLinkTest::connectLink() {
    button(1005)->click();
    QVERIFY(m_boxes->seen().isEmpty());
    QCOMPARE(text(1005), QStringLiteral("已连接"));
}

void UdpLinkTest::connectBindsAndDisablesTheSerialSide() {
    setText(1007, QStringLiteral("10.9.8.7")); // shown only; binding is on every local address
    // The gate is made busy, with a message, before connecting, so the checks below prove that
    // connecting clears both.
    EngineOf(*m_window).Run([&] { SessionOf(*m_window).sendGate().SetBusy(true); });
    EngineOf(*m_window).Run([&] { SessionOf(*m_window).sendGate().SetBusyMessage(QStringLiteral("正在复位,请稍等！")); });
    connectLink();
    QVERIFY(m_window->client().connected());
    QCOMPARE(m_window->client().linkMode(), varno::LinkMode::Udp);
    QVERIFY(!button(1166)->isEnabled());
    QVERIFY(!button(1130)->isEnabled());
    QVERIFY(!GateState::Of(*m_window).busy());
    QVERIFY(GateState::Of(*m_window).busyMessage().isEmpty());
    QUdpSocket taken;
    // A second bind to the port has to fail, which shows that the link really holds it.
    QVERIFY(!taken.bind(QHostAddress::LocalHost, m_localPort));
}

void UdpLinkTest::framesGoOutWithThePrefix_data() {
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QByteArray>("datagram");
    // The datagram is the four bytes 4E 54 55 59, the four header bytes and two closing bytes: 4 +
    // 4 + 2 = 10, the number box 1015 has to show after the send.
    QTest::newRow("get wireless attributes")
        << HexBytes("02 00 04 03") << QStringLiteral("\r\n指令发送：获取无线属性 ")
        << HexBytes("4E 54 55 59 02 00 04 03 06 47");
    QTest::newRow("get current time")
        << HexBytes("02 00 04 01") << QStringLiteral("\r\n指令发送：获取当前时间 ")
        << HexBytes("4E 54 55 59 02 00 04 01 08 47");
}

void UdpLinkTest::framesGoOutWithThePrefix() {
    QFETCH(QByteArray, header);
    QFETCH(QString, label);
    QFETCH(QByteArray, datagram);
    connectLink();
    varno::CommandHeader bytes{};
    // Copies as many bytes as the row holds, so a row's header must not be longer than
    // CommandHeader.
    std::copy(header.begin(), header.end(), bytes.begin());
    // The temporary std::string lives until the end of this whole expression, so the label pointer
    // stays valid until SendThroughEngine has returned.
    QVERIFY(SendThroughEngine(*m_window, Command(label.toStdString().c_str(), bytes)));
    QVERIFY(m_gateway->WaitForDatagrams(1));
    QCOMPARE(m_gateway->received().first(), datagram);
    QTRY_COMPARE(text(1015), QString::number(datagram.size()));
    // mid(2) drops the label's leading line break. The log then holds the label, two more spaces
    // and the bytes sent.
    QVERIFY(log().endsWith(label.mid(2) + QStringLiteral("  ") + Hex(datagram)));
}

void UdpLinkTest::setGatewayPortSendsTheThirteenByteFrame() {
    setText(1007, QStringLiteral("192.168.1.20"));
    connectLink();
    button(1098)->click();
    QVERIFY(m_gateway->WaitForDatagrams(1));
    QByteArray expected = HexBytes("4E 54 4D 49 07 00 08 C0 A8 01 14");
    // The local port follows with its low byte first: port 50000, which is C350 in hex, would go
    // as 50 C3. With these two the 11 bytes above become 13.
    expected.append(char(m_localPort & 0xFF));
    expected.append(char(m_localPort >> 8));
    QCOMPARE(m_gateway->received().first(), expected);
    QVERIFY(log().endsWith(QStringLiteral("  ") + Hex(expected)));
    QVERIFY(m_boxes->seen().isEmpty());
}

void UdpLinkTest::datagramsAreDecodedThenEchoed_data() {
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("decoded"); // how the decoder's text for it begins; empty: none
    QTest::addColumn<QString>("indicator");
    QTest::newRow("one frame") << UplinkFrame(0x70) << QStringLiteral("\r\nT=12345678.05  ")
                               << QStringLiteral("无");
    // The datagram is 64 bytes long and is counted and echoed whole, but only its first frame
    // gives a decoded line.
    QTest::newRow("two frames, the first decoded")
        << UplinkFrame(0x70) + UplinkFrame(0x71) << QStringLiteral("\r\nT=12345678.05  ")
        << QStringLiteral("无");
    // Five bytes are no full frame: even with ED in front, the text is the one for a wrong format.
    QTest::newRow("short") << HexBytes("ED 01 02 03 04") << QStringLiteral("非“ED”格式命令:")
                           << QStringLiteral("错误信息");
    // A full-length frame with a wrong first byte gives no decoder text at all. Only the indicator
    // changes, and the bytes are still echoed.
    QByteArray badLead = UplinkFrame(0x70);
    badLead[0] = char(0x5A);
    QTest::newRow("bad lead byte") << badLead << QString() << QStringLiteral("数据出错!");
}

void UdpLinkTest::datagramsAreDecodedThenEchoed() {
    QFETCH(QByteArray, datagram);
    QFETCH(QString, decoded);
    QFETCH(QString, indicator);
    connectLink();
    button(1098)->click(); // the link check sets the indicator to "无"
    // Taken after the link check, so that whatever the press logged is not mistaken for the
    // datagram's text.
    const QString sent = log();
    m_gateway->Send(datagram, m_localPort);
    QTRY_COMPARE(text(1016), QString::number(datagram.size()));
    const QString shown = log();
    QVERIFY(shown.startsWith(sent));
    const QString hexLine = QStringLiteral("\r\n") + Hex(datagram);
    QVERIFY2(shown.endsWith(hexLine), qPrintable(shown));
    // The log is now the old text, the decoder's text and the hex line, in that order. Cutting off
    // both ends leaves the middle: for a 32-byte frame the hex line is 2 + 32 * 3 = 98 characters.
    const QString decoderText = shown.mid(sent.size(), shown.size() - sent.size() - hexLine.size());
    QVERIFY2(decoderText.startsWith(decoded), qPrintable(decoderText));
    // startsWith is true for an empty expectation whatever the text, so rows that expect no
    // decoder text need this comparison.
    QCOMPARE(decoderText.isEmpty(), decoded.isEmpty());
    // Catches a second decoded frame, which startsWith alone would let through.
    QCOMPARE(decoderText.count(QStringLiteral("T=")), decoded.contains(QStringLiteral("T=")) ? 1 : 0);
    QCOMPARE(text(1014), indicator);
}

void UdpLinkTest::aStrangersDatagramIsIgnored() {
    connectLink();
    QUdpSocket stranger;
    if (!stranger.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0))
        QSKIP("127.0.0.2 is not available on this loopback");
    // Sent before the gateway's three bytes. Had it been accepted, the counter would reach 35
    // instead of 3.
    stranger.writeDatagram(UplinkFrame(0x70), QHostAddress::LocalHost, m_localPort);
    m_gateway->Send(HexBytes("ED 01 02"), m_localPort);
    QTRY_COMPARE(text(1016), QStringLiteral("3"));
    // Leaves time for a late count of the stranger's datagram before the number is checked again.
    QTest::qWait(100);
    QCOMPARE(text(1016), QStringLiteral("3"));
    QVERIFY(!log().contains(QStringLiteral("T=")));
}

// A long burst arrives whole and in order, and the link still wakes for a datagram that
// comes after it.
void UdpLinkTest::aLongBurstArrivesWholeAndInOrder() {
    connectLink();
    const int burst = 775;
    for (int i = 0; i < burst; ++i) {
        QByteArray frame = UplinkFrame(0x70);
        // The fraction byte serves as a sequence number that wraps at 100: frame 774, the last,
        // carries 74. A swap or a gap shows up when the log is compared with the same sequence.
        frame[1] = static_cast<char>(i % 100);
        m_gateway->Send(frame, m_localPort);
    }
    // Waits for 32 * 775 = 24800 bytes before the log is read, or its last lines could still be on
    // their way.
    QTRY_COMPARE_WITH_TIMEOUT(text(1016), QString::number(32 * burst), 10000);
    QList<int> fractions;
    auto stamps = QRegularExpression(QStringLiteral("T=12345678\\.(\\d+)")).globalMatch(log());
    while (stamps.hasNext())
        fractions << stamps.next().captured(1).toInt();
    QList<int> expected;
    for (int i = 0; i < burst; ++i)
        expected << i % 100;
    QCOMPARE(fractions, expected);
    m_gateway->Send(UplinkFrame(0x70), m_localPort);
    // One more frame makes 32 * 776 = 24832.
    QTRY_COMPARE(text(1016), QString::number(32 * (burst + 1)));
}

// Sends that skip the link check (the clone procedure's) never follow the last sender.
void UdpLinkTest::rawSendsGoWhereTheBoxesSay() {
    connectLink();
    // Makes the first gateway the last sender, the one a wrong implementation would answer.
    m_gateway->Send(UplinkFrame(0x70), m_localPort);
    QTRY_COMPARE(text(1016), QStringLiteral("32"));
    FakeGateway second;
    // The box changes while the link is up, and the send below has to use the new port without a
    // reconnect.
    setText(1010, QString::number(second.port()));
    const varno::Bytes raw{0x59, 0x01, 0x02};
    CloneEngine& engine = SessionOf(*m_window);
    // Get waits for the engine's answer, so capturing the locals by reference is sound here.
    QVERIFY(EngineOf(*m_window).Get([&] { return engine.TransmitRaw(raw); }));
    QVERIFY(second.WaitForDatagrams(1));
    QCOMPARE(second.received().first(), HexBytes("59 01 02"));
    QTest::qWait(50);
    // The pause above gives a stray copy time to arrive, so an empty list means the first gateway
    // was not sent to.
    QVERIFY(m_gateway->received().isEmpty());
}

void UdpLinkTest::connectRefusesWhatIsNoPortOrAddress_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // Messages quote the text as typed and then state the rule. Ports 0 and 65536 lie just outside
    // either end of the range.
    const QString port = QStringLiteral("无效：应为 1 到 65535 的整数");
    const QString address = QStringLiteral("无效：应为 IPv4 地址，如 192.168.1.20");
    QTest::newRow("local -5") << 1008 << QStringLiteral("-5") << QStringLiteral("本地端口“-5”") + port;
    QTest::newRow("local 0") << 1008 << QStringLiteral("0") << QStringLiteral("本地端口“0”") + port;
    QTest::newRow("local 65536") << 1008 << QStringLiteral("65536")
                                 << QStringLiteral("本地端口“65536”") + port;
    QTest::newRow("local empty") << 1008 << QString() << QStringLiteral("本地端口“”") + port;
    QTest::newRow("remote 999.999.1.1")
        << 1009 << QStringLiteral("999.999.1.1") << QStringLiteral("远端地址“999.999.1.1”") + address;
    // Many system parsers accept this short form as 127.0.0.1. Here all four parts are required.
    QTest::newRow("remote 127.1") << 1009 << QStringLiteral("127.1")
                                  << QStringLiteral("远端地址“127.1”") + address;
    QTest::newRow("remote empty") << 1009 << QString() << QStringLiteral("远端地址“”") + address;
    QTest::newRow("remote port 99999")
        << 1010 << QStringLiteral("99999") << QStringLiteral("远端端口“99999”") + port;
    QTest::newRow("remote port 0") << 1010 << QStringLiteral("0") << QStringLiteral("远端端口“0”") + port;
}

// A clear box and nothing bound: -5 once bound port 65531, and 99999 showed 已连接.
void UdpLinkTest::connectRefusesWhatIsNoPortOrAddress() {
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    // init left the other two boxes valid, so the refusal can only come from this one.
    setText(box, typed);
    button(1005)->click();
    QCOMPARE(m_boxes->texts(), QStringList{message});
    QCOMPARE(m_boxes->seen().first().title, QStringLiteral("提示消息"));
    QCOMPARE(text(1005), QStringLiteral("连接"));
    QVERIFY(!m_window->client().connected());
    // Asks the engine as well as the client, because a socket left open would not show in the
    // client's state.
    QVERIFY(!EngineOf(*m_window).Get([this] { return SessionOf(*m_window).udpLink().isOpen(); }));
    QCOMPARE(m_window->client().linkMode(), varno::LinkMode::None);
    // The focus moves to the box to be corrected.
    QCOMPARE(m_window->focusWidget(), m_window->control(box));

    // connectLink accepts no earlier boxes, so the refusal is cleared first. All three boxes are
    // refilled because the spoiled one differs from row to row.
    m_boxes->Clear();
    setText(1008, QString::number(m_localPort));
    setText(1009, QStringLiteral("127.0.0.1"));
    setText(1010, QString::number(m_gateway->port()));
    connectLink();
}

// The address is read as 连接 checked it: 127.000.000.001 is 127.0.0.1, where the system's
// own reading would take a leading zero for octal.
void UdpLinkTest::aLeadingZeroIsDecimalOnTheWire() {
    setText(1009, QStringLiteral("127.000.000.001"));
    connectLink();
    QVERIFY(SendThroughEngine(*m_window, Command("\r\n指令发送：查询版本 ", {0x02, 0x00, 0x04, 0x06})));
    QVERIFY(m_gateway->WaitForDatagrams(1));
}

void UdpLinkTest::failedBindLeavesTheLinkDown() {
    // Held by pointer so that the port can be released halfway through the test.
    auto holder = std::make_unique<QUdpSocket>();
    QVERIFY(holder->bind(QHostAddress::LocalHost, m_localPort));
    button(1005)->click();
    const QString reason =
        QStringLiteral("绑定套接字失败！\n本地端口 %1：端口已被其他程序占用").arg(m_localPort);
    QCOMPARE(m_boxes->texts(), QStringList{reason});
    QCOMPARE(m_boxes->seen().first().title, QStringLiteral("提示消息"));
    QCOMPARE(m_boxes->seen().first().icon, QMessageBox::Warning);
    QCOMPARE(text(1005), QStringLiteral("连接"));
    QVERIFY(!m_window->client().connected());
    // The mode stays None, since no link ever came up. The serial buttons therefore have to stay
    // enabled.
    QCOMPARE(m_window->client().linkMode(), varno::LinkMode::None);
    QVERIFY(button(1166)->isEnabled());
    QVERIFY(button(1130)->isEnabled());

    // Nothing leaves from another port.
    m_boxes->Clear();
    QVERIFY(!SendThroughEngine(*m_window, Command("\r\n指令发送：查询版本 ", {0x02, 0x00, 0x04, 0x06})));
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("请先连接！")});
    QTest::qWait(100);
    QVERIFY(m_gateway->received().isEmpty());

    // Once the port is free the same press connects.
    holder.reset();
    m_boxes->Clear();
    connectLink();
    QVERIFY(m_window->client().connected());
}

void UdpLinkTest::disconnectReenablesTheSerialSide() {
    connectLink();
    button(1005)->click();
    QCOMPARE(text(1005), QStringLiteral("连接"));
    QVERIFY(!m_window->client().connected());
    // The mode still names the last link after a disconnect. Only connected() tells whether it is
    // up.
    QCOMPARE(m_window->client().linkMode(), varno::LinkMode::Udp);
    QVERIFY(button(1130)->isEnabled());
    QUdpSocket again;
    QVERIFY(again.bind(QHostAddress::AnyIPv4, m_localPort)); // the port was let go
}

QTEST_MAIN(UdpLinkTest)
#include "tst_udplink.moc"
