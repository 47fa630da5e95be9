// 自动应答: rules on the decoded text and on a frame's bytes answer a gateway peer on 127.0.0.1;
// the flood guard stops a rule under a 1 000 frames/s stream; rules are off after a restart.
#include "app/MainWindow.h"
#include "pages/commandbar/AutoReplyTable.h"
#include "pages/commandbar/CommandBarPage.h"
#include "support/UdpConnect.h"
#include "support/WindowFixture.h"
#include "widgets/DisplayLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

const QByteArray kPrefix("NTU");

// A terminal's 申请 report as the gateway passes it on: kind 1 (open uplink U), the resource
// asked for, the terminal's number in byte 10.
QByteArray RequestReport(int terminal, int resource) {
    QByteArray frame(32, '\0');
    frame[0] = char(0xED);
    frame[2] = char(0x39);
    frame[6] = char(0x0A);
    frame[10] = char(terminal);
    frame[13] = char(resource << 4);
    frame[14] = char(1 << 4);
    return frame;
}

// Frames to 127.0.0.1:port at a steady pace from a thread of their own.
class PacedStream {
public:
    PacedStream(quint16 port, QByteArray frame, int perSecond, int count)
        : m_thread([=, this] {
              const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
              sockaddr_in to{};
              to.sin_family = AF_INET;
              to.sin_port = htons(port);
              to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
              auto next = std::chrono::steady_clock::now();
              for (int i = 0; i < count && !m_stop; ++i) {
                  std::this_thread::sleep_until(next);
                  ::sendto(fd, frame.constData(), frame.size(), 0, reinterpret_cast<sockaddr*>(&to),
                           sizeof to);
                  next += std::chrono::microseconds(1000000 / perSecond);
              }
              ::close(fd);
              m_done = true;
          }) {}
    ~PacedStream() {
        m_stop = true;
        m_thread.join();
    }
    bool done() const { return m_done; }

private:
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_done = false;
    std::thread m_thread;
};

struct Rule {
    const char* match; // as the table's combo box shows it
    QString pattern;
    QString replyRow;
    QString replyHex;
};

} // namespace

class AutoReplyTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rulesAnswerTheirFrames_data();
    void rulesAnswerTheirFrames();
    void aRowReplyIsEchoedWithTheRowsDescription();
    void floodGuardStopsARuleUnderAThousandFramesASecond();
    void rulesAreOffAfterARestart();
    void nothingFiresDuringAReplay();
    void answersWithTheEngineOnItsOwnThread();

private:
    void Start();
    void AddRule(const Rule& rule, bool on = true);
    void Tick(int row, bool on);
    QTableWidget* table() const {
        return m_fixture->window().findChild<QTableWidget*>(QStringLiteral("autoReplyTable"));
    }
    CommandBarPage* page() const { return m_fixture->window().findChild<CommandBarPage*>(); }
    void Report(const QByteArray& frame) { m_fixture->peer().Send(frame, m_localPort); }
    QString log() {
        m_fixture->window().displayLog().Flush();
        return m_fixture->window().displayLog().CompleteText();
    }

    std::unique_ptr<WindowFixture> m_fixture;
    quint16 m_localPort = 0;
};

void AutoReplyTest::init() {
    m_fixture = std::make_unique<WindowFixture>();
    Start();
}

void AutoReplyTest::cleanup() {
    m_fixture.reset();
}

void AutoReplyTest::Start() {
    m_localPort = FreeUdpPort();
    MainWindow& window = m_fixture->window();
    qobject_cast<QTabWidget*>(window.control(window_ids::kPageTabs))->setCurrentIndex(4);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    m_fixture->setText(1009, QStringLiteral("127.0.0.1"));
    m_fixture->setText(1008, QString::number(m_localPort));
    m_fixture->setText(1010, QString::number(m_fixture->peer().port()));
    m_fixture->click(1005);
    QCOMPARE(m_fixture->text(1005), QStringLiteral("已连接"));
}

void AutoReplyTest::AddRule(const Rule& rule, bool on) {
    m_fixture->window().findChild<QPushButton*>(QStringLiteral("addAutoReply"))->click();
    const int row = table()->rowCount() - 1;
    auto* match = qobject_cast<QComboBox*>(table()->cellWidget(row, AutoReplyTable::kMatch));
    match->setCurrentIndex(match->findText(QString::fromUtf8(rule.match)));
    table()->item(row, AutoReplyTable::kPattern)->setText(rule.pattern);
    table()->item(row, AutoReplyTable::kReplyRow)->setText(rule.replyRow);
    table()->item(row, AutoReplyTable::kReplyHex)->setText(rule.replyHex);
    Tick(row, on);
}

void AutoReplyTest::Tick(int row, bool on) {
    table()->item(row, AutoReplyTable::kOn)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void AutoReplyTest::rulesAnswerTheirFrames_data() {
    QTest::addColumn<QString>("match");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("contains") << "包含"
                              << "开启申请"
                              << "A1" << QByteArray("\xA1");
    QTest::newRow("starts with") << "开头是"
                                 << "T=00000039"
                                 << "A2" << QByteArray("\xA2");
    QTest::newRow("regular expression, capture as decimal") << "正则"
                                                            << R"(资源申请=(\d+))"
                                                            << "A3 {1:d}" << QByteArray("\xA3\x05");
    QTest::newRow("hex with wildcards, captured bytes") << "十六进制"
                                                        << "ED ?? ?? ?? ?? ?? 0A 00 00 00 ??"
                                                        << "A4 {2}" << QByteArray("\xA4\x07");
    QTest::newRow("counter, length and checksum in the reply")
        << "包含"
        << "申请"
        << "59 {len} 06 0E {n} {cs} 47" << QByteArray::fromHex("590300060E000C47");
}

void AutoReplyTest::rulesAnswerTheirFrames() {
    QFETCH(QString, match);
    QFETCH(QString, pattern);
    QFETCH(QString, reply);
    QFETCH(QByteArray, expected);
    AddRule({"包含", QStringLiteral("不会出现的文字"), QString(), QStringLiteral("EE")});
    AddRule({match.toUtf8().constData(), pattern, QString(), reply});
    Report(RequestReport(7, 5));
    FakeGateway& peer = m_fixture->peer();
    QVERIFY2(peer.WaitForDatagrams(1), qPrintable(log()));
    QCOMPARE(peer.received().first(), kPrefix + expected);
    QVERIFY2(log().contains(QStringLiteral("发送指令：（自动应答：规则 2）  ") +
                            QString::fromLatin1((kPrefix + expected).toHex(' ').toUpper())),
             qPrintable(log()));
    QVERIFY(!peer.WaitForDatagrams(2, 300));
    QVERIFY(m_fixture->boxes().texts().isEmpty());
}

void AutoReplyTest::aRowReplyIsEchoedWithTheRowsDescription() {
    varno::Control<QPushButton>(*page(), 1129)->click(); // "+"
    varno::Control<QCheckBox>(*page(), 11400)->setChecked(true);
    varno::Control<QLineEdit>(*page(), 11600)->setText(QStringLiteral("59 02 00 06 0E 14 47"));
    varno::Control<QLineEdit>(*page(), 11602)->setText(QStringLiteral("同意申请"));
    AddRule({"包含", QStringLiteral("申请"), QStringLiteral("1"), QString()});
    Report(RequestReport(3, 1));
    QVERIFY(m_fixture->peer().WaitForDatagrams(1));
    QCOMPARE(m_fixture->peer().received().first(), kPrefix + QByteArray::fromHex("590200060E1447"));
    QVERIFY(log().contains(
        QStringLiteral("发送指令：同意申请（自动应答：规则 1）  4E 54 55 59 02 00 06 0E 14 47")));
    // A row with a counter counts the replies it made.
    varno::Control<QLineEdit>(*page(), 11600)->setText(QStringLiteral("B1 {n}"));
    Report(RequestReport(3, 1));
    QVERIFY(m_fixture->peer().WaitForDatagrams(2));
    Report(RequestReport(3, 1));
    QVERIFY(m_fixture->peer().WaitForDatagrams(3));
    QCOMPARE(m_fixture->peer().received()[1], kPrefix + QByteArray("\xB1\x00", 2));
    QCOMPARE(m_fixture->peer().received()[2], kPrefix + QByteArray("\xB1\x01", 2));
}

void AutoReplyTest::floodGuardStopsARuleUnderAThousandFramesASecond() {
    AddRule({"十六进制", QStringLiteral("ED"), QString(), QStringLiteral("A5")});
    const QString stopped = QStringLiteral("自动应答：规则 1 一秒内触发超过 20 次，已停用");
    PacedStream stream(m_localPort, RequestReport(1, 1), 1000, 3000);
    QVERIFY(QTest::qWaitFor([&] { return log().contains(stopped); }, 20000));
    QCOMPARE(table()->item(0, AutoReplyTable::kOn)->checkState(), Qt::Unchecked);
    QVERIFY(m_fixture->peer().WaitForDatagrams(20));
    QVERIFY(QTest::qWaitFor([&] { return stream.done(); }, 20000));
    QVERIFY(!m_fixture->peer().WaitForDatagrams(21, 300));
    QCOMPARE(log().count(stopped), 1);
    // Ticked again, the rule starts afresh.
    m_fixture->peer().ClearReceived();
    Tick(0, true);
    Report(RequestReport(1, 1));
    QVERIFY(m_fixture->peer().WaitForDatagrams(1));
}

void AutoReplyTest::rulesAreOffAfterARestart() {
    AddRule({"包含", QStringLiteral("申请"), QString(), QStringLiteral("A6")});
    m_fixture->Reopen();
    Start();
    QCOMPARE(table()->rowCount(), 1);
    QCOMPARE(table()->item(0, AutoReplyTable::kPattern)->text(), QStringLiteral("申请"));
    QCOMPARE(table()->item(0, AutoReplyTable::kReplyHex)->text(), QStringLiteral("A6"));
    QCOMPARE(table()->item(0, AutoReplyTable::kOn)->checkState(), Qt::Unchecked);
    Report(RequestReport(2, 1));
    QVERIFY(QTest::qWaitFor([&] { return log().contains(QStringLiteral("开启申请")); }));
    QVERIFY(!m_fixture->peer().WaitForDatagrams(1, 300));
    Tick(0, true);
    Report(RequestReport(2, 1));
    QVERIFY(m_fixture->peer().WaitForDatagrams(1));
}

void AutoReplyTest::nothingFiresDuringAReplay() {
    AddRule({"包含", QStringLiteral("申请"), QString(), QStringLiteral("A7")});
    page()->autoReplies().SetReplaying(true);
    Report(RequestReport(2, 1));
    QVERIFY(QTest::qWaitFor([&] { return log().contains(QStringLiteral("开启申请")); }));
    QVERIFY(!m_fixture->peer().WaitForDatagrams(1, 300));
    page()->autoReplies().SetReplaying(false);
    Report(RequestReport(2, 1));
    QVERIFY(m_fixture->peer().WaitForDatagrams(1));
}

// As the console runs: the frames reach the rules across threads, the replies go back.
void AutoReplyTest::answersWithTheEngineOnItsOwnThread() {
    m_fixture.reset();
    m_fixture = std::make_unique<WindowFixture>();
    Start();
    AddRule({"正则", QStringLiteral(R"(资源申请=(\d+))"), QString(), QStringLiteral("A8 {1:d}")});
    Report(RequestReport(2, 6));
    QVERIFY(m_fixture->peer().WaitForDatagrams(1));
    QCOMPARE(m_fixture->peer().received().first(), kPrefix + QByteArray("\xA8\x06"));
}

QTEST_MAIN(AutoReplyTest)
#include "tst_autoreply.moc"
