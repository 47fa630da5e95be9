// The send gate: link checks, spacing, busy procedures, the response timer.
#include "app/MainWindow.h"
#include "support/EngineInnards.h"
#include "session/send/SendGate.h"
#include "support/GateState.h"
#include "support/TimeoutOrder.h"
#include "support/WindowFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// Sends commands through the engine of a real window and checks what the gate lets out. Query
// builds the command, with 0 leaving its pending kind unset, and SendThroughEngine tells whether
// it was accepted. The outcome is then read from several sides: the datagrams at the fake gateway,
// the caught message boxes, the texts of controls 1014 and 1015, and the gate's own state through
// GateState. Most tests call connectLink first, since without a link the gate refuses with a
// message.
varno::OutgoingCommand Query(int pendingKind = 0, bool responseTimer = false) {
    varno::OutgoingCommand command;
    command.label = "\r\n指令发送：获取无线属性 ";
    command.header = {0x02, 0x00, 0x04, 0x03};
    if (pendingKind)
        command.post.pendingKind = pendingKind;
    command.post.responseTimer = responseTimer;
    return command;
}

} // namespace

class SendGateTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void spacingLetsOneOfTwoQuickSendsThrough_data();
    void spacingLetsOneOfTwoQuickSendsThrough();
    void busyDropsSends_data();
    void busyDropsSends();
    void linkChecksRefuseTheSend_data();
    void linkChecksRefuseTheSend();
    void postSendOptionsRunInOrder();
    void responseTimerExpiryShowsTimeout();
    void failedUdpSendSkipsThePostSendOptions();

private:
    QString text(int id) const { return m_fixture->text(id); }
    void setText(int id, const QString& value) { m_fixture->setText(id, value); }
    void connectLink();

    // Owns the window, the peer and the box catcher; the three plain pointers below point into it
    // and hold from init until cleanup resets it.
    std::unique_ptr<WindowFixture> m_fixture;
    MainWindow* m_window = nullptr;
    FakeGateway* m_gateway = nullptr;
    MessageBoxCatcher* m_boxes = nullptr;
};

void SendGateTest::init() {
    m_fixture = std::make_unique<WindowFixture>();
    m_boxes = &m_fixture->boxes();
    m_gateway = &m_fixture->peer();
    m_window = &m_fixture->window();
    setText(1009, QStringLiteral("127.0.0.1"));
    setText(1008, QString::number(FreeUdpPort()));
    // Sends go to the port in this box, so tests change it after connecting to make a send fail.
    setText(1010, QString::number(m_gateway->port()));
}

void SendGateTest::cleanup() {
    m_fixture.reset();
}

void SendGateTest::connectLink() {
    m_fixture->click(1005);
    QVERIFY(m_window->client().connected());
    QVERIFY(m_boxes->seen().isEmpty());
}

void SendGateTest::spacingLetsOneOfTwoQuickSendsThrough_data() {
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<int>("frames");
    // The two rows hold as long as kSpacingMs is above 100 and at most 200: the first gap then
    // falls inside the spacing and the second does not.
    QTest::newRow("100 ms apart") << 100 << 1;
    QTest::newRow("200 ms apart") << 200 << 2;
}

void SendGateTest::spacingLetsOneOfTwoQuickSendsThrough() {
    QFETCH(int, gapMs);
    QFETCH(int, frames);
    connectLink();
    QElapsedTimer clock;
    // Started before the first send, so it reads at least the time since that send; a reading
    // below kSpacingMs means the spacing cannot have run out yet.
    clock.start();
    QVERIFY(SendThroughEngine(*m_window, Query()));
    QTest::qWait(gapMs);
    if (gapMs < SendGate::kSpacingMs && clock.elapsed() >= SendGate::kSpacingMs)
        QSKIP("the machine was too slow to send within the spacing");
    // Past the spacing, the gate's timer may still wait for a loaded machine to run it.
    if (gapMs >= SendGate::kSpacingMs)
        QTRY_VERIFY_WITH_TIMEOUT(!GateState::Of(*m_window).spacing(), 10000);
    QCOMPARE(SendThroughEngine(*m_window, Query()), frames == 2);
    QTRY_COMPARE_WITH_TIMEOUT(m_gateway->received().size(), frames, 10000);
    QTest::qWait(100); // and no further one
    QCOMPARE(m_gateway->received().size(), frames);
    // A send dropped for the spacing is dropped silently, unlike one refused for a missing link.
    QVERIFY(m_boxes->seen().isEmpty());
}

void SendGateTest::busyDropsSends_data() {
    QTest::addColumn<QString>("message");
    QTest::newRow("with a message") << QStringLiteral("正在恢复出厂,请稍等！");
    QTest::newRow("without a message") << QString();
}

void SendGateTest::busyDropsSends() {
    QFETCH(QString, message);
    connectLink();
    // The gate belongs to the engine's side, so its state is changed inside Run. Both changes
    // share one call, leaving no moment where the gate is busy with the wrong message.
    EngineOf(*m_window).Run([&] {
        SessionOf(*m_window).MarkBusy();
        SessionOf(*m_window).sendGate().SetBusyMessage(message);
    });
    QVERIFY(!SendThroughEngine(*m_window, Query()));
    QVERIFY(!SendThroughEngine(*m_window, Query()));
    // Two refused sends give the message twice, as it is not held back after the first; an empty
    // message gives no box.
    const QStringList expected = message.isEmpty() ? QStringList{} : QStringList{message, message};
    QCOMPARE(m_boxes->texts(), expected);
    for (const auto& seen : m_boxes->seen()) {
        QCOMPARE(seen.title, QStringLiteral("提示消息"));
        QCOMPARE(seen.icon, QMessageBox::Warning);
    }
    QTest::qWait(50);
    QVERIFY(m_gateway->received().isEmpty());
    QCOMPARE(text(1015), QStringLiteral("0"));

    // The decoder saw the procedure end.
    EngineOf(*m_window).Run([&] { SessionOf(*m_window).sendGate().SetBusy(false); });
    // The same command passes as soon as the gate is free. The refused sends must not have started
    // the spacing, or this one could be dropped as well.
    QVERIFY(SendThroughEngine(*m_window, Query()));
    QVERIFY(m_gateway->WaitForDatagrams(1));
}

void SendGateTest::linkChecksRefuseTheSend_data() {
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("remotePort");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("no link") << false << QStringLiteral("3100") << QStringList{QStringLiteral("请先连接！")};
    QTest::newRow("empty port box") << true << QString() << QStringList{QStringLiteral("填入端口号！")};
    // Both checks run even if the first fails, so two messages appear, the link's before the
    // port's.
    QTest::newRow("both") << false << QString()
                          << QStringList{QStringLiteral("请先连接！"), QStringLiteral("填入端口号！")};
}

void SendGateTest::linkChecksRefuseTheSend() {
    QFETCH(bool, connected);
    QFETCH(QString, remotePort);
    QFETCH(QStringList, messages);
    if (connected)
        connectLink();
    // Set after connecting, because the link is opened with the gateway's port that init filled
    // in.
    setText(1010, remotePort);
    QVERIFY(!SendThroughEngine(*m_window, Query()));
    QCOMPARE(m_boxes->texts(), messages);
    QTRY_COMPARE(text(1014), QStringLiteral("无")); // the destination is reloaded all the same
    QCOMPARE(text(1015), QStringLiteral("0"));
    QVERIFY(!GateState::Of(*m_window).spacing());
}

void SendGateTest::postSendOptionsRunInOrder() {
    connectLink();
    varno::OutgoingCommand command = Query(3, true);
    command.post.busyMessage = "正在复位,请稍等！";
    command.post.markBusy = true;
    QVERIFY(SendThroughEngine(*m_window, command));
    // Read right after the send, while the response timer is still running. Marking busy does not
    // stop the command that asks for it, since it takes effect once that command is out.
    const GateState gate = GateState::Of(*m_window);
    QCOMPARE(gate.pendingKind(), 3);
    QVERIFY(gate.responseTimerActive());
    QVERIFY(gate.busy());
    QCOMPARE(gate.busyMessage(), QStringLiteral("正在复位,请稍等！"));
    QVERIFY(m_gateway->WaitForDatagrams(1));
}

// Not before the 2 s: a marker started first and due shortly before them comes first.
void SendGateTest::responseTimerExpiryShowsTimeout() {
    connectLink();
    TimeoutOrder order(EngineOf(*m_window), SessionOf(*m_window).sendGate());
    // With a response time of 2000 ms the marker is due at 1700 ms. It starts before the send, so
    // a response timer that keeps its full time comes second, and comparing the order avoids
    // measuring time on a loaded machine.
    order.StartMarker(SendGate::kResponseMs - 300);
    QVERIFY(SendThroughEngine(*m_window, Query(5, true)));
    QTRY_COMPARE(text(1014), QStringLiteral("无")); // shown from the engine's thread
    QTRY_COMPARE_WITH_TIMEOUT(order.events().size(), 2, 20000);
    QCOMPARE(order.events(),
             (QStringList{QStringLiteral("marker, awaiting 5"), QStringLiteral("timed out")}));
    QTRY_COMPARE(text(1014), QStringLiteral("超时"));
    // The marker still saw kind 5; the timeout clears it to 0, so the gate no longer awaits an
    // answer.
    QCOMPARE(GateState::Of(*m_window).pendingKind(), 0);
    QVERIFY(!GateState::Of(*m_window).responseTimerActive());
}

void SendGateTest::failedUdpSendSkipsThePostSendOptions() {
    connectLink();
    setText(1010, QStringLiteral("0")); // the system refuses to send to port 0 (连接 refuses it too)
    varno::OutgoingCommand command = Query(7, true);
    command.post.markBusy = true;
    QVERIFY(!SendThroughEngine(*m_window, command));
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("发送失败！")});
    QTRY_COMPARE(text(1015), QStringLiteral("10")); // echoed and counted all the same
    // Had the options run, the gate would stay busy and await an answer to a command that never
    // left.
    QCOMPARE(GateState::Of(*m_window).pendingKind(), 0);
    QVERIFY(!GateState::Of(*m_window).busy());
    QVERIFY(!GateState::Of(*m_window).responseTimerActive());
}

QTEST_MAIN(SendGateTest)
#include "tst_sendgate.moc"
