// The capture toggle of the real window against the simulator over UDP and a pseudo-terminal:
// the file it writes, read back with tshark and the dissector, holds every frame the console
// sent and received, in order, with the console's own decoded texts.
#include "app/MainWindow.h"
#include "support/EngineInnards.h"
#include "session/ConsoleSession.h"
#include "support/ConsoleWithSimulator.h"
#include "support/PcapngPackets.h"
#include "support/RequireTool.h"
#include "support/Tshark.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

namespace {

constexpr const char* kGatewayPage = "CDialog1";

// One frame as the console handled it: sent (echoed) or received (with its decoded texts).
struct Seen {
    bool sent = false;
    QByteArray bytes;
    QStringList texts;
};

// Watches the session while the capture runs.
class Traffic : public QObject {
public:
    explicit Traffic(ConsoleSession& session) {
        // The session reports frames as built; the UDP link sends command frames behind its
        // prefix (the set-gateway-port frame carries its own).
        connect(&session, &ConsoleSession::frameSent, this, [this, &session](const varno::Bytes& frame) {
            const QByteArray built(reinterpret_cast<const char*>(frame.data()),
                                   static_cast<qsizetype>(frame.size()));
            const bool udp = session.linkMode() == varno::LinkMode::Udp && built.startsWith('\x59');
            m_seen.push_back({true, udp ? QByteArray("\x4E\x54\x55", 3) + built : built, {}});
        });
        // A received unit shows its decoded text first, then its hex line.
        connect(&session, &ConsoleSession::line, this, [this](const QString& text, varno::LineKind kind) {
            if (kind == varno::LineKind::Decoded) {
                m_texts << (text.startsWith(QStringLiteral("\r\n")) ? text.mid(2) : text);
            } else if (kind == varno::LineKind::ReceivedHex) {
                m_seen.push_back({false, QByteArray::fromHex(text.toLatin1()), m_texts});
                m_texts.clear();
            }
        });
    }
    const std::vector<Seen>& seen() const { return m_seen; }

private:
    std::vector<Seen> m_seen;
    QStringList m_texts;
};

QAction* CaptureToggle(MainWindow& window) {
    return window.findChild<QAction*>(QStringLiteral("captureToggle"));
}

QString StatusLine(MainWindow& window) {
    return window.findChild<QLabel*>(QStringLiteral("statusLine"))->text();
}

QString Dissector() {
    return QStringLiteral(VARNO_DISSECTOR);
}

} // namespace

Q_DECLARE_METATYPE(ConsoleWithSimulator::Link)

class EndToEndCaptureTest : public QObject {
    Q_OBJECT
private slots:
    void captureHoldsEveryFrameOfTheLink_data();
    void captureHoldsEveryFrameOfTheLink();
    void closingTheWindowEndsTheCapture();
    void unwritableCaptureIsPromptedAndNotChecked();
};

void EndToEndCaptureTest::captureHoldsEveryFrameOfTheLink_data() {
    QTest::addColumn<ConsoleWithSimulator::Link>("link");
    QTest::newRow("udp") << ConsoleWithSimulator::Link::Udp;
    QTest::newRow("serial") << ConsoleWithSimulator::Link::Serial;
}

void EndToEndCaptureTest::captureHoldsEveryFrameOfTheLink() {
    REQUIRE_TOOL(!tshark::Program().isEmpty(), "tshark");
    QFETCH(ConsoleWithSimulator::Link, link);
    const bool udp = link == ConsoleWithSimulator::Link::Udp;
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(link, {"--quiet"}), qPrintable(bench.failure()));
    QVERIFY(bench.WaitUntilSendable()); // the opening exchange is over once connected

    MainWindow& window = bench.window();
    QAction* toggle = CaptureToggle(window);
    QVERIFY(toggle && toggle->isCheckable() && toggle->text() == QStringLiteral("抓包"));
    auto traffic = std::make_unique<Traffic>(SessionOf(window));
    toggle->trigger();
    QVERIFY(toggle->isChecked());
    QVERIFY(bench.OnEngine([&] { return SessionOf(window).capturing(); }));
    const QString path = bench.OnEngine([&] { return SessionOf(window).capturePath(); });
    const QString shown = QDir::current().relativeFilePath(path);
    QVERIFY2(
        QRegularExpression(QStringLiteral("^log/capture\\d{8}-\\d{6}\\.pcapng$")).match(shown).hasMatch(),
        qPrintable(shown));
    QCOMPARE(StatusLine(window), QStringLiteral("正在抓包：") + shown);

    if (udp) {
        // Its answer, arriving late, would be taken for the answer to the first query below.
        const qsizetype before = bench.Log().size();
        bench.Click(1098); // 设置网关端口
        QVERIFY(bench.WaitForLog(QStringLiteral("基本应答--OK--"), 10000, before));
    }
    const struct {
        int button;
        const char* decoded;
    } steps[] = {{1006, "无线参数-"}, {1035, "版本号:"}, {1033, "运行信息"}, {1031, "数据应答--OW--"}};
    for (const auto& step : steps) {
        QVERIFY(bench.WaitUntilSendable());
        const qsizetype before = bench.Log().size();
        bench.Click(step.button, kGatewayPage);
        QVERIFY(bench.WaitForLog(QString::fromUtf8(step.decoded), 5000, before));
    }
    QTest::qWait(300); // nothing still on its way
    toggle->trigger();
    QVERIFY(!toggle->isChecked());
    QVERIFY(!bench.OnEngine([&] { return SessionOf(window).capturing(); }));
    const std::vector<Seen> seen = traffic->seen();
    traffic.reset();
    QCOMPARE(StatusLine(window), QStringLiteral("抓包结束：%1 帧，%2").arg(seen.size()).arg(shown));

    const QList<QByteArray> packets = PcapngPackets(path);
    QCOMPARE(packets.size(), static_cast<qsizetype>(seen.size()));
    const tshark::Dissection dissection =
        tshark::Dissect(Dissector(), path,
                        {"varno.direction", "varno.text", "varno.command", "varno.checksum.status", "ip.src",
                         "udp.srcport", "ip.dst", "udp.dstport", "_ws.lua.error"});
    QVERIFY2(dissection.ok && dissection.errors.isEmpty(), qPrintable(dissection.errors));
    QCOMPARE(dissection.packets.size(), static_cast<qsizetype>(seen.size()));
    const QString consolePort = qobject_cast<QLineEdit*>(bench.Control(1008))->text();
    const QString simulatorPort = qobject_cast<QLineEdit*>(bench.Control(1010))->text();
    const QString loopback = QStringLiteral("127.0.0.1");
    int sent = 0;
    int received = 0;
    for (qsizetype i = 0; i < packets.size(); ++i) {
        const Seen& frame = seen[static_cast<std::size_t>(i)];
        const tshark::PacketFields& got = dissection.packets[i];
        const QString where =
            QStringLiteral("record %1: %2").arg(i + 1).arg(QString::fromLatin1(frame.bytes.toHex(' ')));
        // The record ends with exactly the bytes on the wire (after the IPv4/UDP or PDU header).
        QVERIFY2(packets[i].endsWith(frame.bytes), qPrintable(where));
        QVERIFY2(got.value("_ws.lua.error").isEmpty(), qPrintable(where));
        const QString direction = frame.sent ? QStringLiteral("down") : QStringLiteral("up");
        QVERIFY2(!got.value("varno.direction").isEmpty(), qPrintable(where));
        for (const QString& d : got.value("varno.direction"))
            QVERIFY2(d == direction, qPrintable(where));
        QVERIFY2(
            got.value("varno.text") == frame.texts,
            qPrintable(where + u'\n' + got.value("varno.text").join(u'|') + u'\n' + frame.texts.join(u'|')));
        if (frame.sent) {
            ++sent;
            QVERIFY2(!got.value("varno.command").value(0).isEmpty(), qPrintable(where));
        } else {
            ++received;
        }
        if (!udp) {
            QVERIFY(got.value("ip.src").isEmpty());
            continue;
        }
        // The real ends: the console's bound port and the simulator's, both on 127.0.0.1.
        QCOMPARE(got.value("ip.src").value(0), loopback);
        QCOMPARE(got.value("ip.dst").value(0), loopback);
        QCOMPARE(got.value("udp.srcport").value(0), frame.sent ? consolePort : simulatorPort);
        QCOMPARE(got.value("udp.dstport").value(0), frame.sent ? simulatorPort : consolePort);
    }
    QCOMPARE(sent, udp ? 5 : 4);
    QVERIFY(received >= 4);
}

void EndToEndCaptureTest::closingTheWindowEndsTheCapture() {
    const WindowFixture fixture;
    MainWindow& window = fixture.window();
    const int width = window.width();
    QAction* toggle = CaptureToggle(window);
    toggle->trigger();
    QVERIFY(EngineOf(window).Get([&] { return SessionOf(window).capturing(); }));
    // The note with its long path leaves the window as wide as it was.
    QVERIFY(StatusLine(window).startsWith(QStringLiteral("正在抓包：log/capture")));
    QTest::qWait(100);
    QCOMPARE(window.width(), width);
    window.close();
    QVERIFY(!EngineOf(window).Get([&] { return SessionOf(window).capturing(); }));
    QVERIFY(!toggle->isChecked());
    QVERIFY(QFile::exists(EngineOf(window).Get([&] { return SessionOf(window).capturePath(); })));
    QVERIFY(PcapngPackets(EngineOf(window).Get([&] { return SessionOf(window).capturePath(); })).isEmpty());
}

// The log folder cannot be made (a file stands in its place): the reason in a box, no capture.
void EndToEndCaptureTest::unwritableCaptureIsPromptedAndNotChecked() {
    WindowFixture fixture(QMessageBox::Ok, WindowStart::Later);
    QFile blocker(QStringLiteral("log"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    fixture.StartWindow();
    MainWindow& window = fixture.window();
    MessageBoxCatcher& boxes = fixture.boxes();
    QAction* toggle = CaptureToggle(window);
    toggle->trigger();
    QTRY_COMPARE(boxes.seen().size(), 1);
    const MessageBoxCatcher::Seen box = boxes.seen().front();
    QCOMPARE(box.title, QStringLiteral("提示消息"));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QVERIFY2(box.text.startsWith(QStringLiteral("无法抓包：\nlog/capture")), qPrintable(box.text));
    QVERIFY2(box.text.split(u'\n').size() == 3 && !box.text.split(u'\n').last().isEmpty(),
             qPrintable(box.text));
    QVERIFY(!toggle->isChecked());
    QVERIFY(!EngineOf(window).Get([&] { return SessionOf(window).capturing(); }));
    QVERIFY(StatusLine(window).isEmpty());
}

QTEST_MAIN(EndToEndCaptureTest)
#include "tst_e2e_capture.moc"
