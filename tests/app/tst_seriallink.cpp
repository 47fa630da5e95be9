// The serial link against a pseudo-terminal whose far end the test plays.
#include "app/MainWindow.h"
#include "support/EngineInnards.h"
#include "protocol/PacketRecords.h"
#include "session/link/SerialLink.h"
#include "session/send/SendGate.h"
#include "support/GateState.h"
#include "support/PtyPair.h"
#include "support/UplinkFrame.h"
#include "support/WindowFixture.h"
#include "widgets/DisplayLog.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTest>

#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

const QByteArray kGetCurrentTime = QByteArray::fromHex("59020004010847");

QString Hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper()) + u' ';
}
QString HexLine(const QByteArray& bytes) {
    return QStringLiteral("\r\n") + Hex(bytes);
}
QString StampLine(quint8 fraction) {
    return QStringLiteral("\r\nT=12345678.%1  ").arg(fraction, 2, 10, QLatin1Char('0'));
}

varno::OutgoingCommand Command(const varno::Bytes& payload = {}) {
    varno::OutgoingCommand command;
    command.label = "\r\n指令发送：设置 ";
    command.header = varno::WithPayloadLength({0x00, 0x00, 0x01, 0x01}, payload.size());
    command.payload = payload;
    return command;
}

} // namespace

class SerialLinkTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void theBaudBoxShowsTheLineRateAndTakesNoTyping();
    void opensATypedPseudoTerminalAtTheGatewaysSettings();
    void streamIsCutIntoFrames_data();
    void streamIsCutIntoFrames();
    void sendingKeepsBytesAlreadyReceived();
    void aCommandIsOnTheLineWhenItsSendReturns();
    void longFramesGoOutWhole();
    void aCommandBehindAFullLineWaitsItsTurn();
    void closingReturnsToTheClosedState();
    void farEndClosingDropsTheLink();
    void aPortHeldElsewhereIsOccupied();
    void openFailuresSayWhy_data();
    void openFailuresSayWhy();
    void aDeviceWithoutPermissionSaysSo();
    void openButtonFollowsThePortBox();
    void receivedBytesWaitForTheFirstSend();
    void closingTheDropDownRescansUnlessUdpWasUsed();
    void aRescanKeepsAnOpenTypedPort();
    void portBoxShowsTheDeviceInUse();

private:
    QPushButton* button(int id) const { return m_fixture->control<QPushButton>(id); }
    QComboBox* portBox() const { return m_fixture->control<QComboBox>(window_ids::kSerialPort); }
    QString label(int id) const { return m_fixture->text(id); }
    QString log() { return m_window->displayLog().CompleteText(); }
    void openPort();

    std::unique_ptr<WindowFixture> m_fixture;
    MainWindow* m_window = nullptr;
    MessageBoxCatcher* m_boxes = nullptr;
    PtyPair* m_pty = nullptr;
};

void SerialLinkTest::init() {
    m_fixture = std::make_unique<WindowFixture>(QMessageBox::Ok, WindowStart::Later);
    m_boxes = &m_fixture->boxes();
    m_pty = new PtyPair;
    QVERIFY(m_pty->ok());
    m_fixture->StartWindow();
    m_window = &m_fixture->window();
}

void SerialLinkTest::cleanup() {
    m_fixture.reset();
    delete m_pty;
}

// Opens the pseudo-terminal and takes the "获取当前时间" frame off the line.
void SerialLinkTest::openPort() {
    portBox()->setEditText(m_pty->devicePath());
    button(1166)->click();
    QCOMPARE(m_boxes->texts(), QStringList{});
    QCOMPARE(button(1166)->text(), QStringLiteral("关闭串口"));
    QCOMPARE(m_pty->Read(kGetCurrentTime.size()), kGetCurrentTime);
}

// It once took typed text and ignored it; the line always runs at 921 600 baud.
void SerialLinkTest::theBaudBoxShowsTheLineRateAndTakesNoTyping() {
    auto* baud = qobject_cast<QLineEdit*>(m_window->control(1168));
    QCOMPARE(baud->text(), QStringLiteral("921600"));
    QVERIFY(baud->isReadOnly());
    QCOMPARE(baud->focusPolicy(), Qt::NoFocus);
    baud->selectAll();
    QTest::keyClicks(baud, QStringLiteral("9600"));
    QTest::keyClick(baud, Qt::Key_Backspace);
    QCOMPARE(baud->text(), QStringLiteral("921600"));
}

void SerialLinkTest::opensATypedPseudoTerminalAtTheGatewaysSettings() {
    qobject_cast<QLineEdit*>(m_window->control(1168))->setText(QStringLiteral("9600"));
    SessionOf(*m_window).packetRecords().Write([](varno::PacketRecords& records) {
        records.Add({5, "\r\nrecord", varno::RecordKind::P});
    });
    m_window->displayLog().ShowSelection(SessionOf(*m_window).packetRecords(), {0});
    QVERIFY(m_window->displayLog().IsFiltered());
    openPort();
    QVERIFY(m_window->client().connected());
    QCOMPARE(m_window->client().linkMode(), varno::LinkMode::Serial);
    for (int id : {1005, 1098, 1130})
        QVERIFY(!m_window->control(id)->isEnabled());
    QVERIFY(button(1166)->isEnabled());
    QTRY_VERIFY(!m_window->displayLog().IsFiltered()); // the open is told from the engine's thread
    QVERIFY(!GateState::Of(*m_window).busy());
    QVERIFY(log().endsWith(QStringLiteral("\r\n指令发送：获取当前时间   ") + Hex(kGetCurrentTime)));
    QTRY_COMPARE(label(1015), QStringLiteral("7"));
    QCOMPARE(m_pty->Read(1, 100), QByteArray()); // nothing but the frame

    const int fd = ::open(m_pty->devicePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    QVERIFY(fd >= 0);
    termios line{};
    QCOMPARE(tcgetattr(fd, &line), 0);
    ::close(fd);
    QCOMPARE(cfgetospeed(&line), speed_t(B921600));
    QCOMPARE(line.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    QCOMPARE(line.c_iflag & (IXON | IXOFF), tcflag_t(0));
}

void SerialLinkTest::streamIsCutIntoFrames_data() {
    QTest::addColumn<QList<QByteArray>>("bursts"); // the far end pauses after each
    QTest::addColumn<QStringList>("shown");        // in this order after the opening
    QTest::addColumn<QList<int>>("received");      // the receive count after each burst
    const QByteArray stray = QByteArray::fromHex("010203");
    const QByteArray f1 = UplinkFrame(1);
    const QByteArray f2 = UplinkFrame(2);
    QTest::newRow("one frame") << QList<QByteArray>{f1} << QStringList{StampLine(1), HexLine(f1)}
                               << QList<int>{32};
    QTest::newRow("stray bytes before the stream are dropped")
        << QList<QByteArray>{stray, f1} << QStringList{StampLine(1), HexLine(f1)} << QList<int>{0, 32};
    QTest::newRow("stray bytes between bursts are listed")
        << QList<QByteArray>{f1, stray + f2}
        << QStringList{HexLine(f1), QStringLiteral("\r\n未解析 01 02 03 长度03 "), StampLine(2), HexLine(f2)}
        << QList<int>{32, 64};
    QTest::newRow("stray bytes inside a burst shift the second block")
        << QList<QByteArray>{f1 + stray + f2}
        << QStringList{StampLine(1), HexLine(f1), HexLine(stray + f2.left(29))} << QList<int>{64};
    QTest::newRow("two frames in one burst")
        << QList<QByteArray>{f1 + f2} << QStringList{StampLine(1), HexLine(f1), StampLine(2), HexLine(f2)}
        << QList<int>{64};
    QTest::newRow("a frame split by a pause") << QList<QByteArray>{f1.left(20), f1.mid(20)}
                                              << QStringList{StampLine(1), HexLine(f1)} << QList<int>{0, 32};
}

// A burst that completes a block is waited for until it is handed on: only then has the
// console seen the pause after it, however slowly the machine runs. Without a block to hand
// on, what the pause splits comes out the same either way.
void SerialLinkTest::streamIsCutIntoFrames() {
    QFETCH(QList<QByteArray>, bursts);
    QFETCH(QStringList, shown);
    QFETCH(QList<int>, received);
    openPort();
    const int opened = log().size();
    for (qsizetype i = 0; i < bursts.size(); ++i) {
        m_pty->Write(bursts[i]);
        QTRY_COMPARE_WITH_TIMEOUT(label(1016), QString::number(received[i]), 10000);
        QTest::qWait(40);
    }
    const QString text = log().mid(opened);
    qsizetype at = 0;
    for (const QString& piece : shown) {
        const qsizetype found = text.indexOf(piece, at);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("missing %1 in %2").arg(piece, text)));
        at = found + piece.size();
    }
    QTest::qWait(50);
    QTRY_COMPARE(label(1016), QString::number(received.constLast())); // the rest waits for more bytes
}

void SerialLinkTest::sendingKeepsBytesAlreadyReceived() {
    openPort();
    const QByteArray frame = UplinkFrame(7);
    m_pty->Write(frame.left(20));
    QTRY_VERIFY(!GateState::Of(*m_window).spacing());
    QVERIFY(SendThroughEngine(*m_window, Command()));
    QCOMPARE(m_pty->Read(7), QByteArray::fromHex("59020001010347"));
    m_pty->Write(frame.mid(20));
    QTRY_COMPARE(label(1016), QStringLiteral("32"));
    QVERIFY(log().contains(StampLine(7)));
    QVERIFY(log().endsWith(HexLine(frame)));
}

// The send gate spaces commands on the line only if a send does not wait for the event
// loop: a stalled loop would otherwise let queued commands out back to back.
void SerialLinkTest::aCommandIsOnTheLineWhenItsSendReturns() {
    openPort();
    QTRY_VERIFY(!GateState::Of(*m_window).spacing());
    QVERIFY(SendThroughEngine(*m_window, Command()));
    QCOMPARE(m_pty->Read(7, 5000, PtyPair::Events::Hold), QByteArray::fromHex("59020001010347"));
}

void SerialLinkTest::longFramesGoOutWhole() {
    openPort();
    varno::Bytes payload(65536);
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<std::uint8_t>(i * 7);
    QTRY_VERIFY(!GateState::Of(*m_window).spacing());
    const varno::OutgoingCommand command = Command(payload);
    QVERIFY(SendThroughEngine(*m_window, command));
    const varno::Bytes frame = varno::BuildDownlinkFrame(command.header, command.payload);
    const QByteArray expected(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size()));
    QCOMPARE(m_pty->Read(expected.size(), 10000), expected);
}

// The far end reads nothing while a long frame fills the line: the next command neither
// fails nor drops the link, and follows the frame once the line drains.
void SerialLinkTest::aCommandBehindAFullLineWaitsItsTurn() {
    openPort();
    QTRY_VERIFY(!GateState::Of(*m_window).spacing());
    const varno::OutgoingCommand longCommand = Command(varno::Bytes(65536, 0x5A));
    QVERIFY(SendThroughEngine(*m_window, longCommand));
    QTRY_VERIFY(!GateState::Of(*m_window).spacing());
    QVERIFY(SendThroughEngine(*m_window, Command()));
    QVERIFY(m_window->client().connected());
    QCOMPARE(m_boxes->texts(), QStringList{});

    const varno::Bytes frame = varno::BuildDownlinkFrame(longCommand.header, longCommand.payload);
    const QByteArray expected =
        QByteArray(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size())) +
        QByteArray::fromHex("59020001010347");
    QCOMPARE(m_pty->Read(expected.size(), 10000), expected);
    QVERIFY(m_window->client().connected());
}

void SerialLinkTest::closingReturnsToTheClosedState() {
    openPort();
    button(1166)->click();
    QCOMPARE(m_boxes->texts(), QStringList{});
    QCOMPARE(button(1166)->text(), QStringLiteral("打开串口"));
    QVERIFY(!m_window->client().connected());
    QCOMPARE(m_window->client().linkMode(), varno::LinkMode::SerialClosed);
    for (int id : {1005, 1098, 1130, 1166})
        QVERIFY(m_window->control(id)->isEnabled());
    m_pty->Write(UplinkFrame(1));
    QTest::qWait(50);
    QCOMPARE(label(1016), QStringLiteral("0"));

    QTRY_VERIFY(!GateState::Of(*m_window).spacing());
    openPort(); // the same device opens again
    QVERIFY(m_window->client().connected());
}

void SerialLinkTest::farEndClosingDropsTheLink() {
    openPort();
    m_pty->CloseFarEnd();
    QTRY_VERIFY(!m_window->client().connected());
    QCOMPARE(m_window->client().linkMode(), varno::LinkMode::Serial);
    QVERIFY(portBox()->findText(m_pty->devicePath()) < 0);
    if (SerialLink::ListedPorts().isEmpty()) {
        QVERIFY(!button(1166)->isEnabled());
    } else {
        QCOMPARE(button(1166)->text(), QStringLiteral("打开串口"));
        QVERIFY(button(1166)->isEnabled());
    }
    QCOMPARE(m_boxes->texts(), QStringList{});
    QVERIFY(!SendThroughEngine(*m_window, Command()));
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("请先连接！")});
}

void SerialLinkTest::aPortHeldElsewhereIsOccupied() {
    QSerialPort holder(m_pty->devicePath());
    QVERIFY(holder.open(QIODevice::ReadWrite));
    portBox()->setEditText(m_pty->devicePath());
    button(1166)->click();
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("串口已占用！")});
    QCOMPARE(m_boxes->seen().first().title, QStringLiteral("提示消息"));
    QCOMPARE(m_boxes->seen().first().icon, QMessageBox::Warning);
    QVERIFY(!m_window->client().connected());
    QCOMPARE(button(1166)->text(), QStringLiteral("打开串口"));
    for (int id : {1005, 1098, 1130})
        QVERIFY(m_window->control(id)->isEnabled());
    QCOMPARE(m_pty->Read(1, 100), QByteArray());
}

void SerialLinkTest::openFailuresSayWhy_data() {
    QTest::addColumn<QString>("device"); // below the scratch folder
    QTest::addColumn<QString>("shown");  // %1: the device's path
    QTest::newRow("missing device") << QStringLiteral("ttyUSB9") << QStringLiteral("串口 %1 不存在！");
    QTest::newRow("directory") << QString() << QStringLiteral("%1 不是串口设备！");
}

void SerialLinkTest::openFailuresSayWhy() {
    QFETCH(QString, device);
    QFETCH(QString, shown);
    const QString path = QDir::cleanPath(m_fixture->folder().path() + u'/' + device);
    portBox()->setEditText(path);
    button(1166)->click();
    QCOMPARE(m_boxes->texts(), QStringList{shown.arg(path)});
    QCOMPARE(m_boxes->seen().first().title, QStringLiteral("提示消息"));
    QCOMPARE(m_boxes->seen().first().icon, QMessageBox::Warning);
    QVERIFY(!m_window->client().connected());
    QCOMPARE(button(1166)->text(), QStringLiteral("打开串口"));
    for (int id : {1005, 1098, 1130})
        QVERIFY(m_window->control(id)->isEnabled());
}

namespace {

// Opens the device in a child running as nobody; the child reports what the console would
// show, or "opened".
QString OpenAsUserWithoutRights(const QString& device) {
    int channel[2];
    if (::pipe(channel) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        SerialLink link;
        QString text = QStringLiteral("opened");
        if (!link.Open(device))
            text = link.lastError();
        const QByteArray bytes = text.toUtf8();
        const bool written = ::write(channel[1], bytes.constData(), bytes.size()) == bytes.size();
        ::_exit(written ? 0 : 3);
    }
    ::close(channel[1]);
    QByteArray got;
    char buffer[512];
    ssize_t n = 0;
    while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0)
        got.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("child failed");
    return QString::fromUtf8(got);
}

} // namespace

void SerialLinkTest::aDeviceWithoutPermissionSaysSo() {
    const QString device = m_pty->devicePath();
    const QString expected = QStringLiteral("没有权限打开串口 %1！（请把用户加入 dialout 组）").arg(device);
    if (::geteuid() != 0) {
        QCOMPARE(::chmod(device.toLocal8Bit().constData(), 0), 0);
        portBox()->setEditText(device);
        button(1166)->click();
        QCOMPARE(m_boxes->texts(), QStringList{expected});
        QVERIFY(!m_window->client().connected());
        return;
    }
    // Root opens every device; a child that gave up root meets the refusal a user would.
    QCOMPARE(::chmod(device.toLocal8Bit().constData(), 0600), 0);
    QCOMPARE(OpenAsUserWithoutRights(device), expected);
}

void SerialLinkTest::openButtonFollowsThePortBox() {
    portBox()->setEditText(QString());
    QVERIFY(!button(1166)->isEnabled());
    portBox()->setEditText(m_pty->devicePath());
    QVERIFY(button(1166)->isEnabled());

    qobject_cast<QLineEdit*>(m_window->control(1009))->setText(QStringLiteral("127.0.0.1"));
    qobject_cast<QLineEdit*>(m_window->control(1008))->setText(QString::number(FreeUdpPort()));
    button(1005)->click(); // the UDP link is up: no serial port meanwhile
    QVERIFY(!button(1166)->isEnabled());
    portBox()->setEditText(m_pty->devicePath() + QStringLiteral(" "));
    QVERIFY(!button(1166)->isEnabled());
}

// Until a send has gone out, what the gateway sends waits in the port, and is not lost.
void SerialLinkTest::receivedBytesWaitForTheFirstSend() {
    qobject_cast<QLineEdit*>(m_window->control(1010))->clear();
    portBox()->setEditText(m_pty->devicePath());
    button(1166)->click();
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("填入端口号！")});
    QVERIFY(m_window->client().connected());
    QCOMPARE(m_pty->Read(1, 100), QByteArray());
    const QByteArray frame = UplinkFrame(3);
    m_pty->Write(frame);
    QTest::qWait(50);
    QCOMPARE(label(1016), QStringLiteral("0"));

    qobject_cast<QLineEdit*>(m_window->control(1010))->setText(QStringLiteral("3100"));
    QTRY_VERIFY(!GateState::Of(*m_window).spacing());
    QVERIFY(SendThroughEngine(*m_window, Command()));
    QTRY_COMPARE(label(1016), QStringLiteral("32"));
    QVERIFY(log().endsWith(HexLine(frame)));
}

void SerialLinkTest::closingTheDropDownRescansUnlessUdpWasUsed() {
    const QStringList listed = SerialLink::ListedPorts();
    if (listed.isEmpty())
        QSKIP("the system lists no serial port to rescan");
    const auto closeDropDown = [this] {
        portBox()->showPopup();
        portBox()->hidePopup();
        QTest::qWait(20);
    };
    portBox()->addItem(QStringLiteral("ttyGONE"));
    portBox()->setCurrentIndex(portBox()->count() - 1);
    closeDropDown();
    QCOMPARE(portBox()->count(), listed.size());
    QCOMPARE(portBox()->currentText(), listed.first());

    qobject_cast<QLineEdit*>(m_window->control(1008))->setText(QString::number(FreeUdpPort()));
    button(1005)->click();
    button(1005)->click();
    QCOMPARE(m_window->client().linkMode(), varno::LinkMode::Udp);
    portBox()->addItem(QStringLiteral("ttyGONE"));
    closeDropDown();
    QCOMPARE(portBox()->count(), listed.size() + 1);
}

void SerialLinkTest::aRescanKeepsAnOpenTypedPort() {
    if (SerialLink::ListedPorts().isEmpty())
        QSKIP("the system lists no serial port, so the drop-down cannot open");
    openPort();
    portBox()->showPopup();
    portBox()->hidePopup();
    QTest::qWait(20);
    QVERIFY(m_window->client().connected());
    QCOMPARE(button(1166)->text(), QStringLiteral("关闭串口"));
    m_pty->Write(UplinkFrame(4));
    QTRY_COMPARE(label(1016), QStringLiteral("32"));
}

// Whatever the box was set to while a typed device is open, the next rescan shows the
// device in use again.
void SerialLinkTest::portBoxShowsTheDeviceInUse() {
    openPort();
    QCOMPARE(portBox()->currentText(), m_pty->devicePath());
    portBox()->addItem(QStringLiteral("ttyS0"));
    portBox()->setCurrentIndex(portBox()->count() - 1);
    QCOMPARE(portBox()->currentText(), QStringLiteral("ttyS0"));
    portBox()->showPopup();
    portBox()->hidePopup();
    QTRY_COMPARE(portBox()->currentText(), m_pty->devicePath());
    QVERIFY(m_window->client().connected());
    QCOMPARE(button(1166)->text(), QStringLiteral("关闭串口"));
}

QTEST_MAIN(SerialLinkTest)
#include "tst_seriallink.moc"
