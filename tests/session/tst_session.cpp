// The console engine with a fake link and no window: the send pipeline's order and
// refusals, and what the receive path does with a unit.
#include "protocol/PacketRecords.h"
#include "protocol/UplinkFrames.h"
#include "session/ConsoleSession.h"
#include "session/link/Link.h"
#include "session/send/SendGate.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

// What happened, in order, as "kind: detail".
using Events = std::vector<QString>;

// Trimmed, so that expectations can be written as plain byte pairs without blanks at the ends.
QString Hex(const varno::Bytes& bytes) {
    return QString::fromLatin1(varno::BytesToHexText(bytes)).trimmed();
}

// A link that records what it is asked to do; its framing is a visible marker.
class FakeLink : public varno::Link {
public:
    // Both links of a test write to the same list through this reference, which keeps one order
    // across links and session. The list must outlive the link.
    FakeLink(varno::LinkMode mode, Events& events) : m_mode(mode), m_events(events) {}

    // The attempt is recorded even when it fails, and a failed attempt leaves the link closed.
    bool Open(const QString& where) override {
        m_open = openable;
        m_events.push_back(QStringLiteral("open: ") + where);
        return m_open;
    }
    void Close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    // Follows the openable switch, not the last call: it reports an error as soon as a test turns
    // opening off.
    QString lastError() const override { return openable ? QString() : QStringLiteral("无此设备"); }
    varno::LinkMode mode() const override { return m_mode; }
    // In UDP mode 01 02 becomes 4E 54 55 01 02; in serial mode it stays 01 02. The prefix in a
    // recorded transmit thus tells which link framed it and that framing took place once.
    varno::Bytes Framed(varno::ByteView frame) const override {
        // Sized once and filled in place, as UdpLink does (GCC 12 warns of growing it).
        const varno::Bytes prefix =
            m_mode == varno::LinkMode::Udp ? varno::Bytes{0x4E, 0x54, 0x55} : varno::Bytes{};
        varno::Bytes out(prefix.size() + frame.size());
        // The inner copy returns the position just behind the prefix, where the frame then starts.
        std::copy(frame.begin(), frame.end(), std::copy(prefix.begin(), prefix.end(), out.begin()));
        return out;
    }
    // Records before it answers and doesn't look at whether the link is open. A list without a
    // "transmit" entry therefore means that the session never called it, not that the link
    // refused.
    bool Transmit(const varno::Bytes& bytes) override {
        m_events.push_back(QStringLiteral("transmit: ") + Hex(bytes));
        return accepts;
    }
    // Kept apart from the events, so the expected lists need no entry for it.
    void SetPeer(const QString& address, const QString& port) override { peer = address + u':' + port; }

    // Hands the session a unit as if it had arrived from outside. Tests look at the results
    // straight after the call, so they rely on the session handling the signal within it.
    void Deliver(const varno::Bytes& unit) {
        emit received(
            QByteArray(reinterpret_cast<const char*>(unit.data()), static_cast<qsizetype>(unit.size())));
    }
    using varno::Link::unparsed;

    // Switches a test flips to make opening or transmitting fail; both start out permissive.
    bool openable = true;
    bool accepts = true;
    QString peer;

private:
    varno::LinkMode m_mode;
    Events& m_events;
    bool m_open = false;
};

// A command with every post-send effect.
varno::OutgoingCommand BusyCommand() {
    varno::OutgoingCommand command;
    command.label = "\r\n发送指令：测试 ";
    // The two zeros are room for the length. With one payload byte it becomes 03 00, covering 10
    // 20 and the payload, as the frame 59 03 00 10 20 7F 4D 47 in the pipeline test shows.
    command.header = varno::WithPayloadLength({0, 0, 0x10, 0x20}, 1);
    command.payload = {0x7F};
    command.post.busyMessage = "正在执行";
    command.post.pendingKind = 3;
    command.post.responseTimer = true;
    command.post.markBusy = true;
    return command;
}

// ED 05 78 56 34 12 60 'B' 'Y' and zeros: the gateway is busy (clears busy and its message).
varno::Bytes BusyAnswer() {
    // The whole unit counts as received, zeros included: 32 bytes for one, 3200 for the flood of a
    // hundred.
    varno::Bytes frame(32, 0);
    const std::uint8_t head[] = {0xED, 0x05, 0x78, 0x56, 0x34, 0x12, 0x60, 'B', 'Y'};
    std::copy(std::begin(head), std::end(head), frame.begin());
    return frame;
}

} // namespace

// Qt Test runs each private slot as a test, with init before it and cleanup after it, so each
// starts with a new session, two closed fake links and an empty event list. Record and ConnectUdp
// are kept out of the slots because they are helpers. Tests drive the session or a link and then
// compare the list, in which echoes, prompts, link calls and the busy signal stand in the order
// they happened.
class SessionTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pipelineRunsInItsOrder();
    // Supplies the rows for the slot of the same name without _data; init and cleanup run around
    // every row.
    void refusalsStopBeforeTheBuild_data();
    void refusalsStopBeforeTheBuild();
    void cancelledBuildSendsNothing();
    void refusedDatagramSkipsPostSendAndCountsFailure();
    void terminalNoteFollowsTheEchoAndIsRecorded();
    void linkFramingAndOwnFraming();
    void commandBarSkipsTheGate();
    void serialOpeningSendsTheTimeQuery();
    void closedSerialPortTakesNothingAndShowsNothing();
    void receivedUnitIsDecodedThenShownAndApplied();
    void udpIgnoresDatagramsWhileDisconnectedAndTooLongOnes();
    void serialUnparsedBytesBecomeALine();
    void rosterFollowsTheFramesTaken();
    void aFloodIsCountedWithTwoReportsATurn();
    void theResultIndicatorIsToldOncePerChange();

private:
    void Record();
    void ConnectUdp();

    Events m_events;
    // The links belong to the session, so these pointers are valid only between init and cleanup.
    FakeLink* m_udp = nullptr;
    FakeLink* m_serial = nullptr;
    ConsoleSession* m_session = nullptr;
};

void SessionTest::init() {
    m_events.clear();
    m_udp = new FakeLink(varno::LinkMode::Udp, m_events);
    m_serial = new FakeLink(varno::LinkMode::Serial, m_events);
    m_session = new ConsoleSession(nullptr, m_udp, m_serial);
    // As children of the session both links are deleted with it, and cleanup needs just one
    // delete.
    m_udp->setParent(m_session);
    m_serial->setParent(m_session);
    Record();
}

void SessionTest::cleanup() {
    delete m_session;
}

void SessionTest::Record() {
    // The session is also the context object, so the connection ends with it. Text is trimmed
    // because lines bring their own leading break. The number is the line's kind; in the tests
    // below 0 is an echo, 1 a decoded unit, 2 its raw bytes, 3 unparsed serial bytes and 5 a
    // packet's note.
    connect(m_session, &ConsoleSession::line, m_session, [this](const QString& text, varno::LineKind kind) {
        m_events.push_back(QStringLiteral("line %1: %2").arg(static_cast<int>(kind)).arg(text.trimmed()));
    });
    connect(m_session, &ConsoleSession::prompt, m_session,
            [this](const QString& text) { m_events.push_back(QStringLiteral("prompt: ") + text); });
    connect(m_session, &ConsoleSession::busyStarted, m_session,
            [this] { m_events.push_back(QStringLiteral("busy")); });
}

void SessionTest::ConnectUdp() {
    m_session->SetDestination(QStringLiteral("127.0.0.1"), QStringLiteral("3100"));
    QString error;
    // A failing QVERIFY leaves only this helper, not the test that called it; the test runs on,
    // but is already marked as failed.
    QVERIFY(m_session->ConnectUdp(QStringLiteral("3101"), &error));
    // Drops what connecting itself recorded, so a test's list starts with its own first action.
    m_events.clear();
}

void SessionTest::pipelineRunsInItsOrder() {
    ConnectUdp();
    QSignalSpy sent(m_session, &ConsoleSession::sentCountChanged);
    QVERIFY(m_session->SendCommand(BusyCommand()));

    const QString frame = QStringLiteral("4E 54 55 59 03 00 10 20 7F 4D 47");
    // The echo comes before the transmit and shows the bytes as they go out, link prefix included;
    // busy starts only once the link has taken them.
    const Events expected{
        QStringLiteral("line 0: 发送指令：测试   ") + frame,
        QStringLiteral("transmit: ") + frame,
        QStringLiteral("busy"),
    };
    QCOMPARE(m_events, expected);
    QCOMPARE(sent.size(), 1);
    // Three prefix bytes and the eight of the frame: the count is of what went over the link, not
    // of the command alone.
    QCOMPARE(sent[0][0].toLongLong(), 11);
    QCOMPARE(m_udp->peer, QStringLiteral("127.0.0.1:3100"));

    // An accepted send leaves all the command's post-send effects on the gate; the refusal tests
    // check the same values for their absence.
    SendGate& gate = m_session->sendGate();
    QCOMPARE(gate.pendingKind(), 3);
    QCOMPARE(gate.busyMessage(), QStringLiteral("正在执行"));
    QVERIFY(gate.responseTimerActive());
    QVERIFY(gate.busy());
}

void SessionTest::refusalsStopBeforeTheBuild_data() {
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("gateState"); // "open", "spacing", "busy"
    QTest::addColumn<QStringList>("prompts");

    QTest::newRow("no link") << false << "3100"
                             << "open" << QStringList{"请先连接！"};
    QTest::newRow("no port") << true << ""
                             << "open" << QStringList{"填入端口号！"};
    // Both prompts, in this order: the missing link does not keep the port from being checked.
    QTest::newRow("neither") << false << ""
                             << "open" << QStringList{"请先连接！", "填入端口号！"};
    // The only refusal without a prompt, so its expected event list is empty.
    QTest::newRow("spacing is silent") << true << "3100"
                                       << "spacing" << QStringList{};
    // The prompt is the gate's own busy message, set by the test below, not a fixed text.
    QTest::newRow("busy says why") << true << "3100"
                                   << "busy" << QStringList{"网关忙"};
}

void SessionTest::refusalsStopBeforeTheBuild() {
    QFETCH(bool, connected);
    QFETCH(QString, port);
    QFETCH(QString, gateState);
    QFETCH(QStringList, prompts);

    if (connected)
        ConnectUdp();
    // Has to follow ConnectUdp, which sets port 3100 itself; the other way round the row with an
    // empty port would test nothing.
    m_session->SetDestination(QStringLiteral("127.0.0.1"), port);
    // Passing the gate once is what starts the spacing, so the send below comes too soon.
    if (gateState == QLatin1String("spacing"))
        QVERIFY(m_session->sendGate().TryPass() == SendGate::Verdict::Allowed);
    if (gateState == QLatin1String("busy")) {
        m_session->sendGate().SetBusy(true);
        m_session->sendGate().SetBusyMessage(QStringLiteral("网关忙"));
    }
    m_events.clear();

    // Set from inside the builder. It must stay false, since a refusal has to come before the
    // builder runs and any work or question in it takes place.
    bool built = false;
    const bool sent = m_session->Send({[&] {
        built = true;
        return std::optional<Outgoing>(Outgoing::Command(BusyCommand()));
    }});
    QVERIFY(!sent);
    QVERIFY(!built);
    Events expected;
    for (const QString& text : prompts)
        expected.push_back(QStringLiteral("prompt: ") + text);
    QCOMPARE(m_events, expected);
}

void SessionTest::cancelledBuildSendsNothing() {
    ConnectUdp();
    QSignalSpy sent(m_session, &ConsoleSession::sentCountChanged);
    // Here the gate and the link allow the send and the builder does run, but returns nothing.
    // That is a quiet cancel: no echo, no prompt and no change of the sent count.
    QVERIFY(!m_session->Send({[] { return std::optional<Outgoing>(); }}));
    QVERIFY(m_events.empty());
    QCOMPARE(sent.size(), 0);
}

// A gateway command whose datagram is refused changes nothing after it; a terminal
// command awaits its answer from its echo on and counts the failure of its kind.
void SessionTest::refusedDatagramSkipsPostSendAndCountsFailure() {
    ConnectUdp();
    // Turned off only after connecting, so the send gets as far as the link and is refused there.
    m_udp->accepts = false;
    QVERIFY(!m_session->SendCommand(BusyCommand()));
    QCOMPARE(m_events.back(), QStringLiteral("prompt: 发送失败！"));
    // Still the initial value: for a plain command the pending kind is set only after an accepted
    // transmit.
    QCOMPARE(m_session->sendGate().pendingKind(), 0);
    QVERIFY(!m_session->sendGate().busy());
    QVERIFY(m_session->sendGate().busyMessage().isEmpty());

    // The refused send has used up the gate's turn all the same. Without this wait the next one
    // would be stopped silently by the spacing and never reach the link.
    QTRY_VERIFY_WITH_TIMEOUT(!m_session->sendGate().spacing(), 10000); // the gate lets the next send through
    varno::page::PageSend send;
    send.command = BusyCommand();
    send.countedKind = varno::PacketKind::M;
    QVERIFY(!m_session->Send({[&] { return std::optional<Outgoing>(Outgoing::Page(send)); }}));
    QCOMPARE(m_events.back(), QStringLiteral("prompt: 发送失败！"));
    QCOMPARE(m_session->packetStats().Copy().mFailed, 1);
    QCOMPARE(m_session->packetStats().Copy().mSent, 0);
    // Unlike the plain command above, the page send keeps its pending kind after the refusal,
    // because it is set along with the echo. Busy is still left alone, as it follows an accepted
    // transmit.
    QCOMPARE(m_session->sendGate().pendingKind(), 3);
    QVERIFY(!m_session->sendGate().busy());
}

void SessionTest::terminalNoteFollowsTheEchoAndIsRecorded() {
    ConnectUdp();
    varno::page::PageSend send;
    send.command.label = "\r\n发送指令：P包 ";
    send.command.header = varno::WithPayloadLength({0, 0, 0x30, 0x01}, 0);
    send.command.post.pendingKind = 201;
    send.countedKind = varno::PacketKind::P;
    // The note's text starts with a break, which Record trims. Its line falls between echo and
    // transmit, and the packet gets one record.
    send.note = varno::page::PacketNote{7, "\nP包 ID=7", varno::PacketKind::P};
    QVERIFY(m_session->Send({[&] { return std::optional<Outgoing>(Outgoing::Page(send)); }}));

    QCOMPARE(m_events.size(), std::size_t{3});
    QVERIFY(m_events[0].startsWith(QStringLiteral("line 0: 发送指令：P包")));
    QCOMPARE(m_events[1], QStringLiteral("line 5: P包 ID=7"));
    QVERIFY(m_events[2].startsWith(QStringLiteral("transmit: 4E 54 55 59")));
    QCOMPARE(m_session->packetStats().Copy().pSent, 1);
    QCOMPARE(m_session->packetStats().Copy().selector, varno::PacketKind::P);
    QCOMPARE(m_session->sendGate().pendingKind(), 201);
    QCOMPARE(m_session->packetRecords().Copy().size(), std::size_t{1});
}

// The port went away before the link was dropped: a send fails without an echo or a sent
// count; a write the open port refuses is reported after its echo.
void SessionTest::closedSerialPortTakesNothingAndShowsNothing() {
    m_session->SetDestination(QString(), QStringLiteral("3100"));
    QString error;
    QVERIFY(m_session->OpenSerial(QStringLiteral("/dev/pts/9"), &error));
    // Opening the port sends a query of its own, which starts the spacing; see
    // serialOpeningSendsTheTimeQuery.
    QTRY_VERIFY_WITH_TIMEOUT(!m_session->sendGate().spacing(), 10000); // the gate lets the next send through
    // Closed on the link directly, so the session still believes it is connected. That is why the
    // prompt below reports a failed send instead of asking to connect first.
    m_serial->Close();
    m_events.clear();
    QSignalSpy sent(m_session, &ConsoleSession::sentCountChanged);
    varno::page::PageSend send;
    send.command = BusyCommand();
    send.countedKind = varno::PacketKind::U;
    QVERIFY(!m_session->Send({[&] { return std::optional<Outgoing>(Outgoing::Page(send)); }}));
    QCOMPARE(m_events, Events{QStringLiteral("prompt: 发送失败！")});
    QCOMPARE(sent.size(), 0);
    // Counted as failed although no transmit was tried: the count follows the outcome of the send,
    // not the link call.
    QCOMPARE(m_session->packetStats().Copy().uFailed, 1);
    QCOMPARE(m_session->packetStats().Copy().uSent, 0);
    QVERIFY(!m_session->sendGate().busy());

    // Reopened on the link as well, without the session; now the port is open but refuses the
    // write, which lets the echo and the transmit appear before the prompt.
    QVERIFY(m_serial->Open(QStringLiteral("/dev/pts/9")));
    m_serial->accepts = false;
    QTRY_VERIFY_WITH_TIMEOUT(!m_session->sendGate().spacing(), 10000); // the gate lets the next send through
    m_events.clear();
    QVERIFY(!m_session->SendCommand(BusyCommand()));
    QCOMPARE(m_events.size(), std::size_t{3});
    QVERIFY(m_events[0].startsWith(QStringLiteral("line 0: 发送指令：测试")));
    QVERIFY(m_events[1].startsWith(QStringLiteral("transmit: 59 ")));
    QCOMPARE(m_events[2], QStringLiteral("prompt: 发送失败！"));
    QVERIFY(!m_session->sendGate().busy());
}

void SessionTest::linkFramingAndOwnFraming() {
    ConnectUdp();
    QVERIFY(m_session->SendGatewayPort(QStringLiteral("127.0.0.1"), QStringLiteral("3100")));
    QCOMPARE(m_events.back(), QStringLiteral("transmit: 4E 54 4D 49 07 00 08 7F 00 00 01 1C 0C"));
}

void SessionTest::commandBarSkipsTheGate() {
    ConnectUdp();
    // With this state a gated send would be refused with the message as its prompt, so a transmit
    // shows that Gate::Skip passed it by.
    m_session->sendGate().SetBusy(true);
    m_session->sendGate().SetBusyMessage(QStringLiteral("网关忙"));
    Outgoing row;
    row.label = "\r\n发送指令：行";
    // Ready bytes get the link's prefix and nothing else: no 59 in front and no length, as a
    // command would have.
    row.bytes = {0x01, 0x02};
    QVERIFY(m_session->Send({[&] { return std::optional<Outgoing>(row); }, SendRequest::Gate::Skip}));
    QCOMPARE(m_events.back(), QStringLiteral("transmit: 4E 54 55 01 02"));
}

void SessionTest::serialOpeningSendsTheTimeQuery() {
    m_session->SetDestination(QString(), QStringLiteral("3100"));
    QSignalSpy opened(m_session, &ConsoleSession::serialOpened);
    QString error;
    QVERIFY(m_session->OpenSerial(QStringLiteral("/dev/pts/9"), &error));
    QCOMPARE(opened.size(), 1);
    QCOMPARE(m_session->linkMode(), varno::LinkMode::Serial);
    QCOMPARE(m_events.front(), QStringLiteral("open: /dev/pts/9"));
    QVERIFY(m_events.back().startsWith(QStringLiteral("transmit: 59 "))); // no prefix on the line
    // The query sent on opening does not mark the gateway busy, so commands are not held back by
    // it.
    QVERIFY(!m_session->sendGate().busy());

    QVERIFY(m_session->CloseSerial(&error));
    // Closing does not fall back to UDP; the mode remembers that serial was the last choice.
    QCOMPARE(m_session->linkMode(), varno::LinkMode::SerialClosed);
    QVERIFY(!m_session->connected());

    m_serial->openable = false;
    QVERIFY(!m_session->OpenSerial(QStringLiteral("/dev/pts/9"), &error));
    // The caller's error text is the link's own, passed on unchanged.
    QCOMPARE(error, QStringLiteral("无此设备"));
    QVERIFY(!m_session->connected());
}

void SessionTest::receivedUnitIsDecodedThenShownAndApplied() {
    ConnectUdp();
    m_session->sendGate().SetBusy(true);
    m_session->sendGate().SetBusyMessage(QStringLiteral("网关忙"));
    QSignalSpy received(m_session, &ConsoleSession::receivedCountChanged);

    m_udp->Deliver(BusyAnswer());

    QCOMPARE(m_events.size(), std::size_t{2});
    QVERIFY(m_events[0].startsWith(QStringLiteral("line 1: ")));
    QVERIFY(m_events[0].size() > 8);
    QVERIFY(m_events[1].startsWith(QStringLiteral("line 2: ED 05 78 56 34 12 60 42 59")));
    QCOMPARE(received.size(), 1);
    QCOMPARE(received[0][0].toLongLong(), 32);
    // Applying the unit undoes what the test set above: a busy answer frees the gate and empties
    // its message.
    QVERIFY(!m_session->sendGate().busy());
    QVERIFY(m_session->sendGate().busyMessage().isEmpty());
}

void SessionTest::udpIgnoresDatagramsWhileDisconnectedAndTooLongOnes() {
    m_udp->Deliver(BusyAnswer());
    QVERIFY(m_events.empty());

    ConnectUdp();
    QSignalSpy oversize(m_session, &ConsoleSession::oversizeDatagram);
    // Exactly the capacity already counts as too long. Such a datagram is told only through its
    // own signal and leaves no line, neither decoded nor raw.
    m_udp->Deliver(varno::Bytes(ConsoleSession::kDatagramCapacity, 0xED));
    QCOMPARE(oversize.size(), 1);
    QVERIFY(m_events.empty());
}

void SessionTest::serialUnparsedBytesBecomeALine() {
    // Emitted without opening the port first: the text becomes a line whatever the link's state.
    // It arrives already worded and is passed on, not decoded.
    emit m_serial->unparsed(QStringLiteral("\r\n未解析 01 长度01 "));
    QCOMPARE(m_events, Events{QStringLiteral("line 3: 未解析 01 长度01")});
}

// The overview's roster is the session's: a view that was never made still finds every
// terminal heard while the link was up.
void SessionTest::rosterFollowsTheFramesTaken() {
    varno::Bytes heartbeat = varno::test::Frame(0x06, {{17, {0x01}}});
    // The terminal's number, which the roster shows as id 5.
    heartbeat[10] = 5;
    // Comes before the link is up and must leave no trace; otherwise the count below would be 3
    // instead of 2.
    m_udp->Deliver(heartbeat);
    QVERIFY(m_session->terminalRoster().Copy().rows().empty());

    ConnectUdp();
    m_udp->Deliver(heartbeat);
    m_udp->Deliver(heartbeat);
    const varno::overview::TerminalRoster roster = m_session->terminalRoster().Copy();
    const auto& rows = roster.rows();
    QCOMPARE(rows.size(), std::size_t{1});
    QCOMPARE(rows.front().id, 5);
    QCOMPARE(rows.front().heartbeats, 2);
}

// The received count changes with every datagram; its views hear of it at the first datagram
// of a turn of the event loop and once more at its end, with the total.
void SessionTest::aFloodIsCountedWithTwoReportsATurn() {
    ConnectUdp();
    QSignalSpy received(m_session, &ConsoleSession::receivedCountChanged);
    for (int i = 0; i < 100; ++i)
        m_udp->Deliver(BusyAnswer());
    // Read before the event loop has run again: the other 99 units are counted but not reported
    // yet, so the one report holds the first unit's 32 bytes.
    QCOMPARE(received.size(), 1);
    QCOMPARE(received[0][0].toLongLong(), 32);
    QTRY_COMPARE(received.size(), 2);
    QCOMPARE(received[1][0].toLongLong(), 3200);
    // Gives a surplus third report time to show up; QTRY_COMPARE returns as soon as there are two.
    QTest::qWait(20);
    QCOMPARE(received.size(), 2);
}

// A run of bad frames (a probe, a noisy line) tells the indicator once, not once a frame; a
// cleared count makes the next bad frame tell it again.
void SessionTest::theResultIndicatorIsToldOncePerChange() {
    ConnectUdp();
    QSignalSpy indicator(m_session, &ConsoleSession::resultIndicatorChanged);
    // Right length but not the ED lead; the other has the lead but only two bytes. The two faults
    // give different texts, which makes a change visible.
    const varno::Bytes badLead(varno::kUplinkFrameSize, 0x11);
    const varno::Bytes shortFrame{0xED, 0x01};
    for (const varno::Bytes& unit : {badLead, badLead, badLead, shortFrame, shortFrame, badLead})
        m_udp->Deliver(unit);
    // Six units, three changes: the first bad lead, the first short frame, and the bad lead that
    // follows it. Repeats of the text already shown add nothing.
    QCOMPARE(indicator.size(), 3);
    QCOMPARE(indicator[0][0].toString(), QStringLiteral("数据出错!"));
    QCOMPARE(indicator[1][0].toString(), QStringLiteral("错误信息"));
    QCOMPARE(indicator[2][0].toString(), QStringLiteral("数据出错!"));

    m_session->ClearCounters();
    m_udp->Deliver(badLead);
    // Clearing tells "--" and the next bad lead tells its text again, although it is the same as
    // before the clearing: 3 + 1 + 1.
    QCOMPARE(indicator.size(), 5);
    QCOMPARE(indicator[3][0].toString(), QStringLiteral("--"));
    QCOMPARE(indicator[4][0].toString(), QStringLiteral("数据出错!"));
}

// Runs the tests under a QCoreApplication without a GUI, which still provides the event loop that
// the QTRY checks and qWait turn.
QTEST_GUILESS_MAIN(SessionTest)
#include "tst_session.moc"
