// The control API of a window connected to the simulator: the protocol's errors, presses and
// waits over UDP and a pseudo-terminal, the same frame as the window's own press, refusals and
// confirmations without a box, the socket's safety, and a client that never reads.
#include "api/ApiConnection.h"
#include "api/ApiServer.h"
#include "api/LineReader.h"
#include "api/MethodTable.h"
#include "app/ApiSwitch.h"
#include "app/MainWindow.h"
#include "app/WindowControls.h"
#include "pages/commandbar/CommandBarPage.h"
#include "support/ApiClient.h"
#include "support/ConsoleWithSimulator.h"
#include "support/FreeUdpPort.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>

#include <cstring>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using Link = ConsoleWithSimulator::Link;

// Lets the test's data table hold a Link and QFETCH read it back; the macro has to stand outside
// the namespaces.
Q_DECLARE_METATYPE(Link)

namespace {

constexpr const char* kTerminal1 = "CDialog2";
constexpr int kQuickCommand = 1095; // 单终端快捷令

// Gives 0 for an answer without an error, because missing members read as empty objects and 0.
// Comparing with a negative code therefore fails for a successful answer too.
int ErrorCode(const QJsonObject& answer) {
    return answer.value("error").toObject().value("code").toInt();
}

QString ErrorText(const QJsonObject& answer) {
    return answer.value("error").toObject().value("message").toString();
}

QJsonObject Result(const QJsonObject& answer) {
    return answer.value("result").toObject();
}

QString Dump(const QJsonObject& answer) {
    return QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact));
}

// A socket file left by a program that died: bound, never unlinked, nobody listening.
bool LeaveStaleSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()) + 1);
    // bind creates the socket file, and closing the descriptor does not remove it. Without a
    // listen in between, what stays behind is a path that nobody answers on.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// A client on a plain socket that reads only when told: nothing reads for it behind its back.
class RawClient {
public:
    // Non-blocking, so that Read can take what is there and return instead of waiting for more.
    explicit RawClient(const QString& path) : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()) + 1);
        ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ~RawClient() { ::close(m_fd); }
    // Adds the newline that ends a request, and succeeds only if the socket took the whole line in
    // one write.
    bool Write(const QByteArray& line) {
        const QByteArray bytes = line + '\n';
        return ::write(m_fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) == bytes.size();
    }
    // What has come so far, kept from one call to the next.
    const QByteArray& Read() {
        char chunk[65536];
        // Stops at 0, when the other end has closed, or at -1, when nothing is waiting at the
        // moment.
        for (ssize_t n; (n = ::read(m_fd, chunk, sizeof chunk)) > 0;)
            m_read.append(chunk, n);
        return m_read;
    }

private:
    int m_fd;
    // Grows over the calls, so a text that arrives in two pieces is still found by a search in
    // what Read returns.
    QByteArray m_read;
};

} // namespace

// Each test builds its own window and simulator, brings the API up on a socket in the current
// folder and then acts as a client beside the window. Many answers are checked together with what
// the window shows, logs or stores, since both must work on the same state.
class EndToEndApiTest : public QObject {
    Q_OBJECT
private slots:
    void errorsKeepOrCloseTheConnection();
    void aNinthClientIsRefused();
    void refusedWithoutALinkAndNoBoxOpens();
    void pressAndWaitAgainstTheSimulator_data();
    void pressAndWaitAgainstTheSimulator();
    void theWindowsPressSendsTheSameFrame();
    void aLinkOpenedOverTheApiShowsInTheWindow();
    void commandBarRowsAreTheWindowsOwn();
    void confirmationIsAskedOfTheCaller();
    void socketIsTheOwnersAndAStaleOneIsReplaced();
    void aClientThatNeverReadsDoesNotHoldTheOthers();
    void theMenusToggleListensAndIsKept();
    void autoRepliesSetThroughTheApiAnswerAndShow();

private:
    static QString SocketPath() { return QDir::current().absoluteFilePath(QStringLiteral("api.sock")); }
    // The path has to be set before Start, which listens on it. Only success is reported; the text
    // in error is dropped.
    static bool StartApi(MainWindow& window) {
        window.api().SetPath(SocketPath());
        QString error;
        return window.api().Start(&error);
    }
};

void EndToEndApiTest::errorsKeepOrCloseTheConnection() {
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY(StartApi(bench.window()));
    ApiClient client(SocketPath());
    QVERIFY(client.connected());

    // Cut off after the method key, so it is not JSON: -32700 is the parse error of JSON-RPC. The
    // calls below go on to -32601 for an unknown method, -32602 for a wrong parameter and -32600
    // for a request without its jsonrpc member.
    client.WriteLine(R"({"jsonrpc":"2.0","id":1,"method":)");
    QCOMPARE(ErrorCode(client.NextAnswer()), -32700);
    QCOMPARE(client.Call("nope").value("error").toObject().value("code").toInt(), -32601);
    const QJsonObject bad = client.Call("lines.recent", {{"count", "many"}});
    QCOMPARE(ErrorCode(bad), -32602);
    QCOMPARE(bad.value("error").toObject().value("data").toObject().value("param").toString(),
             QStringLiteral("count"));
    client.WriteLine(R"({"id":9,"method":"describe"})");
    QCOMPARE(ErrorCode(client.NextAnswer()), -32600);
    // Still open after every one of them, and the answers came in order.
    const QJsonObject described = client.Call("describe");
    QCOMPARE(Result(described).value("methods").toArray().size(),
             static_cast<qsizetype>(varno::api::Methods().size()));

    // One byte over the longest line allowed. Unlike the errors above, this one ends the
    // connection once it has been answered.
    client.WriteLine(QByteArray(varno::api::LineReader::kMaxLineBytes + 1, ' '));
    QCOMPARE(ErrorCode(client.NextAnswer()), -32600);
    QVERIFY(client.WaitUntilClosed());
}

void EndToEndApiTest::aNinthClientIsRefused() {
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY(StartApi(bench.window()));
    std::vector<std::unique_ptr<ApiClient>> clients;
    // The call makes sure that the server has taken each client in before the next one connects; a
    // connection alone would not show that.
    for (int i = 0; i < varno::api::ApiServer::kMaxClients; ++i) {
        clients.push_back(std::make_unique<ApiClient>(SocketPath()));
        QVERIFY(!Result(clients.back()->Call("link.status")).isEmpty());
    }
    ApiClient ninth(SocketPath());
    // The refusal comes unasked: the ninth client sends nothing before it reads the answer.
    QCOMPARE(ErrorCode(ninth.NextAnswer()), -32001);
    QVERIFY(ninth.WaitUntilClosed());
    clients.front().reset();
    // The server learns of the closed client only when its event loop gets to it, so the first
    // tries may still be refused. Each try needs a new client, because a refused one is closed.
    QVERIFY(QTest::qWaitFor([&] {
        ApiClient again(SocketPath());
        return !Result(again.Call("link.status", {}, 2000)).isEmpty();
    }));
}

void EndToEndApiTest::refusedWithoutALinkAndNoBoxOpens() {
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY(StartApi(bench.window()));
    ApiClient client(SocketPath());
    const QJsonObject refused = client.Call("press", {{"page", "terminal1"}, {"button", "单终端快捷令"}});
    QCOMPARE(ErrorCode(refused), -32001);
    // The text meant for the user comes back as the error's message under -32001, the code that
    // also stands for a full server and a busy gateway.
    QCOMPARE(ErrorText(refused), QStringLiteral("请先连接！"));
    QCOMPARE(ErrorCode(client.Call("commandBar.send", {{"hex", "59 02 00 04 09 10 47"}})), -32001);
    // Runs the events already queued, so a box about to open would be caught by the next check.
    QTest::qWait(0);
    QVERIFY2(bench.boxes().seen().isEmpty(), qPrintable(bench.boxes().texts().join('\n')));
}

void EndToEndApiTest::pressAndWaitAgainstTheSimulator_data() {
    QTest::addColumn<Link>("link");
    QTest::newRow("udp") << Link::Udp;
    QTest::newRow("serial") << Link::Serial;
}

void EndToEndApiTest::pressAndWaitAgainstTheSimulator() {
    QFETCH(Link, link);
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(link, {"--quiet"}), qPrintable(bench.failure()));
    QVERIFY(StartApi(bench.window()));
    // A press while an exchange is still running could be refused, so the test waits for the link
    // to be free first.
    QVERIFY(bench.WaitUntilSendable());
    ApiClient client(SocketPath());
    // The fields are filled in before the button is pressed: ID 7 and command 3 must turn up in
    // the frame as 07 00 03.
    const QJsonObject pressed =
        client.Call("press", {{"page", "terminal1"},
                              {"button", "单终端快捷令"},
                              {"fields", QJsonObject{{"一级ID", "7"}, {"命令", "3"}}}});
    QVERIFY2(pressed.contains("result"), qPrintable(Dump(pressed)));
    QVERIFY2(Result(pressed).value("echo").toString().startsWith(QStringLiteral("发送指令：单终端快捷令")),
             qPrintable(Dump(pressed)));
    QVERIFY(Result(pressed).value("frame").toString().contains(QStringLiteral("07 00 03")));
    QCOMPARE(Result(pressed).value("fields").toObject().value("命令").toString(), QStringLiteral("3"));
    // Waiting from the press's mark, the answer counts even when it came before the wait.
    const QJsonObject answer = client.Call(
        "lines.waitFor",
        {{"regex", "基本应答--(\\w+)--"}, {"timeoutMs", 5000}, {"after", Result(pressed).value("mark")}});
    QVERIFY2(answer.contains("result"), qPrintable(Dump(answer)));
    // Group 0 is the whole match, so the word in parentheses is at index 1.
    QCOMPARE(Result(answer).value("groups").toArray().at(1).toString(), QStringLiteral("OK"));
    // Nothing else answers: the wait ends in its time.
    QCOMPARE(ErrorCode(client.Call("lines.waitFor", {{"regex", "never shown"}, {"timeoutMs", 200}})), -32002);
    QVERIFY(bench.boxes().seen().isEmpty());
}

void EndToEndApiTest::theWindowsPressSendsTheSameFrame() {
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(Link::Udp, {"--quiet"}), qPrintable(bench.failure()));
    QVERIFY(StartApi(bench.window()));
    ApiClient client(SocketPath());
    QVERIFY(client.Call("lines.subscribe").contains("result"));
    QVERIFY(bench.WaitUntilSendable());
    bench.Click(kQuickCommand, kTerminal1);
    // The window's own press has to be finished with before the API sends the same command.
    QVERIFY(bench.WaitUntilSendable());
    const QJsonObject pressed = client.Call("press", {{"page", "terminal1"}, {"button", "单终端快捷令"}});
    QVERIFY2(pressed.contains("result"), qPrintable(Dump(pressed)));
    // Both echoes reach a subscriber as sent lines, the same text twice.
    QStringList sent;
    QVERIFY(QTest::qWaitFor([&] {
        // notifications() still holds what earlier polls saw, so the list is built anew each time;
        // otherwise one echo would be counted twice.
        sent.clear();
        for (const QJsonObject& note : client.notifications())
            for (const QJsonValue& line : note.value("params").toObject().value("lines").toArray())
                if (line.toObject().value("kind") == QStringLiteral("sent"))
                    sent << line.toObject().value("text").toString();
        return sent.size() >= 2;
    }));
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0], sent[1]);
    QCOMPARE(sent[1], Result(pressed).value("echo").toString());
    QCOMPARE(bench.Log().count(Result(pressed).value("echo").toString()), 2);
}

// The UDP panel and the status line show the link the engine has, whoever opened it.
void EndToEndApiTest::aLinkOpenedOverTheApiShowsInTheWindow() {
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(Link::Udp, {"--quiet"}), qPrintable(bench.failure()));
    QVERIFY(StartApi(bench.window()));
    ApiClient client(SocketPath());
    auto* connectButton = qobject_cast<QPushButton*>(bench.Control(window_ids::kConnect));
    // Read from the panel before the link goes, to connect to the same simulator again.
    const QString simulatorPort = qobject_cast<QLineEdit*>(bench.Control(window_ids::kRemotePort))->text();
    QVERIFY(client.Call("link.disconnect").contains("result"));
    // The window follows the engine in its own time, so the button may change after the answer has
    // come; the checks on it therefore poll.
    QTRY_COMPARE(connectButton->text(), QStringLiteral("连接"));

    // A fresh port that is given to the API alone; seeing it in the panel shows that the panel
    // took it from the link.
    const quint16 local = FreeUdpPort();
    const QJsonObject connected = client.Call(
        "link.connectUdp",
        {{"localPort", local}, {"remoteAddress", "127.0.0.1"}, {"remotePort", simulatorPort.toInt()}});
    QVERIFY2(connected.contains("result"), qPrintable(Dump(connected)));
    QTRY_COMPARE(connectButton->text(), QStringLiteral("已连接"));
    QCOMPARE(qobject_cast<QLineEdit*>(bench.Control(window_ids::kLocalPort))->text(), QString::number(local));
    QTRY_VERIFY(bench.window()
                    .findChild<QLabel*>(QStringLiteral("statusLink"))
                    ->text()
                    .contains(QStringLiteral(":%1 → 127.0.0.1:%2").arg(local).arg(simulatorPort)));
}

// The rows set over the API are the page's: shown there, listed back, sent as the page sends them.
void EndToEndApiTest::commandBarRowsAreTheWindowsOwn() {
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(Link::Udp, {"--quiet"}), qPrintable(bench.failure()));
    QVERIFY(StartApi(bench.window()));
    ApiClient client(SocketPath());
    // The first row leaves out the delay and the sequence flag, the second hex and the
    // description, so rows need not be complete.
    const QJsonArray rows{
        QJsonObject{{"command", "59 02 00 04 09 10 47"}, {"hex", true}, {"description", "版本"}},
        QJsonObject{{"command", "AB"}, {"delay", "300"}, {"inSequence", true}}};
    const QJsonObject set = client.Call("commandBar.setRows", {{"rows", rows}});
    QVERIFY2(set.contains("result"), qPrintable(Dump(set)));
    auto* page = bench.window().findChild<CommandBarPage*>();
    QCOMPARE(page->rowCount(), 2);
    QCOMPARE(page->CurrentRows().front().command, std::string("59 02 00 04 09 10 47"));
    QVERIFY(page->CurrentRows().front().hex);
    QCOMPARE(page->CurrentRows().back().delay, std::string("300"));
    const QJsonArray listed = Result(client.Call("commandBar.rows")).value("rows").toArray();
    QCOMPARE(listed.size(), 2);
    QCOMPARE(listed.at(0).toObject().value("description").toString(), QStringLiteral("版本"));
    QVERIFY(listed.at(1).toObject().value("inSequence").toBool());

    QJsonArray tooMany;
    for (int i = 0; i <= CommandBarPage::kMaxRows; ++i)
        tooMany.append(QJsonObject{{"command", "AB"}});
    QCOMPARE(ErrorCode(client.Call("commandBar.setRows", {{"rows", tooMany}})), -32001);
    // The refused list has changed nothing: the two rows from before are still there, not a
    // shortened version of the new ones.
    QCOMPARE(page->rowCount(), 2);
}

void EndToEndApiTest::confirmationIsAskedOfTheCaller() {
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(Link::Udp, {"--quiet"}), qPrintable(bench.failure()));
    QVERIFY(StartApi(bench.window()));
    QVERIFY(bench.WaitUntilSendable());
    ApiClient client(SocketPath());
    // Without confirm the press stops at the question: -32003 carries its text, and the caller
    // repeats the same press with confirm set to true to go ahead.
    const QJsonObject asked = client.Call("press", {{"page", "gateway"}, {"button", "恢复出厂"}});
    QCOMPARE(ErrorCode(asked), -32003);
    QCOMPARE(ErrorText(asked), QStringLiteral("是否恢复出厂设置？"));
    const QJsonObject confirmed =
        client.Call("press", {{"page", "gateway"}, {"button", "恢复出厂"}, {"confirm", true}});
    QVERIFY2(confirmed.contains("result"), qPrintable(Dump(confirmed)));
    // The gateway is busy with it now: the window's busy text comes back.
    const QJsonObject busy = client.Call("press", {{"page", "terminal1"}, {"button", "单终端快捷令"}});
    // Asked straight after the confirmed press, with no wait for the gateway, because a wait would
    // let the busy state pass.
    QCOMPARE(ErrorCode(busy), -32001);
    QCOMPARE(ErrorText(busy), QStringLiteral("正在恢复出厂,请稍等！"));
    QVERIFY2(bench.boxes().seen().isEmpty(), qPrintable(bench.boxes().texts().join('\n')));
}

void EndToEndApiTest::socketIsTheOwnersAndAStaleOneIsReplaced() {
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    const QString path = SocketPath();
    // The dead socket has to be there before Start, which must replace it instead of failing
    // because the path is taken.
    QVERIFY(LeaveStaleSocket(path));
    QVERIFY(StartApi(bench.window()));
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    QVERIFY(S_ISSOCK(status.st_mode));
    // Read and write for the owner and nothing for others, so programs of other ordinary users
    // can't connect.
    QCOMPARE(status.st_mode & 0777, 0600u);
    QVERIFY(ApiClient(path).connected());

    // A second console does not take a live console's socket, nor a file that is none.
    auto& api = bench.window().api();
    // Stop gives the path up, so that another server can listen on it and play the second console.
    api.Stop();
    QLocalServer other;
    QVERIFY(other.listen(path));
    QString error;
    QVERIFY(!api.Start(&error));
    QVERIFY2(error.contains(path), qPrintable(error));
    // Closing removes the socket file, which leaves the path free for a plain file.
    other.close();
    QFile plain(path);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(!api.Start(&error));
    // Still there after the failed start: a file that isn't a socket must not be deleted to make
    // room.
    QVERIFY(QFile::exists(path));
    QVERIFY(!bench.window().findChild<QAction*>(QStringLiteral("apiToggle"))->isChecked());
}

void EndToEndApiTest::aClientThatNeverReadsDoesNotHoldTheOthers() {
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(Link::Udp, {"--rate", "1000", "--probe", "0"}), qPrintable(bench.failure()));
    QVERIFY(StartApi(bench.window()));
    RawClient stalled(SocketPath());
    // Subscribes and then leaves its answer and the lines unread, so they pile up on the server's
    // side.
    QVERIFY(stalled.Write(R"({"jsonrpc":"2.0","id":1,"method":"lines.subscribe"})"));
    ApiClient reader(SocketPath());
    QVERIFY(reader.Call("lines.subscribe").contains("result"));
    // The simulator streams to whoever spoke to it last.
    QVERIFY(bench.WaitUntilSendable());
    QVERIFY(reader.Call("press", {{"page", "terminal1"}, {"button", "单终端快捷令"}}).contains("result"));
    // Past the stalled client's queue and its socket: it must have lost lines by then.
    // Lines are about a hundred bytes of JSON each.
    const qint64 enough =
        (varno::api::ApiConnection::kQueuedBytes + varno::api::ApiConnection::kUnsentBytes) / 40;
    qint64 lines = 0;
    qint64 missed = 0;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     // Counted afresh on each poll, as notifications() keeps the earlier ones.
                     lines = 0;
                     missed = 0;
                     for (const QJsonObject& note : reader.notifications()) {
                         lines += note.value("params").toObject().value("lines").toArray().size();
                         missed += note.value("params").toObject().value("missed").toInteger();
                     }
                     // The bytes a client may hold back are divided by 40, not by the 100 or so a
                     // line takes: 400,000 bytes would ask for 10,000 lines, roughly 1,000,000
                     // bytes, two and a half times what fits.
                     return lines >= enough;
                 },
                 120000),
             qPrintable(QStringLiteral("%1 lines").arg(lines)));
    // The reading client has lost nothing, although it shared the server with a stalled one, and
    // the next call shows it is still answered.
    QCOMPARE(missed, 0);
    QVERIFY(!Result(reader.Call("stats.get")).isEmpty());
    // The stalled client reads at last: it is told how many it missed.
    QVERIFY(QTest::qWaitFor([&] { return stalled.Read().contains("\"missed\":"); }, 30000));
}

void EndToEndApiTest::theMenusToggleListensAndIsKept() {
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    auto* toggle = bench.window().findChild<QAction*>(QStringLiteral("apiToggle"));
    QVERIFY(toggle);
    QCOMPARE(toggle->text(), QStringLiteral("控制接口"));
    // Off to begin with, in the menu and in the stored settings, so both changes below come from
    // the toggle.
    QVERIFY(!toggle->isChecked());
    QVERIFY(!QSettings().value(QStringLiteral("api/enabled")).toBool());
    // Set before the toggle is used, because switching it on starts listening at once.
    bench.window().api().SetPath(SocketPath());
    toggle->trigger();
    QVERIFY(bench.window().api().listening());
    QVERIFY(QSettings().value(QStringLiteral("api/enabled")).toBool());
    QVERIFY(bench.WaitForLog(QStringLiteral("控制接口在 %1 监听").arg(SocketPath())));
    auto* where = bench.window().findChild<QLabel*>(QStringLiteral("statusApi"));
    QVERIFY(where && where->text().contains(SocketPath()));
    toggle->trigger();
    QVERIFY(!bench.window().api().listening());
    QVERIFY(!QFile::exists(SocketPath()));
    QVERIFY(!QSettings().value(QStringLiteral("api/enabled")).toBool());
}

void EndToEndApiTest::autoRepliesSetThroughTheApiAnswerAndShow() {
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(Link::Udp, {"--quiet"}), qPrintable(bench.failure()));
    QVERIFY(StartApi(bench.window()));
    QVERIFY(bench.WaitUntilSendable());
    ApiClient client(SocketPath());
    // Answers a decoded line that contains the pattern with the given bytes; the press further
    // down makes the simulator send such a line.
    const QJsonObject rule{{"match", "contains"},
                           {"pattern", "基本应答--OK--"},
                           {"replyHex", "59 02 00 04 09 10 47"},
                           {"enabled", true}};
    const QJsonObject set = client.Call("autoReply.set", {{"rules", QJsonArray{rule}}});
    QVERIFY2(set.contains("result"), qPrintable(Dump(set)));
    QCOMPARE(Result(set).value("problems").toArray().size(), 0);
    // The window's table shows what the API set.
    auto* table = bench.window().findChild<QTableWidget*>(QStringLiteral("autoReplyTable"));
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("基本应答--OK--"));
    QCOMPARE(table->item(0, 0)->checkState(), Qt::Checked);
    const QJsonArray listed = Result(client.Call("autoReply.list")).value("rules").toArray();
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.at(0).toObject().value("replyHex").toString(), QStringLiteral("59 02 00 04 09 10 47"));
    QVERIFY(listed.at(0).toObject().value("enabled").toBool());
    // Sets off the chain: the simulator answers the command with OK, the rule matches that line
    // and the console logs its reply as rule 1, counted from 1.
    QVERIFY(client.Call("press", {{"page", "terminal1"}, {"button", "单终端快捷令"}}).contains("result"));
    QVERIFY2(bench.WaitForLog(QStringLiteral("（自动应答：规则 1）")), qPrintable(bench.Log()));
}

// The window and its widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(EndToEndApiTest)
#include "tst_e2e_api.moc"
