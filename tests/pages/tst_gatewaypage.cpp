// The gateway page driven through its widgets, with a fake gateway on 127.0.0.1.
#include "app/MainWindow.h"
#include "support/EngineInnards.h"
#include "pages/gateway/GatewayPage.h"
#include "pages/gateway/HexFormatTip.h"
#include "session/send/SendGate.h"
#include "support/GateState.h"
#include "support/TimeoutOrder.h"
#include "support/TypeIntoList.h"
#include "support/UdpConnect.h"
#include "support/WindowFixture.h"
#include "widgets/ControlById.h"
#include "widgets/DisplayLog.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <functional>
#include <memory>

using FieldChanges = QList<QPair<int, QString>>;

namespace {

// The text of each tooltip as it is shown. A late focus or activation event on a loaded
// machine may hide a tip again before a poll of QToolTip::isVisible() would see it.
class ShownTips : public QObject {
public:
    ShownTips() { qApp->installEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("qtooltip_label"))
            texts << qobject_cast<QLabel*>(watched)->text();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class GatewayPageTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsWithItsDefaults();
    void timeBoxesAreLightBlueWithHexTip();
    void everyButtonSendsItsFrame_data();
    void everyButtonSendsItsFrame();
    void factoryResetConfirmationComesAfterTheChecks();
    void deleteConfirmationComesBeforeTheLinkCheck();
    void busyRefusesWithItsMessageAndShowsTheWaitCursor();
    void gateRefusalReadsNoField();
    void pressesWithin180MsSendOnce();
    void failedUdpSendLeavesPostSendStateUntouched();
    void unansweredQueryTimesOut();
    void accessCodeRevealsCloneGroupWithoutLink();
    void lowerCaseAccessCodeIsNotAccepted();
    void accessCodeComesFromTheSetting();

private:
    void Connect();
    QWidget* Page(int id) const;
    void SetField(int id, const QString& text);
    QString Field(int id) const;
    void Press(int id);
    GatewayPage& page() const { return m_window->page1(); }
    GateState gate() const { return GateState::Of(*m_window); }
    // Changes the gate on the engine's thread, where it lives.
    void OnGate(const std::function<void(SendGate&)>& change) const {
        EngineOf(*m_window).Run([&] { change(SessionOf(*m_window).sendGate()); });
    }

    std::unique_ptr<WindowFixture> m_fixture;
    MainWindow* m_window = nullptr;
    FakeGateway* m_gateway = nullptr;
    MessageBoxCatcher* m_boxes = nullptr;
};

void GatewayPageTest::init() {
    m_fixture = std::make_unique<WindowFixture>();
    m_boxes = &m_fixture->boxes();
    m_gateway = &m_fixture->peer();
    m_window = &m_fixture->window();
}

void GatewayPageTest::cleanup() {
    m_fixture.reset();
}

void GatewayPageTest::Connect() {
    const qsizetype boxesBefore = m_boxes->seen().size();
    ConnectUdpTo(*m_window, m_gateway->port());
    QVERIFY(m_window->client().connected());
    QCOMPARE(m_boxes->seen().size(), boxesBefore);
}

QWidget* GatewayPageTest::Page(int id) const {
    QWidget* w = varno::FindControl(page(), id);
    if (!w)
        qFatal("gateway page has no control %d", id);
    return w;
}

// Lists are typed into as the operator does, so their completion and match on leaving take part.
void GatewayPageTest::SetField(int id, const QString& text) {
    if (auto* list = qobject_cast<QComboBox*>(Page(id)))
        TypeIntoList(*list, text, false);
    else
        qobject_cast<QLineEdit*>(Page(id))->setText(text);
}

QString GatewayPageTest::Field(int id) const {
    if (auto* list = qobject_cast<QComboBox*>(Page(id)))
        return list->currentText();
    return qobject_cast<QLineEdit*>(Page(id))->text();
}

void GatewayPageTest::Press(int id) {
    qobject_cast<QPushButton*>(Page(id))->click();
}

void GatewayPageTest::startsWithItsDefaults() {
    for (int id : GatewayPage::kTimeBoxes)
        QCOMPARE(Field(id), QStringLiteral("00"));
    const QList<QPair<int, const char*>> fields{{1143, "30"}, {1144, "001"}, {1025, "05"},  {1147, "0001"},
                                                {1145, "01"}, {1148, "01"},  {1047, "0001"}};
    for (const auto& [id, text] : fields)
        QCOMPARE(Field(id), QString::fromLatin1(text));
    const QList<QPair<int, QStringList>> lists{
        {1050, {"1", "17"}},  {1054, {"0", "F"}},   {1055, {"0", "F"}},   {1052, {"F1", "F3"}},
        {1053, {"F1", "F3"}}, {1056, {"0", "199"}}, {1057, {"0", "199"}}, {1058, {"0", "7"}}};
    const QList<int> counts{17, 16, 16, 3, 3, 200, 200, 8};
    for (int i = 0; i < lists.size(); ++i) {
        auto* list = qobject_cast<QComboBox*>(Page(lists[i].first));
        QVERIFY(list->isEditable());
        QCOMPARE(list->count(), counts[i]);
        QCOMPARE(list->itemText(0), lists[i].second[0]);
        QCOMPARE(list->itemText(list->count() - 1), lists[i].second[1]);
        QCOMPARE(list->currentText(), lists[i].first == 1058 ? QStringLiteral("7") : lists[i].second[0]);
    }
    for (int id : {1187, 1184, 1185, 1186, 1018, 1020, 1110})
        QVERIFY(!Page(id)->isVisible());
    QCOMPARE(qobject_cast<QGroupBox*>(Page(1187))->title(), QStringLiteral("备份与克隆类命令"));
    QCOMPARE(qobject_cast<QPushButton*>(Page(1108))->text(), QStringLiteral("恢复出厂"));
    QCOMPARE(qobject_cast<QPushButton*>(Page(1046))->text(), QStringLiteral("建立终端静态属性检索表"));
    QVERIFY(gate().busyMessage().isEmpty());
}

void GatewayPageTest::timeBoxesAreLightBlueWithHexTip() {
    for (int id : GatewayPage::kTimeBoxes) {
        QWidget* box = Page(id);
        QCOMPARE(box->toolTip(), QStringLiteral("十六进制格式"));
        QCOMPARE(box->palette().color(QPalette::Base), QColor(198, 226, 255));
        QCOMPARE(qobject_cast<QLineEdit*>(box)->maxLength(), 2);
    }
    QVERIFY(Page(1143)->palette().color(QPalette::Base) != QColor(198, 226, 255));

    ShownTips tips;
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(Page(1105), &enter);
    QTRY_COMPARE_WITH_TIMEOUT(tips.texts.size(), 1, 30000);
    const QDeadlineTimer expiry(HexFormatTip::kShowMs); // the tip would go by itself from then on
    QVERIFY(tips.texts.front().contains(QStringLiteral("十六进制格式")));
    QVERIFY(tips.texts.front().contains(QStringLiteral("#0000ff")));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(Page(1105), &leave);
    // Gone before it would have expired: leaving the box hid it.
    QVERIFY(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, int(expiry.remainingTime())));
}

void GatewayPageTest::everyButtonSendsItsFrame_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<FieldChanges>("changes");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("label");
    QTest::addColumn<FieldChanges>("fieldsAfter");
    QTest::addColumn<int>("pendingKind");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QString>("busyMessage");
    QTest::addColumn<bool>("timer");

    const auto row = [](const char* name, int button, FieldChanges changes, const char* frame,
                        const char* label, FieldChanges after = {}, int kind = 0, bool busy = false,
                        const char* message = "", bool timer = false) {
        QTest::newRow(name) << button << changes << QString::fromLatin1(frame) << QString::fromUtf8(label)
                            << after << kind << busy << QString::fromUtf8(message) << timer;
    };
    row("time", 1008, {{1104, "12"}, {1105, "34"}, {1106, "56"}, {1107, "78"}},
        "4E 54 55 59 06 00 01 01 12 34 56 78 0F 47", "\r\n发送指令：设定时间 ",
        {{1104, "12"}, {1105, "34"}, {1106, "56"}, {1107, "78"}});
    row("time empty and single digit", 1008, {{1104, ""}, {1105, "1"}, {1106, "3C"}, {1107, "00"}},
        "4E 54 55 59 06 00 01 01 00 01 3C 00 3C 47", "\r\n发送指令：设定时间 ");
    row("time blanks", 1008, {{1104, "  "}, {1105, " 5"}}, "4E 54 55 59 06 00 01 01 00 05 00 00 04 47",
        "\r\n发送指令：设定时间 ");
    row("update report on", 1005, {}, "4E 54 55 59 04 00 01 02 01 00 07 47",
        "\r\n发送指令：终端更新报告 开启 ");
    row("update report off", 1007, {}, "4E 54 55 59 04 00 01 02 02 00 06 47",
        "\r\n发送指令：终端更新报告 关闭 ");
    row("display on", 1009, {}, "4E 54 55 59 04 00 01 06 01 00 03 47", "\r\n发送指令：展示编号开启 ", {}, 0,
        true);
    row("display on clamped", 1009, {{1050, "25"}}, "4E 54 55 59 04 00 01 06 14 00 18 47",
        "\r\n发送指令：展示编号开启 ", {{1050, "20"}}, 0, true);
    row("display off negative", 1010, {{1050, "-1"}}, "4E 54 55 59 04 00 01 05 FF 00 00 47",
        "\r\n发送指令：展示编号 关闭 ", {{1050, "-1"}}, 0, true);
    row("heartbeat clamped", 1012, {{1143, "500"}}, "4E 54 55 59 04 00 01 08 2C 01 21 47",
        "\r\n发送指令：设定心跳周期 ", {{1143, "300"}}, 0, true);
    row("power", 1049, {}, "4E 54 55 59 04 00 01 0C 07 00 0F 47", "\r\n发送指令：设定功率等级 ", {}, 0, true);
    row("power hex letter", 1049, {{1058, "A"}}, "4E 54 55 59 04 00 01 0C 0A 00 04 47",
        "\r\n发送指令：设定功率等级 ", {}, 0, true);
    row("power no hex", 1049, {{1058, ""}}, "4E 54 55 59 04 00 01 0C FF 00 F7 47",
        "\r\n发送指令：设定功率等级 ", {}, 0, true);
    row("factory reset", 1108, {}, "4E 54 55 59 02 00 01 03 01 47", "\r\n发送指令：恢复出厂设置 ", {}, 0,
        true, "正在恢复出厂,请稍等！");
    row("frequency clamped", 1013, {{1144, "250"}}, "4E 54 55 59 04 00 02 01 C7 00 C1 47",
        "\r\n发送指令：频率号设定 250", {{1144, "199"}}, 0, true);
    row("jump carrying F2", 1015, {{1052, "F2"}}, "4E 54 55 59 04 00 02 03 02 00 08 47",
        "\r\n发送指令：携带网内终端跳转到 F2", {}, 0, true);
    row("jump carrying lower case", 1015, {{1052, "f1"}}, "4E 54 55 59 04 00 02 03 03 00 07 47",
        "\r\n发送指令：携带网内终端跳转到 f1", {}, 0, true);
    row("jump alone", 1024, {}, "4E 54 55 59 04 00 02 06 01 00 02 47", "\r\n发送指令：单独跳转 F1", {}, 0,
        true);
    row("single networking", 1027, {}, "4E 54 55 59 02 00 02 11 12 47", "\r\n发送指令：单终端组网 ", {}, 0,
        true, "正在单终端组网,请稍等！");
    row("multi networking clamped", 1026, {{1025, "70"}}, "4E 54 55 59 06 00 02 10 3F 00 00 00 2C 47",
        "\r\n发送指令：多终端组网 70", {{1025, "63"}}, 0, true, "正在多终端组网,请稍等！");
    row("delete terminals", 1016, {}, "4E 54 55 59 02 00 02 05 06 47", "\r\n发送指令：删除在网终端 ");
    row("own search clamped", 1030, {{1145, "300"}}, "4E 54 55 59 06 00 02 15 64 00 00 00 76 47",
        "\r\n发送指令：自身可用频率搜索 300", {{1145, "100"}}, 10, true);
    row("band search", 1040, {}, "4E 54 55 59 06 00 02 16 01 00 00 00 14 47",
        "\r\n发送指令：频段内可用频率搜索 01");
    row("stop search", 1042, {}, "4E 54 55 59 02 00 02 17 18 47", "\r\n发送指令：停止可用频率搜索 ");
    row("current time", 1031, {}, "4E 54 55 59 02 00 04 01 08 47", "\r\n指令发送：获取当前时间 ");
    row("wireless attributes", 1006, {}, "4E 54 55 59 02 00 04 03 06 47", "\r\n指令发送：获取无线属性 ", {},
        1, false, "", true);
    row("running info", 1033, {}, "4E 54 55 59 02 00 04 05 04 47", "\r\n指令发送：获取运行信息 ", {}, 2,
        false, "", true);
    row("serial number", 1034, {}, "4E 54 55 59 02 00 04 04 03 47", "\r\n指令发送：获取序列号 ", {}, 4, false,
        "", true);
    row("version", 1035, {}, "4E 54 55 59 02 00 04 09 10 47", "\r\n指令发送：查询版本号 ", {}, 3, false, "",
        true);
    row("display numbers", 1011, {}, "4E 54 55 59 02 00 04 0A 0D 47", "\r\n指令发送：查询展示编号 ", {}, 5,
        false, "", true);
    row("anomaly", 1038, {}, "4E 54 55 59 06 00 04 06 00 00 00 00 05 47",
        "\r\n发送指令：终端通信异常查询 组号0", {}, 7, false, "", true);
    row("anomaly typed", 1038, {{1054, "G"}, {1056, "300"}}, "4E 54 55 59 06 00 04 06 FF 00 2C 00 D8 47",
        "\r\n发送指令：终端通信异常查询 组号300", {{1056, "300"}}, 7, false, "", true);
    row("lost contact", 1044, {{1055, "A"}, {1057, "199"}}, "4E 54 55 59 06 00 04 08 0A 00 C7 00 C8 47",
        "\r\n发送指令：终端通信失联查询 组号199", {}, 8, false, "", true);
    row("latest status", 1032, {}, "4E 54 55 59 04 00 04 02 01 00 04 47",
        "\r\n发送指令：获取终端最新状态 0001", {}, 9);
    row("latest status clamped", 1032, {{1147, "2500"}}, "4E 54 55 59 04 00 04 02 D0 07 D6 47",
        "\r\n发送指令：获取终端最新状态 2500", {{1147, "2000"}}, 9);
    row("reset", 1109, {}, "4E 54 55 59 02 00 03 0A 0C 47", "\r\n发送指令：复位 ", {}, 0, true,
        "正在复位,请稍等！");
    row("static table", 1046, {}, "4E 54 55 59 02 00 05 01 07 47", "\r\n发送指令：建立终端静态属性表 ", {}, 0,
        true);
    row("terminal attributes", 1048, {}, "4E 54 55 59 04 00 05 02 01 00 03 47",
        "\r\n发送指令：获取终端属性 ID：0001");
    row("terminal attributes clamped", 1048, {{1047, "2001"}}, "4E 54 55 59 04 00 05 02 D0 07 D5 47",
        "\r\n发送指令：获取终端属性 ID：2001", {{1047, "2000"}});
    row("start backup", 1184, {}, "4E 54 55 59 02 00 0B 01 09 47", "\r\n发送指令：启动备份 ", {}, 0, true);
    row("start restore", 1185, {}, "4E 54 55 59 02 00 0B 02 0C 47", "\r\n发送指令：启动复原 ", {}, 0, true);
    row("clone parameters", 1186, {}, "4E 54 55 59 02 00 0B 05 0D 47", "\r\n发送指令: 获取克隆参数 ");
}

void GatewayPageTest::everyButtonSendsItsFrame() {
    QFETCH(int, button);
    QFETCH(FieldChanges, changes);
    QFETCH(QString, frame);
    QFETCH(QString, label);
    QFETCH(FieldChanges, fieldsAfter);
    QFETCH(int, pendingKind);
    QFETCH(bool, busy);
    QFETCH(QString, busyMessage);
    QFETCH(bool, timer);
    Connect();
    for (const auto& [id, text] : changes)
        SetField(id, text);

    Press(button);

    QVERIFY(m_gateway->WaitForDatagrams(1));
    QCOMPARE(m_gateway->received().size(), 1);
    QCOMPARE(m_gateway->received().front(), HexBytes(frame.toLatin1().constData()));
    const QString echo = label + QStringLiteral("  ") + frame + QStringLiteral(" ");
    QCOMPARE(m_window->displayLog().CompleteText().right(echo.size()), echo);
    for (const auto& [id, text] : fieldsAfter)
        QCOMPARE(Field(id), text);
    QCOMPARE(gate().pendingKind(), pendingKind);
    QCOMPARE(gate().busy(), busy);
    QCOMPARE(gate().busyMessage(), busyMessage);
    QCOMPARE(gate().responseTimerActive(), timer);
    // 恢复出厂 and 删除在网终端 ask first; nothing else shows a box.
    QCOMPARE(m_boxes->seen().size(), (button == 1108 || button == 1016) ? 1 : 0);
}

void GatewayPageTest::factoryResetConfirmationComesAfterTheChecks() {
    // Not connected: the link check speaks, the confirmation never comes.
    Press(1108);
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("请先连接！")});
    m_boxes->Clear();

    Connect();
    SetField(1144, QStringLiteral("250"));
    m_boxes->SetAnswer(QMessageBox::Cancel);
    const QString logBefore = m_window->displayLog().CompleteText();
    Press(1108);
    QCOMPARE(m_boxes->seen().size(), 1);
    QCOMPARE(m_boxes->seen().front().title, QStringLiteral("提示信息"));
    QCOMPARE(m_boxes->seen().front().text, QStringLiteral("是否恢复出厂设置？"));
    QCOMPARE(m_boxes->seen().front().icon, QMessageBox::Question);
    QTest::qWait(50);
    QVERIFY(m_gateway->received().isEmpty());
    QCOMPARE(m_window->displayLog().CompleteText(), logBefore);
    QVERIFY(!gate().busy());
    // The gate opened for the cancelled press, so a press right after is refused.
    Press(1013);
    QTest::qWait(50);
    QVERIFY(m_gateway->received().isEmpty());
    QCOMPARE(Field(1144), QStringLiteral("250"));

    QTRY_VERIFY(!gate().spacing());
    m_boxes->Clear();
    m_boxes->SetAnswer(QMessageBox::Ok);
    Press(1108);
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("是否恢复出厂设置？")});
    QVERIFY(m_gateway->WaitForDatagrams(1));
    QCOMPARE(m_gateway->received().front(), HexBytes("4E 54 55 59 02 00 01 03 01 47"));
    QVERIFY(gate().busy());
    QCOMPARE(gate().busyMessage(), QStringLiteral("正在恢复出厂,请稍等！"));
}

void GatewayPageTest::deleteConfirmationComesBeforeTheLinkCheck() {
    m_boxes->SetAnswer(QMessageBox::Cancel);
    Press(1016);
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("是否删除在网终端？")});
    QCOMPARE(m_boxes->seen().front().title, QStringLiteral("提示信息"));

    m_boxes->Clear();
    m_boxes->SetAnswer(QMessageBox::Ok);
    Press(1016);
    QCOMPARE(m_boxes->texts(),
             (QStringList{QStringLiteral("是否删除在网终端？"), QStringLiteral("请先连接！")}));

    Connect();
    m_boxes->Clear();
    m_boxes->SetAnswer(QMessageBox::Cancel);
    Press(1016);
    QTest::qWait(250);
    QVERIFY(m_gateway->received().isEmpty());
    // Cancel came before the gate, so the gate is still open.
    m_boxes->SetAnswer(QMessageBox::Ok);
    Press(1016);
    QVERIFY(m_gateway->WaitForDatagrams(1));
    QCOMPARE(m_gateway->received().front(), HexBytes("4E 54 55 59 02 00 02 05 06 47"));
}

void GatewayPageTest::busyRefusesWithItsMessageAndShowsTheWaitCursor() {
    Connect();
    Press(1109);
    QVERIFY(m_gateway->WaitForDatagrams(1));
    QVERIFY(gate().busy());
    for (int id : {1031, 1108, 1016})
        QCOMPARE(qobject_cast<QPushButton*>(Page(id))->cursor().shape(), Qt::WaitCursor);
    QCOMPARE(m_window->control(1005)->cursor().shape(), Qt::WaitCursor);
    QCOMPARE(Page(1187)->cursor().shape(), Qt::WaitCursor);

    QTRY_VERIFY(!gate().spacing());
    Press(1031);
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("正在复位,请稍等！")});
    QCOMPARE(m_boxes->seen().front().title, QStringLiteral("提示消息"));
    QCOMPARE(m_boxes->seen().front().icon, QMessageBox::Warning);

    // The answer that clears the busy flag may leave the message; a later busy
    // command without a message of its own is refused with the old one.
    OnGate([](SendGate& gate) { gate.SetBusy(false); });
    QTRY_VERIFY(!gate().spacing());
    m_boxes->Clear();
    Press(1046);
    QVERIFY(m_gateway->WaitForDatagrams(2));
    QTRY_VERIFY(!gate().spacing());
    Press(1006);
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("正在复位,请稍等！")});
    QTest::qWait(50);
    QCOMPARE(m_gateway->received().size(), 2);

    OnGate([](SendGate& gate) { gate.SetBusy(false); });
    QVERIFY(QTest::qWaitFor([&] { return !Page(1031)->testAttribute(Qt::WA_SetCursor); }, 10000));
    QCOMPARE(Page(1031)->cursor().shape(), Qt::ArrowCursor);
}

void GatewayPageTest::gateRefusalReadsNoField() {
    SetField(1147, QStringLiteral("2500"));
    Press(1032);
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("请先连接！")});
    QCOMPARE(Field(1147), QStringLiteral("2500"));

    Connect();
    OnGate([](SendGate& gate) { gate.SetBusy(true); });
    Press(1032);
    QCOMPARE(Field(1147), QStringLiteral("2500"));
    QVERIFY(m_window->displayLog().CompleteText().isEmpty());
}

void GatewayPageTest::pressesWithin180MsSendOnce() {
    Connect();
    Press(1031);
    QVERIFY(gate().spacing());
    Press(1031); // within the spacing: refused without a word
    QTRY_VERIFY(!gate().spacing());
    Press(1031);
    QVERIFY(m_gateway->WaitForDatagrams(2));
    QTest::qWait(50);
    QCOMPARE(m_gateway->received().size(), 2);
    QVERIFY(m_boxes->seen().isEmpty());
}

void GatewayPageTest::failedUdpSendLeavesPostSendStateUntouched() {
    Connect();
    Press(1006);
    QVERIFY(m_gateway->WaitForDatagrams(1));
    QCOMPARE(gate().pendingKind(), 1);
    OnGate([](SendGate& gate) { gate.StopResponseTimer(); });

    // The system refuses a datagram to port 0, and nothing leaves the host.
    qobject_cast<QLineEdit*>(m_window->control(1010))->setText(QStringLiteral("0"));
    QTRY_VERIFY(!gate().spacing());
    Press(1033);
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("发送失败！")});
    QCOMPARE(gate().pendingKind(), 1);
    QVERIFY(!gate().responseTimerActive());
    QVERIFY(m_window->displayLog().CompleteText().endsWith(
        QStringLiteral("\r\n指令发送：获取运行信息   4E 54 55 59 02 00 04 05 04 47 ")));

    QTRY_VERIFY(!gate().spacing());
    m_boxes->Clear();
    Press(1108);
    QCOMPARE(m_boxes->texts(),
             (QStringList{QStringLiteral("是否恢复出厂设置？"), QStringLiteral("发送失败！")}));
    QVERIFY(!gate().busy());
    QVERIFY(gate().busyMessage().isEmpty());
    QCOMPARE(m_gateway->received().size(), 1);
}

// The second query restarts the 2 s: its timeout comes after the moment the first query's
// would have come, marked by a timer started with the first.
void GatewayPageTest::unansweredQueryTimesOut() {
    constexpr int kGapMs = SendGate::kResponseMs / 2;
    constexpr int kFirstWouldTimeOutMs = SendGate::kResponseMs + SendGate::kResponseMs / 4;
    Connect();
    TimeoutOrder order(EngineOf(*m_window), SessionOf(*m_window).sendGate());
    // A loaded machine may sleep past the first query's 2 s before the second goes out;
    // such a round proves nothing and is run again.
    for (int round = 1;; ++round) {
        QVERIFY2(round <= 5, qPrintable(order.events().join(u'|')));
        QTRY_VERIFY_WITH_TIMEOUT(!gate().spacing() && !gate().responseTimerActive(), 10000);
        m_gateway->ClearReceived();
        order.StartMarker(kFirstWouldTimeOutMs);
        Press(1035);
        QCOMPARE(gate().pendingKind(), 3);
        QVERIFY(m_gateway->WaitForDatagrams(1));
        QTest::qWait(kGapMs);
        QTRY_VERIFY_WITH_TIMEOUT(!gate().spacing(), 10000);
        if (!order.events().isEmpty())
            continue;
        Press(1011); // the second query replaces the kind and restarts the 2 s
        QCOMPARE(gate().pendingKind(), 5);
        break;
    }
    QVERIFY(m_gateway->WaitForDatagrams(2));
    QTRY_COMPARE_WITH_TIMEOUT(order.events().size(), 2, 20000);
    QCOMPARE(order.events(),
             (QStringList{QStringLiteral("marker, awaiting 5"), QStringLiteral("timed out")}));
    QCOMPARE(gate().pendingKind(), 0);
    QTRY_COMPARE(qobject_cast<QLabel*>(m_window->control(1014))->text(), QStringLiteral("超时"));
}

void GatewayPageTest::accessCodeRevealsCloneGroupWithoutLink() {
    const QStringList code{"5F", "E2", "5F", "E2"};
    for (int i = 0; i < 4; ++i)
        SetField(GatewayPage::kTimeBoxes[i], code[i]);
    Press(1008);
    for (int id : {1187, 1184, 1185, 1186, 1018, 1020, 1110})
        QVERIFY(Page(id)->isVisible());
    QVERIFY(m_boxes->seen().isEmpty());
    QVERIFY(m_window->displayLog().CompleteText().isEmpty());
    for (int i = 0; i < 4; ++i)
        QCOMPARE(Field(GatewayPage::kTimeBoxes[i]), code[i]);

    Press(1008);
    QVERIFY(Page(1187)->isVisible());
    QVERIFY(m_boxes->seen().isEmpty());

    // Once revealed, the plain backup commands send like any other.
    Connect();
    Press(1186);
    QVERIFY(m_gateway->WaitForDatagrams(1));
    QCOMPARE(m_gateway->received().front(), HexBytes("4E 54 55 59 02 00 0B 05 0D 47"));
}

void GatewayPageTest::lowerCaseAccessCodeIsNotAccepted() {
    const QStringList code{"5f", "e2", "5f", "e2"};
    for (int i = 0; i < 4; ++i)
        SetField(GatewayPage::kTimeBoxes[i], code[i]);
    Press(1008);
    QVERIFY(!Page(1187)->isVisible());
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("请先连接！")});

    Connect();
    Press(1008);
    QVERIFY(m_gateway->WaitForDatagrams(1));
    QCOMPARE(m_gateway->received().front(), HexBytes("4E 54 55 59 06 00 01 01 5F E2 5F E2 07 47"));
    QVERIFY(!Page(1187)->isVisible());
}

void GatewayPageTest::accessCodeComesFromTheSetting() {
    qputenv(GatewayPage::kAccessCodeVariable, "A1 B2 C3 D4");
    m_fixture->StartWindow();
    qunsetenv(GatewayPage::kAccessCodeVariable);
    m_window = &m_fixture->window();

    const QStringList builtIn{"5F", "E2", "5F", "E2"};
    for (int i = 0; i < 4; ++i)
        SetField(GatewayPage::kTimeBoxes[i], builtIn[i]);
    Press(1008);
    QVERIFY(!Page(1187)->isVisible());
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("请先连接！")});

    const QStringList configured{"A1", "B2", "C3", "D4"};
    for (int i = 0; i < 4; ++i)
        SetField(GatewayPage::kTimeBoxes[i], configured[i]);
    Press(1008);
    QVERIFY(Page(1187)->isVisible());
    QCOMPARE(m_boxes->seen().size(), 1);
}

QTEST_MAIN(GatewayPageTest)
#include "tst_gatewaypage.moc"
