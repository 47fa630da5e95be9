// A command button's tooltip is the frame it would send now, as the peer then receives it.
#include "app/MainWindow.h"
#include "support/EngineInnards.h"
#include "pages/gateway/GatewayPage.h"
#include "pages/terminal/Terminal1Page.h"
#include "pages/terminal/Terminal2Page.h"
#include "session/send/SendGate.h"
#include "support/GateState.h"
#include "support/PtyPair.h"
#include "support/UdpConnect.h"
#include "support/WindowFixture.h"
#include "widgets/ControlById.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

const QByteArray kGetCurrentTime = QByteArray::fromHex("59020004010847");

// What the pointer resting on the button asks for.
QString HoverTip(QWidget* button) {
    QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(button, &event);
    return button->toolTip();
}

QString Hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

void SetField(QWidget& page, int id, const QString& text) {
    QWidget* w = varno::FindControl(page, id);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->setEditText(text);
    else
        qobject_cast<QPlainTextEdit*>(w)->setPlainText(text);
}

QPushButton* Button(QWidget& page, int id) {
    return varno::Control<QPushButton>(page, id);
}

struct Case {
    const char* name;
    int page; // 1 gateway, 2 first-level terminals, 3 second-level terminals
    int button;
    QList<QPair<int, QString>> fields;
};

const QList<Case> kCases{
    {"gateway update report on", 1, 1005, {}},
    {"gateway display on clamped", 1, 1009, {{1050, QStringLiteral("25")}}},
    {"single wake", 2, 1006, {{1010, QStringLiteral("0007")}}},
    {"first-level U packet", 2, 1020, {{1157, QStringLiteral("0003")}, {1019, QStringLiteral("01 02 03")}}},
    {"second-level U packet", 3, 1020, {}},
};

} // namespace

class SendPreviewTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void udpTipIsTheDatagramSent_data();
    void udpTipIsTheDatagramSent();
    void serialTipIsTheBytesOnTheLine_data();
    void serialTipIsTheBytesOnTheLine();
    void withoutALinkTheTipIsTheUdpFrame();
    void aRefusalShowsItsTextAndNoBox();
    void clampedFieldsAreNotRewrittenByHovering();
    void commandBarRowTipIsTheRowOnTheLink_data();
    void commandBarRowTipIsTheRowOnTheLink();

private:
    QWidget& page(int number) const;
    void ConnectUdp();

    std::unique_ptr<WindowFixture> m_fixture;
    MainWindow* m_window = nullptr;
    MessageBoxCatcher* m_boxes = nullptr;
    FakeGateway* m_gateway = nullptr;
};

void SendPreviewTest::init() {
    m_fixture = std::make_unique<WindowFixture>();
    m_window = &m_fixture->window();
    m_boxes = &m_fixture->boxes();
    m_gateway = &m_fixture->peer();
}

void SendPreviewTest::cleanup() {
    m_fixture.reset();
}

QWidget& SendPreviewTest::page(int number) const {
    if (number == 1)
        return m_window->page1();
    if (number == 2)
        return m_window->page2();
    return m_window->page3();
}

void SendPreviewTest::ConnectUdp() {
    ConnectUdpTo(*m_window, m_gateway->port());
    QVERIFY(m_window->client().connected());
}

void SendPreviewTest::udpTipIsTheDatagramSent_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < kCases.size(); ++i)
        QTest::newRow(kCases[i].name) << i;
}

void SendPreviewTest::udpTipIsTheDatagramSent() {
    QFETCH(int, index);
    const Case& c = kCases[index];
    ConnectUdp();
    for (const auto& [id, text] : c.fields)
        SetField(page(c.page), id, text);
    QPushButton* button = Button(page(c.page), c.button);
    const QString tip = HoverTip(button);
    QVERIFY(tip.startsWith(QStringLiteral("4E 54 55 59 ")));
    button->click();
    QVERIFY(m_gateway->WaitForDatagrams(1));
    QCOMPARE(tip, Hex(m_gateway->received().first()));
}

void SendPreviewTest::serialTipIsTheBytesOnTheLine_data() {
    udpTipIsTheDatagramSent_data();
}

void SendPreviewTest::serialTipIsTheBytesOnTheLine() {
    QFETCH(int, index);
    const Case& c = kCases[index];
    PtyPair pty;
    QVERIFY(pty.ok());
    qobject_cast<QComboBox*>(m_window->control(1050))->setEditText(pty.devicePath());
    qobject_cast<QPushButton*>(m_window->control(1166))->click();
    QCOMPARE(pty.Read(kGetCurrentTime.size()), kGetCurrentTime);
    for (const auto& [id, text] : c.fields)
        SetField(page(c.page), id, text);
    QPushButton* button = Button(page(c.page), c.button);
    QTRY_VERIFY(!GateState::Of(*m_window).spacing()); // past the spacing after the opening query
    const QString tip = HoverTip(button);
    QVERIFY(!tip.startsWith(QStringLiteral("4E 54 55 59 ")));
    button->click();
    const int length = static_cast<int>(QByteArray::fromHex(tip.toLatin1()).size());
    QCOMPARE(tip, Hex(pty.Read(length)));
}

void SendPreviewTest::withoutALinkTheTipIsTheUdpFrame() {
    QPushButton* button = Button(m_window->page1(), 1005);
    const QString tip = HoverTip(button);
    QVERIFY(m_boxes->texts().isEmpty()); // hovering never asks for a link
    ConnectUdp();
    button->click();
    QVERIFY(m_gateway->WaitForDatagrams(1));
    QCOMPARE(tip, Hex(m_gateway->received().first()));
}

void SendPreviewTest::aRefusalShowsItsTextAndNoBox() {
    ConnectUdp();
    SetField(m_window->page2(), 1012, QStringLiteral(" 01 01 00 "));
    QCOMPARE(HoverTip(Button(m_window->page2(), 1005)), QStringLiteral("客包数量有误！"));
    SetField(m_window->page2(), 1019, QStringLiteral("0x"));
    QCOMPARE(HoverTip(Button(m_window->page2(), 1020)), QStringLiteral("异常字符，请更正！"));
    QTest::qWait(100);
    QVERIFY(m_boxes->texts().isEmpty());
    QVERIFY(m_gateway->received().isEmpty());
}

void SendPreviewTest::clampedFieldsAreNotRewrittenByHovering() {
    SetField(m_window->page1(), 1050, QStringLiteral("25"));
    HoverTip(Button(m_window->page1(), 1009));
    QCOMPARE(varno::Control<QComboBox>(m_window->page1(), 1050)->currentText(), QStringLiteral("25"));
    const QString first = HoverTip(Button(m_window->page3(), 1020));
    QCOMPARE(HoverTip(Button(m_window->page3(), 1020)), first); // hovering takes no sequence number
}

void SendPreviewTest::commandBarRowTipIsTheRowOnTheLink_data() {
    QTest::addColumn<bool>("serial");
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("tip");
    QTest::newRow("udp hex") << false << true << "59 020004010847"
                             << "4E 54 55 59 02 00 04 01 08 47";
    QTest::newRow("udp text") << false << false << "AB"
                              << "4E 54 55 41 42";
    QTest::newRow("udp hex refused") << false << true << "0x"
                                     << "发送数据长度超出范围！\n第 2 个字符“x”不是十六进制数字";
    QTest::newRow("serial hex") << true << true << "59020004010847"
                                << "59 02 00 04 01 08 47";
    QTest::newRow("serial text") << true << false << "测"
                                 << "B2 E2";
}

// The row's sent button: the bytes as they would go out, on the link or as a refusal.
void SendPreviewTest::commandBarRowTipIsTheRowOnTheLink() {
    QFETCH(bool, serial);
    QFETCH(bool, hex);
    QFETCH(QString, command);
    QFETCH(QString, tip);
    PtyPair pty;
    if (serial) {
        QVERIFY(pty.ok());
        qobject_cast<QComboBox*>(m_window->control(1050))->setEditText(pty.devicePath());
        qobject_cast<QPushButton*>(m_window->control(1166))->click();
        QCOMPARE(pty.Read(kGetCurrentTime.size()), kGetCurrentTime);
    }
    QWidget& bar = *m_window->findChild<QWidget*>(QStringLiteral("CDialog5"));
    Button(bar, 1129)->click(); // "+"
    varno::Control<QCheckBox>(bar, 11400)->setChecked(hex);
    SetField(bar, 11600, command);
    QPushButton* sent = Button(bar, 11180);
    QCOMPARE(HoverTip(sent), tip);
    QVERIFY(m_boxes->texts().isEmpty());
    if (!serial) {
        ConnectUdp(); // without a link the tip already showed the UDP datagram
        QCOMPARE(HoverTip(sent), tip);
        if (tip.startsWith(QStringLiteral("4E"))) {
            sent->click();
            QVERIFY(m_gateway->WaitForDatagrams(1));
            QCOMPARE(tip, Hex(m_gateway->received().first()));
        }
        return;
    }
    sent->click();
    QCOMPARE(tip, Hex(pty.Read(static_cast<int>(QByteArray::fromHex(tip.toLatin1()).size()))));
}

QTEST_MAIN(SendPreviewTest)
#include "tst_sendpreview.moc"
