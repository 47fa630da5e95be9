// Placeholders in command-bar HEX rows: each send builds the row anew, its counter moving on.
#include "app/MainWindow.h"
#include "protocol/commandbar/CommandFrame.h"
#include "support/FakeGateway.h"
#include "support/MessageBoxCatcher.h"
#include "support/ScratchFolder.h"
#include "support/UdpConnect.h"
#include "widgets/ControlById.h"
#include "widgets/DisplayLog.h"

#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// Datagrams are expected to start with these three bytes, followed by what the row's text builds.
// The tooltip on the send button shows them too, so both kinds of expectation are written as
// prefix plus frame.
const QByteArray kPrefix("\x4E\x54\x55");

// The length is passed because a frame may hold zero bytes, which would end a plain C string.
// QByteArray copies the data, so the local frame may go when this returns.
QByteArray FrameOf(std::uint8_t commandClass, std::uint8_t code, const varno::Bytes& payload) {
    const varno::Bytes frame = varno::commandbar::BuildCommandFrame(commandClass, code, payload);
    return QByteArray(reinterpret_cast<const char*>(frame.data()), static_cast<qsizetype>(frame.size()));
}

// Gives bytes as the log and the tooltips print them: 4E 54 55 becomes "4E 54 55", in capitals
// with single spaces.
QString HexText(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// The event is delivered before sendEvent returns, so the text read afterwards is what the widget
// set while handling it, with no mouse and no waiting.
QString TooltipOf(QWidget* widget) {
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(widget, &help);
    return widget->toolTip();
}

} // namespace

// Qt Test runs init() before and cleanup() after each test and each data row. The window is not
// made in init(), so each test starts with StartWindow(); page(), SetRow() and ClickSend() all go
// through m_window and need it first.
class CommandBarPlaceholdersTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void eachSendBuildsTheRowAnew();
    void counterMovesOnlyWhenTheRowLeft();
    void refusalSaysWhichPlaceholder_data();
    void refusalSaysWhichPlaceholder();
    void tooltipsShowAndCheckTheExpandedBytes();

private:
    void StartWindow();
    // k counts from 0 here and in ClickSend(), and StartWindow() leaves rows 0 and 1 for the tests
    // to use.
    void SetRow(int k, const QString& command, const QString& description = {});
    void ClickSend(int k) { varno::Control<QPushButton>(*page(), 11180 + k)->click(); }
    QWidget* page() const { return m_window->findChild<QWidget*>(QStringLiteral("CDialog5")); }

    std::unique_ptr<ScratchFolder> m_folder;
    std::unique_ptr<MessageBoxCatcher> m_catcher;
    std::unique_ptr<FakeGateway> m_gateway;
    std::unique_ptr<MainWindow> m_window;
};

void CommandBarPlaceholdersTest::init() {
    m_folder = std::make_unique<ScratchFolder>();
    m_catcher = std::make_unique<MessageBoxCatcher>();
    m_gateway = std::make_unique<FakeGateway>();
}

void CommandBarPlaceholdersTest::cleanup() {
    // The window goes first, while the gateway, the box catcher and the folder it ran with still
    // exist; the rest follow in reverse order of creation.
    m_window.reset();
    m_gateway.reset();
    m_catcher.reset();
    m_folder.reset();
}

void CommandBarPlaceholdersTest::StartWindow() {
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    qobject_cast<QTabWidget*>(m_window->control(window_ids::kPageTabs))->setCurrentIndex(4);
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // One click adds one row, so two clicks give the two rows the tests fill.
    varno::Control<QPushButton>(*page(), 1129)->click();
    varno::Control<QPushButton>(*page(), 1129)->click();
}

void CommandBarPlaceholdersTest::SetRow(int k, const QString& command, const QString& description) {
    varno::Control<QCheckBox>(*page(), 11400 + k)->setChecked(true);
    // The edits of a row lie three ids apart: row 1 has its command at 11603 and its description
    // at 11605, while its tick box is simply 11401.
    varno::Control<QLineEdit>(*page(), 11600 + 3 * k)->setText(command);
    varno::Control<QLineEdit>(*page(), 11602 + 3 * k)->setText(description);
}

// The counter, the length and the checksum: the frames the frame helper builds from the same
// class, code and payload, one per send, and the echo shows each as it left.
void CommandBarPlaceholdersTest::eachSendBuildsTheRowAnew() {
    StartWindow();
    ConnectUdpTo(*m_window, m_gateway->port());
    // With the counter at 2 the payload between code and checksum is 02 00 02 00 00 00, the six
    // bytes the loop below hands to FrameOf().
    SetRow(0, QStringLiteral("59 {len} 06 0E 02 00 {n} 00 00 00 {cs} 47"), QStringLiteral("计数"));
    SetRow(1, QStringLiteral("59 {len} 01 08 {n:2} {cs} 47"));
    for (int i = 0; i < 3; ++i)
        ClickSend(0);
    ClickSend(1);
    ClickSend(1);
    QVERIFY(m_gateway->WaitForDatagrams(5));
    const QList<QByteArray>& got = m_gateway->received();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(got[i], kPrefix + FrameOf(0x06, 0x0E, {0x02, 0x00, static_cast<std::uint8_t>(i), 0, 0, 0}));
    // Each row counts its own sends.
    QCOMPARE(got[3], kPrefix + FrameOf(0x01, 0x08, {0x00, 0x00}));
    // {n:2} is two bytes with the low one first, so the second send carries 01 00, not 00 01.
    QCOMPARE(got[4], kPrefix + FrameOf(0x01, 0x08, {0x01, 0x00}));
    m_window->displayLog().Flush();
    const QString log = m_window->displayLog().CompleteText();
    // got[2] is the third send, with its counter at 2. An echo built anew after the send would
    // show 3 and miss.
    QVERIFY2(log.contains(QStringLiteral("发送指令：计数  ") + HexText(got[2])), qPrintable(log));
    QVERIFY(m_catcher->texts().isEmpty());
}

void CommandBarPlaceholdersTest::counterMovesOnlyWhenTheRowLeft() {
    StartWindow();
    SetRow(0, QStringLiteral("AA {n}"));
    ClickSend(0); // no link: refused before the build
    QCOMPARE(m_catcher->texts(), QStringList{QStringLiteral("请先连接！")});
    m_catcher->Clear();
    ConnectUdpTo(*m_window, m_gateway->port());
    ClickSend(0);
    QVERIFY(m_gateway->WaitForDatagrams(1));
    // The refused click did not use up 0; otherwise this would be AA 01. The size is given because
    // the literal ends in a zero byte that would be dropped without it.
    QCOMPARE(m_gateway->received().first(), kPrefix + QByteArray("\xAA\x00", 2));
}

void CommandBarPlaceholdersTest::refusalSaysWhichPlaceholder_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    const QString heading = QStringLiteral("发送数据长度超出范围！\n");
    QTest::newRow("unknown") << "59 {x} 47" << heading + "未知的占位符 {x}";
    QTest::newRow("unclosed") << "59 {len 47" << heading + "占位符缺少 }：{len 47";
    // The quoted piece keeps the space that follows {n}, hence the blank before GG in the message.
    QTest::newRow("not hex between") << "59 {n} GG" << heading + "占位符之间不是十六进制数字： GG";
    // 1023 pairs of zeros make 1023 bytes and {n} adds one, so the row is a single byte over the
    // limit. The three prefix bytes are not in that count.
    QTest::newRow("too long") << QString("00").repeated(1023) + "{n}"
                              << heading + "共 1024 字节，最多 1023 字节";
}

void CommandBarPlaceholdersTest::refusalSaysWhichPlaceholder() {
    QFETCH(QString, command);
    QFETCH(QString, message);
    StartWindow();
    // With a link up, the refusal can come from the row's text alone and not from the missing
    // connection.
    ConnectUdpTo(*m_window, m_gateway->port());
    SetRow(0, command);
    ClickSend(0);
    QCOMPARE(m_catcher->texts(), QStringList{message});
    // Waits the full 300 ms when nothing arrives, which is the passing case.
    QVERIFY(!m_gateway->WaitForDatagrams(1, 300));
}

// The sent button shows the bytes the next send builds; the frame check reads them, not the text.
void CommandBarPlaceholdersTest::tooltipsShowAndCheckTheExpandedBytes() {
    StartWindow();
    ConnectUdpTo(*m_window, m_gateway->port());
    SetRow(0, QStringLiteral("59 {len} 06 0E {n} {cs} 47"));
    SetRow(1, QStringLiteral("58 {len} 04 01 {cs} 47"));
    auto* send = varno::Control<QPushButton>(*page(), 11180);
    QCOMPARE(TooltipOf(send), HexText(kPrefix + FrameOf(0x06, 0x0E, {0x00})));
    ClickSend(0);
    ClickSend(0);
    QVERIFY(m_gateway->WaitForDatagrams(2));
    // Two sends used 0 and 1, so 2 is next. The tooltip read before them did not move the counter,
    // or this would show 3.
    QCOMPARE(TooltipOf(send), HexText(kPrefix + FrameOf(0x06, 0x0E, {0x02})));
    const QString broken = TooltipOf(varno::Control<QPushButton>(*page(), 11181));
    // Row 1 differs from a good frame in its first byte, 58 for 59. The button lists the bytes and
    // then the finding, hence endsWith; the command edit's tooltip is the finding alone.
    QVERIFY2(broken.endsWith(QStringLiteral("按帧检查：\n帧头应为 59，实为 58")), qPrintable(broken));
    QCOMPARE(TooltipOf(varno::Control<QLineEdit>(*page(), 11603)),
             QStringLiteral("按帧检查：\n帧头应为 59，实为 58"));
}

QTEST_MAIN(CommandBarPlaceholdersTest)
#include "tst_commandbarplaceholders.moc"
