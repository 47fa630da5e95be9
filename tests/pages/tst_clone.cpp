// Reading a gateway's clone data into a file and writing it back, against a gateway the
// test plays on a pseudo-terminal.
#include "app/MainWindow.h"
#include "support/EngineInnards.h"
#include "pages/gateway/GatewayPage.h"
#include "session/clone/CloneController.h"
#include "session/send/SendGate.h"
#include "support/FileDialogAnswer.h"
#include "support/GateState.h"
#include "support/PtyPair.h"
#include "support/UdpConnect.h"
#include "support/WindowFixture.h"
#include "widgets/CloneProgressView.h"
#include "widgets/ControlById.h"
#include "widgets/DisplayLog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr int kPositions = 1665;
constexpr int kReadRequestBytes = 11;
constexpr int kWriteCommandBytes = 267;
const QByteArray kGetCurrentTime = QByteArray::fromHex("59020004010847");
const QStringList kServiceCode{"A1", "B2", "C3", "D4"};
const QString kNoSerialLabel = QStringLiteral("\r\n串口未连接 ");
const QString kSaved = QStringLiteral("克隆数据已保存！");
const QString kWritten = QStringLiteral("档案已写入！");

// The success box, with the lines written on its second line.
QString Written(int lines) {
    return kWritten + QStringLiteral("\n共写入 %1 行").arg(lines);
}
const QString kReadLabel = QStringLiteral("发送指令：获取克隆数据");
const QString kWriteLabel = QStringLiteral("发送指令：写入克隆数据");
constexpr int kQuietMs = 150; // long enough for a request to follow an answer

QByteArray Head(quint8 type) {
    QByteArray frame = QByteArray::fromHex("ED0578563412");
    frame.append(char(type));
    frame.append(QByteArray(25, '\0'));
    return frame;
}

// Frame `sequence` of a position; every byte outside the checked ones depends on the
// position and the sequence, so a frame stored in the wrong place shows in the file.
QByteArray CloneFrame(int high, int low, int sequence, quint8 middle = 0x5A) {
    QByteArray frame = Head(0xC0);
    const int salt = (high * 256 + low) * 7 + sequence * 31;
    for (int j = 7; j < 32; ++j)
        frame[j] = char((salt + j * 13) & 0xFF);
    frame[9] = char(high);
    frame[10] = char(middle);
    frame[11] = char(low);
    frame[12] = char(sequence);
    return frame;
}

QByteArray ProcessEnd() {
    QByteArray frame = Head(0x50);
    frame[7] = char(0xF2);
    return frame;
}

QByteArray LetterAnswer(char first, char second, quint8 byte9 = 0, quint8 byte10 = 0) {
    QByteArray frame = Head(0x60);
    frame[7] = first;
    frame[8] = second;
    frame[9] = char(byte9);
    frame[10] = char(byte10);
    return frame;
}

QByteArray BasicAnswer(quint8 byte9, quint8 byte10) {
    return LetterAnswer('O', 'K', byte9, byte10);
}

// `middle` tells two gateways' images apart.
QByteArray Group(int high, int low, quint8 middle = 0x5A) {
    QByteArray group;
    for (int sequence = 0; sequence < 16; ++sequence)
        group += CloneFrame(high, low, sequence, middle);
    return group;
}

// 59, the header, a checksum of XOR plus one over everything after 59, then 47.
QByteArray Framed(const QByteArray& body) {
    quint8 sum = 0;
    for (char c : body)
        sum ^= quint8(c);
    return QByteArray::fromHex("59") + body + char(quint8(sum + 1)) + QByteArray::fromHex("47");
}

QByteArray ReadRequest(int high, int low) {
    QByteArray body = QByteArray::fromHex("06000B03");
    body += char(high & 0xFF);
    body += char(high >> 8);
    body += char(low & 0xFF);
    body += char(low >> 8);
    return Framed(body);
}

QByteArray WriteCommand(const QByteArray& group) {
    QByteArray body = QByteArray::fromHex("06010B04");
    body += group.mid(9, 3);
    body += '\0';
    for (int k = 0; k < 16; ++k)
        body += group.mid(32 * k + 14, 16);
    return Framed(body);
}

QByteArray FileLine(const QByteArray& group) {
    return group.toHex(' ').toUpper() + " \r\r\n";
}

QString Compact(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex().toUpper());
}

void WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// The clone read files below log/.
QStringList ReadFiles() {
    return QDir(QStringLiteral("log")).entryList({QStringLiteral("档案数据*.txt")}, QDir::Files);
}

QByteArray Content(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class CloneTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readsEveryPositionIntoAFileAndWritesItBack();
    void requestsAreEchoedAtOnceAndAfterTheNextFrame();
    void unusableFramesLeaveTheGroupUnstoredUntilTheCountdownRepeats_data();
    void unusableFramesLeaveTheGroupUnstoredUntilTheCountdownRepeats();
    void mismatchedBasicAnswerDoesNotAdvance_data();
    void mismatchedBasicAnswerDoesNotAdvance();
    void emptySourceIsWrittenAtOnce();
    void writingWithoutASourceAsksForOne();
    void aSecondSourceReplacesTheFirst();
    void pressWithoutSerialLinkLeavesNoFileAndALaterReadStartsAtTheBeginning();
    void readFileThatCannotBeCreatedStopsTheRead();
    void overUdpEachPressSendsOnceWithoutThePrefix();
    void theSourceDialogStartsInLogWithCloneFiles();
    void gatewayGoneMidReadThenANewDeviceReadsIntoANewFile();
    void readsStoppedAndStartedAgainNeverShareAFile();
    void closingThePortStopsAWrite();
    void refusedWriteLineStopsTheWrite_data();
    void refusedWriteLineStopsTheWrite();
    void unansweredWriteLineIsRepeatedThenTheWriteStops();
    void shortSourceAsksBeforeWriting();
    void damagedFileWritesNothing();
    void sourcesThatAreNoCloneFileAreRefused_data();
    void sourcesThatAreNoCloneFileAreRefused();

private:
    // The clone transfer is the engine's: stepped and read on its thread.
    struct CloneState {
        bool retrying = false;
        bool writeRetrying = false;
        bool reading = false;
        bool writing = false;
        bool sourceOpen = false;
        int retryCountdown = 0;
    };
    CloneState clone() const;
    void RetryTick() const;
    void WriteRetryTick() const;
    QPushButton* pageButton(int id) const { return varno::Control<QPushButton>(m_window->page1(), id); }
    QString log() { return m_window->displayLog().CompleteText(); }
    void openPort(PtyPair* pty = nullptr);
    void chooseFullSource();
    void connectUdp(const FakeGateway& gateway);
    void enterServiceMode();
    void chooseSource(const QString& path);
    // Answers the request for (high, low) with its sixteen frames and a process end.
    void answerPosition(int high, int low, PtyPair* pty = nullptr, quint8 middle = 0x5A);
    void expectRequest(int high, int low, PtyPair* pty = nullptr);
    void expectSilence(PtyPair* pty = nullptr);
    void waitForBox(const QString& text);
    // The bar under the clone buttons: position of total, then the pace while it runs
    // (ending empty) or how it ended.
    void expectProgress(const QString& position, const QString& ending = {});
    // A read's end box: the text, then the read file it wrote, which is there.
    void waitForBoxNamingReadFile(const QString& text);
    // The question a source of fewer lines than a full image asks before writing.
    void expectShortSourceQuestion(int lines);

    std::unique_ptr<WindowFixture> m_fixture;
    MainWindow* m_window = nullptr;
    MessageBoxCatcher* m_boxes = nullptr;
    PtyPair* m_pty = nullptr;
};

void CloneTest::init() {
    m_fixture = std::make_unique<WindowFixture>(QMessageBox::Ok, WindowStart::Later);
    m_boxes = &m_fixture->boxes();
    m_pty = new PtyPair;
    QVERIFY(m_pty->ok());
    qputenv(GatewayPage::kAccessCodeVariable, kServiceCode.join(u' ').toLatin1());
    m_fixture->StartWindow();
    qunsetenv(GatewayPage::kAccessCodeVariable);
    m_window = &m_fixture->window();
    // Retries happen when the test says so.
    EngineOf(*m_window).Run([this] {
        SessionOf(*m_window).cloneController().retryTimer().setInterval(3600 * 1000);
        SessionOf(*m_window).cloneController().writeRetryTimer().setInterval(3600 * 1000);
    });
    enterServiceMode();
}

CloneTest::CloneState CloneTest::clone() const {
    return EngineOf(*m_window).Get([this] {
        CloneController& clone = SessionOf(*m_window).cloneController();
        return CloneState{clone.retryTimer().isActive(), clone.writeRetryTimer().isActive(),
                          clone.transfer().reading(),    clone.transfer().writing(),
                          clone.transfer().sourceOpen(), clone.transfer().retryCountdown()};
    });
}

void CloneTest::RetryTick() const {
    EngineOf(*m_window).Run([this] { SessionOf(*m_window).cloneController().OnRetryTick(); });
}

void CloneTest::WriteRetryTick() const {
    EngineOf(*m_window).Run([this] { SessionOf(*m_window).cloneController().OnWriteRetryTick(); });
}

void CloneTest::cleanup() {
    m_fixture.reset();
    delete m_pty;
}

void CloneTest::enterServiceMode() {
    for (int i = 0; i < 4; ++i)
        varno::Control<QLineEdit>(m_window->page1(), GatewayPage::kTimeBoxes[i])->setText(kServiceCode[i]);
    pageButton(1008)->click();
    QVERIFY(pageButton(1018)->isVisible());
}

void CloneTest::openPort(PtyPair* pty) {
    pty = pty ? pty : m_pty;
    qobject_cast<QComboBox*>(m_window->control(1050))->setEditText(pty->devicePath());
    qobject_cast<QPushButton*>(m_window->control(1166))->click();
    QCOMPARE(m_window->client().linkMode(), varno::LinkMode::Serial);
    QCOMPARE(pty->Read(kGetCurrentTime.size()), kGetCurrentTime);
}

void CloneTest::connectUdp(const FakeGateway& gateway) {
    ConnectUdpTo(*m_window, gateway.port());
    QCOMPARE(m_window->client().linkMode(), varno::LinkMode::Udp);
}

void CloneTest::chooseSource(const QString& path) {
    m_window->page1().SetCloneSourceChooser([path] { return path; });
    pageButton(1110)->click();
}

void CloneTest::answerPosition(int high, int low, PtyPair* pty, quint8 middle) {
    (pty ? pty : m_pty)->Write(Group(high, low, middle) + ProcessEnd());
}

void CloneTest::expectRequest(int high, int low, PtyPair* pty) {
    QCOMPARE((pty ? pty : m_pty)->Read(kReadRequestBytes), ReadRequest(high, low));
}

void CloneTest::expectSilence(PtyPair* pty) {
    QCOMPARE((pty ? pty : m_pty)->Read(1, kQuietMs), QByteArray());
}

void CloneTest::expectProgress(const QString& position, const QString& ending) {
    auto* view = m_window->findChild<CloneProgressView*>(QStringLiteral("cloneProgress"));
    QVERIFY(view);
    QTRY_VERIFY2_WITH_TIMEOUT(view->text().startsWith(position + u' '), qPrintable(view->text()), 10000);
    QVERIFY(view->isVisible());
    static const QRegularExpression pace(QStringLiteral(" \\d+\\.\\d 行/秒 剩余 \\d+:\\d\\d$"));
    if (ending.isEmpty())
        QVERIFY2(pace.match(view->text()).hasMatch(), qPrintable(view->text()));
    else
        QCOMPARE(view->text(), position + u' ' + ending);
}

void CloneTest::waitForBoxNamingReadFile(const QString& text) {
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes->texts().size(), 1, 10000);
    const QString shown = m_boxes->texts().front();
    const QString prefix = text + QStringLiteral("\n文件：");
    QVERIFY2(shown.startsWith(prefix), qPrintable(shown));
    const QFileInfo named(shown.mid(prefix.size()));
    QVERIFY2(named.isAbsolute() && named.exists(), qPrintable(shown));
    QCOMPARE(named.dir().dirName(), QStringLiteral("log"));
    QVERIFY(ReadFiles().contains(named.fileName()));
    waitForBox(shown);
}

void CloneTest::waitForBox(const QString& text) {
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes->texts(), QStringList{text}, 10000);
    QCOMPARE(m_boxes->seen().front().title, QStringLiteral("提示消息"));
    QCOMPARE(m_boxes->seen().front().icon, QMessageBox::Warning);
    m_boxes->Clear();
}

void CloneTest::expectShortSourceQuestion(int lines) {
    const QString question = QStringLiteral("文件只有 %1 行（完整为 1665 行），继续写入？").arg(lines);
    QTRY_VERIFY_WITH_TIMEOUT(!m_boxes->seen().isEmpty(), 10000);
    const MessageBoxCatcher::Seen box = m_boxes->TakeFirst();
    QCOMPARE(box.text, question);
    QCOMPARE(box.title, QStringLiteral("提示信息"));
    QCOMPARE(box.icon, QMessageBox::Question);
}

void CloneTest::readsEveryPositionIntoAFileAndWritesItBack() {
    QCOMPARE(ReadRequest(0, 0), QByteArray::fromHex("5906000B03000000000F47"));
    QCOMPARE(ReadRequest(1, 128), QByteArray::fromHex("5906000B03010080009047"));
    openPort();

    QByteArray expectedFile;
    pageButton(1018)->click();
    for (int position = 0; position < kPositions; ++position) {
        const int high = position / 256;
        const int low = position % 256;
        expectRequest(high, low);
        answerPosition(high, low);
        expectedFile += FileLine(Group(high, low));
        if (position == 99)
            expectProgress(QStringLiteral("读出 100/1665"));
    }
    waitForBoxNamingReadFile(kSaved);
    expectProgress(QStringLiteral("读出 1665/1665"), QStringLiteral("已完成"));
    expectSilence();
    QVERIFY(!clone().retrying);

    const QStringList files = ReadFiles();
    QCOMPARE(files.size(), 1);
    QVERIFY(
        QRegularExpression(QStringLiteral("^档案数据\\d{8}-\\d{6}\\.txt$")).match(files.front()).hasMatch());
    const QString path = QStringLiteral("log/") + files.front();
    const QByteArray content = Content(path);
    QCOMPARE(content.count("\r\r\n"), kPositions);
    QCOMPARE(content.size(), kPositions * (1536 + 3));
    QVERIFY(content == expectedFile);

    chooseSource(path);
    pageButton(1020)->click();
    for (int position = 0; position < kPositions; ++position) {
        const int high = position / 256;
        const int low = position % 256;
        const QByteArray command = m_pty->Read(kWriteCommandBytes);
        QCOMPARE(command.size(), kWriteCommandBytes);
        QVERIFY2(command == WriteCommand(Group(high, low)), qPrintable(QString::number(position)));
        m_pty->Write(BasicAnswer(quint8(low), quint8(high)));
        if (position == 99)
            expectProgress(QStringLiteral("写入 100/1665"));
    }
    waitForBox(Written(kPositions));
    expectProgress(QStringLiteral("写入 1665/1665"), QStringLiteral("已完成"));
    expectSilence();
    QVERIFY(!clone().writing);
    QVERIFY(!clone().sourceOpen);
}

void CloneTest::requestsAreEchoedAtOnceAndAfterTheNextFrame() {
    openPort();
    const QByteArray request = ReadRequest(0, 0);
    const QString spaced = QString::fromLatin1(request.toHex(' ').toUpper()) + u' ';
    pageButton(1018)->click();
    expectRequest(0, 0);
    QVERIFY(log().endsWith(QStringLiteral("发送指令：获取克隆数据   ") + spaced));

    const QByteArray first = CloneFrame(0, 0, 0);
    m_pty->Write(first);
    const QString hexLine = QStringLiteral("\r\n") + QString::fromLatin1(first.toHex(' ').toUpper()) + u' ';
    const QString deferred = QStringLiteral("\r\n发送指令：获取克隆数据 ") + Compact(request);
    QTRY_VERIFY(log().endsWith(hexLine + deferred));

    // Shown once: the next frame's line stands alone.
    const QByteArray second = CloneFrame(0, 0, 1);
    m_pty->Write(second);
    QTRY_VERIFY(log().endsWith(QString::fromLatin1(second.toHex(' ').toUpper()) + u' '));
    QCOMPARE(log().count(deferred), 1);
}

void CloneTest::unusableFramesLeaveTheGroupUnstoredUntilTheCountdownRepeats_data() {
    QTest::addColumn<QByteArray>("frames");
    QByteArray restarted;
    for (int sequence = 0; sequence < 15; ++sequence)
        restarted += CloneFrame(0, 0, sequence);
    restarted += CloneFrame(0, 0, 0);
    QTest::newRow("sequence 0 to 14, then 0 again") << restarted;

    QByteArray gap = Group(0, 0);
    gap.remove(32 * 3, 32);
    QTest::newRow("frame 3 missing") << gap;

    QTest::newRow("another low index") << Group(0, 1);
    QTest::newRow("another high index") << Group(1, 0);

    QByteArray late = Group(0, 0);
    late.remove(0, 32);
    QTest::newRow("starts at sequence 1") << late;
}

void CloneTest::unusableFramesLeaveTheGroupUnstoredUntilTheCountdownRepeats() {
    QFETCH(QByteArray, frames);
    openPort();
    pageButton(1018)->click();
    expectRequest(0, 0);
    QVERIFY(clone().retrying);

    m_pty->Write(frames + ProcessEnd());
    expectSilence();
    QCOMPARE(Content(QStringLiteral("log/") + ReadFiles().value(0)), QByteArray());

    // Two ticks count down; the third repeats the request, and so does every tick after it.
    RetryTick();
    RetryTick();
    expectSilence();
    RetryTick();
    expectRequest(0, 0);
    RetryTick();
    expectRequest(0, 0);

    // A good answer at last: stored, and the process end asks for the next position.
    answerPosition(0, 0);
    expectRequest(0, 1);
    QCOMPARE(Content(QStringLiteral("log/") + ReadFiles().value(0)), FileLine(Group(0, 0)));
    QCOMPARE(clone().retryCountdown, 3);
    RetryTick();
    RetryTick();
    expectSilence();
    QVERIFY(m_boxes->seen().isEmpty());
}

void CloneTest::mismatchedBasicAnswerDoesNotAdvance_data() {
    QTest::addColumn<quint8>("byte9");
    QTest::addColumn<quint8>("byte10");
    // The first line stands at (1, 5): byte 9 must be 5 (low), byte 10 must be 1 (high).
    QTest::newRow("high and low swapped") << quint8(1) << quint8(5);
    QTest::newRow("low off by one") << quint8(6) << quint8(1);
    QTest::newRow("high off by one") << quint8(5) << quint8(2);
}

void CloneTest::mismatchedBasicAnswerDoesNotAdvance() {
    QFETCH(quint8, byte9);
    QFETCH(quint8, byte10);
    WriteFile(QStringLiteral("source.txt"), FileLine(Group(1, 5)) + FileLine(Group(1, 6)));
    openPort();
    chooseSource(QStringLiteral("source.txt"));
    pageButton(1020)->click();
    expectShortSourceQuestion(2);
    QCOMPARE(m_pty->Read(kWriteCommandBytes), WriteCommand(Group(1, 5)));

    m_pty->Write(BasicAnswer(byte9, byte10));
    expectSilence();
    QVERIFY(clone().writing);

    m_pty->Write(BasicAnswer(5, 1));
    QCOMPARE(m_pty->Read(kWriteCommandBytes), WriteCommand(Group(1, 6)));
    m_pty->Write(BasicAnswer(6, 1));
    waitForBox(Written(2));
}

void CloneTest::emptySourceIsWrittenAtOnce() {
    WriteFile(QStringLiteral("empty.txt"), {});
    openPort();
    chooseSource(QStringLiteral("empty.txt"));
    pageButton(1020)->click();
    expectShortSourceQuestion(0);
    waitForBox(Written(0));
    expectSilence();
    QVERIFY(!clone().sourceOpen);

    // The source is closed: a further press asks for one.
    pageButton(1020)->click();
    waitForBox(QStringLiteral("请先打开克隆文件"));
}

void CloneTest::writingWithoutASourceAsksForOne() {
    openPort();
    for (QPushButton* write : {pageButton(1020), qobject_cast<QPushButton*>(m_window->control(1176))}) {
        write->click();
        waitForBox(QStringLiteral("请先打开克隆文件"));
    }
    // A cancelled dialog opens nothing.
    chooseSource(QString());
    pageButton(1020)->click();
    waitForBox(QStringLiteral("请先打开克隆文件"));
    expectSilence();
}

void CloneTest::aSecondSourceReplacesTheFirst() {
    WriteFile(QStringLiteral("first.txt"), FileLine(Group(0, 1)) + FileLine(Group(0, 2)));
    WriteFile(QStringLiteral("second.txt"), FileLine(Group(3, 7)));
    openPort();
    chooseSource(QStringLiteral("first.txt"));
    qobject_cast<QPushButton*>(m_window->control(1176))->click();
    expectShortSourceQuestion(2);
    QCOMPARE(m_pty->Read(kWriteCommandBytes), WriteCommand(Group(0, 1)));

    chooseSource(QStringLiteral("second.txt"));
    QVERIFY(!clone().writing);
    pageButton(1020)->click();
    expectShortSourceQuestion(1);
    QCOMPARE(m_pty->Read(kWriteCommandBytes), WriteCommand(Group(3, 7)));
    // The first source's answer no longer counts.
    m_pty->Write(BasicAnswer(1, 0));
    expectSilence();
    m_pty->Write(BasicAnswer(7, 3));
    waitForBox(Written(1));

    // A file that cannot be opened leaves no source behind.
    chooseSource(QStringLiteral("missing.txt"));
    waitForBox(QStringLiteral("无法打开克隆文件！"));
    pageButton(1020)->click();
    waitForBox(QStringLiteral("请先打开克隆文件"));
}

void CloneTest::pressWithoutSerialLinkLeavesNoFileAndALaterReadStartsAtTheBeginning() {
    pageButton(1018)->click();
    const QString request = QString::fromLatin1(ReadRequest(0, 0).toHex(' ').toUpper()) + u' ';
    QVERIFY(log().endsWith(QStringLiteral("获取克隆数据   ") + request + QStringLiteral("\r\n") +
                           kNoSerialLabel + QStringLiteral("  ") + request));
    QVERIFY(ReadFiles().isEmpty());
    QVERIFY(!clone().retrying);

    openPort();
    pageButton(1018)->click();
    expectRequest(0, 0);
    QCOMPARE(ReadFiles().size(), 1);
    QVERIFY(m_boxes->seen().isEmpty());
}

void CloneTest::readFileThatCannotBeCreatedStopsTheRead() {
    WriteFile(QStringLiteral("log"), "a file where the folder should be");
    openPort();
    pageButton(1018)->click();
    waitForBox(QStringLiteral("无法创建克隆数据文件，读出已停止！"));
    expectSilence();
    QVERIFY(!clone().retrying);
    QVERIFY(!clone().reading);

    // Once the folder can be made, the next press starts from the beginning.
    QVERIFY(QFile::remove(QStringLiteral("log")));
    pageButton(1018)->click();
    expectRequest(0, 0);
    QCOMPARE(ReadFiles().size(), 1);
}

// No transfer runs over UDP: a read press sends one request, a write press one line, both
// in the serial form.
void CloneTest::overUdpEachPressSendsOnceWithoutThePrefix() {
    FakeGateway& gateway = m_fixture->peer();
    connectUdp(gateway);
    pageButton(1018)->click();
    QVERIFY(gateway.WaitForDatagrams(1));
    QCOMPARE(gateway.received().front(), ReadRequest(0, 0));
    QVERIFY(log().endsWith(kNoSerialLabel + QStringLiteral("  ") +
                           QString::fromLatin1(ReadRequest(0, 0).toHex(' ').toUpper()) + u' '));
    QVERIFY(ReadFiles().isEmpty());
    QVERIFY(!clone().retrying);

    WriteFile(QStringLiteral("source.txt"), FileLine(Group(0, 0)) + FileLine(Group(0, 1)));
    chooseSource(QStringLiteral("source.txt"));
    gateway.ClearReceived();
    for (int low : {0, 1}) {
        pageButton(1020)->click();
        if (low == 0)
            expectShortSourceQuestion(2);
        QVERIFY(gateway.WaitForDatagrams(low + 1));
        QCOMPARE(gateway.received().back(), WriteCommand(Group(0, low)));
    }
    pageButton(1020)->click();
    waitForBox(Written(2));
    QCOMPARE(gateway.received().size(), 2);
}

void CloneTest::theSourceDialogStartsInLogWithCloneFiles() {
    QVERIFY(QDir().mkpath(QStringLiteral("log")));
    const QString source =
        QDir::current().absoluteFilePath(QStringLiteral("log/档案数据20260101-120000.txt"));
    WriteFile(source, FileLine(Group(0, 0)));
    WriteFile(QStringLiteral("log/data20260101.txt"), "the day's log");
    WriteFile(QStringLiteral("log/param.txt"), "3\r\n\r");
    const FileDialogSeen seen = AnswerFileDialog(source, [this] { pageButton(1110)->click(); });
    QCOMPARE(seen.folder, QDir::current().absoluteFilePath(QStringLiteral("log")));
    QCOMPARE(seen.filters,
             (QStringList{QStringLiteral("克隆数据文件 (*-*.txt)"), QStringLiteral("所有文件 (*)")}));
    QCOMPARE(seen.filterShown, seen.filters.first());
    QCOMPARE(seen.listed, QStringList{QStringLiteral("档案数据20260101-120000.txt")});
    QCOMPARE(m_boxes->texts(), QStringList{});
    QVERIFY(clone().sourceOpen);
}

void CloneTest::chooseFullSource() {
    QByteArray full;
    for (int position = 0; position < kPositions; ++position)
        full += FileLine(Group(position / 256, position % 256));
    WriteFile(QStringLiteral("full.txt"), full);
    chooseSource(QStringLiteral("full.txt"));
}

// The gateway goes away 5 positions into a read: the read stops at once with a message,
// nothing more is sent or echoed, and the file keeps its 5 lines under a name marked
// unfinished. Another device read afterwards starts at (0,0) in a file of its own.
void CloneTest::gatewayGoneMidReadThenANewDeviceReadsIntoANewFile() {
    openPort();
    pageButton(1018)->click();
    for (int low = 0; low < 5; ++low) {
        expectRequest(0, low);
        answerPosition(0, low);
    }
    expectRequest(0, 5);
    m_pty->CloseFarEnd();
    waitForBoxNamingReadFile(QStringLiteral("连接已断开，已读出 5 行（共 1665 行），读出已停止！"));
    expectProgress(QStringLiteral("读出 5/1665"), QStringLiteral("已停止"));
    QVERIFY(!clone().retrying);
    QVERIFY(!clone().reading);
    const int echoes = log().count(kReadLabel);
    RetryTick();
    QCOMPARE(log().count(kReadLabel), echoes);

    const QStringList stopped = ReadFiles();
    QCOMPARE(stopped.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^档案数据\\d{8}-\\d{6}-未完成\\.txt$"))
                 .match(stopped.front())
                 .hasMatch(),
             qPrintable(stopped.front()));
    QByteArray firstImage;
    for (int low = 0; low < 5; ++low)
        firstImage += FileLine(Group(0, low));
    QVERIFY(Content(QStringLiteral("log/") + stopped.front()) == firstImage);

    PtyPair second;
    QVERIFY(second.ok());
    QTRY_VERIFY(!GateState::Of(*m_window).spacing()); // the opening query passes the send gate
    openPort(&second);
    pageButton(1018)->click();
    for (int low = 0; low < 3; ++low) {
        expectRequest(0, low, &second);
        answerPosition(0, low, &second, 0xB7);
    }
    expectRequest(0, 3, &second);
    QVERIFY(m_boxes->seen().isEmpty());
    const QStringList files = ReadFiles();
    QCOMPARE(files.size(), 2);
    QVERIFY(files.contains(stopped.front()));
    const QString fresh = files.at(files.indexOf(stopped.front()) == 0 ? 1 : 0);
    QVERIFY(!fresh.contains(QStringLiteral("未完成")));
    QVERIFY(Content(QStringLiteral("log/") + fresh) ==
            FileLine(Group(0, 0, 0xB7)) + FileLine(Group(0, 1, 0xB7)) + FileLine(Group(0, 2, 0xB7)));
    QVERIFY(Content(QStringLiteral("log/") + stopped.front()) == firstImage);
}

// Reads stopped and started again, within a second or not, never share a file.
void CloneTest::readsStoppedAndStartedAgainNeverShareAFile() {
    openPort();
    auto* portButton = qobject_cast<QPushButton*>(m_window->control(1166));
    for (int round = 0; round < 3; ++round) {
        pageButton(1018)->click();
        expectRequest(0, 0);
        answerPosition(0, 0, nullptr, quint8(round));
        expectRequest(0, 1);
        portButton->click(); // close: the read stops
        waitForBoxNamingReadFile(QStringLiteral("连接已断开，已读出 1 行（共 1665 行），读出已停止！"));
        QTRY_VERIFY(!GateState::Of(*m_window).spacing());
        openPort();
    }
    const QStringList files = ReadFiles();
    QCOMPARE(files.size(), 3);
    QList<QByteArray> contents;
    for (const QString& name : files) {
        QVERIFY2(name.endsWith(QStringLiteral("-未完成.txt")), qPrintable(name));
        contents << Content(QStringLiteral("log/") + name);
    }
    for (int round = 0; round < 3; ++round)
        QVERIFY(contents.contains(FileLine(Group(0, 0, quint8(round)))));
}

void CloneTest::closingThePortStopsAWrite() {
    openPort();
    chooseFullSource();
    pageButton(1020)->click();
    QCOMPARE(m_pty->Read(kWriteCommandBytes), WriteCommand(Group(0, 0)));
    m_pty->Write(BasicAnswer(0, 0));
    QCOMPARE(m_pty->Read(kWriteCommandBytes), WriteCommand(Group(0, 1)));
    qobject_cast<QPushButton*>(m_window->control(1166))->click();
    waitForBox(QStringLiteral("连接已断开，已写入 1 行，写入已停止！"));
    QVERIFY(!clone().writing);
    QVERIFY(!clone().sourceOpen);
    QVERIFY(!clone().writeRetrying);
}

void CloneTest::refusedWriteLineStopsTheWrite_data() {
    QTest::addColumn<char>("second");
    QTest::newRow("--ER--") << 'R';
    QTest::newRow("--EQ--") << 'Q';
}

void CloneTest::refusedWriteLineStopsTheWrite() {
    QFETCH(char, second);
    openPort();
    chooseFullSource();
    pageButton(1020)->click();
    QCOMPARE(m_pty->Read(kWriteCommandBytes), WriteCommand(Group(0, 0)));
    m_pty->Write(BasicAnswer(0, 0));
    QCOMPARE(m_pty->Read(kWriteCommandBytes), WriteCommand(Group(0, 1)));
    m_pty->Write(LetterAnswer('E', second));
    waitForBox(QStringLiteral("网关拒绝克隆文件第 2 行，写入已停止！"));
    expectSilence();
    QVERIFY(!clone().writing);
    QVERIFY(!clone().writeRetrying);
    // A late confirmation sends nothing more.
    m_pty->Write(BasicAnswer(1, 0));
    expectSilence();
    QVERIFY(m_boxes->seen().isEmpty());
}

void CloneTest::unansweredWriteLineIsRepeatedThenTheWriteStops() {
    openPort();
    chooseFullSource();
    pageButton(1020)->click();
    const QByteArray first = WriteCommand(Group(0, 0));
    QCOMPARE(m_pty->Read(kWriteCommandBytes), first);
    QVERIFY(clone().writeRetrying);
    for (int repeat = 0; repeat < 3; ++repeat) {
        WriteRetryTick();
        WriteRetryTick();
        expectSilence();
        WriteRetryTick();
        QCOMPARE(m_pty->Read(kWriteCommandBytes), first);
    }
    QCOMPARE(log().count(kWriteLabel), 4);
    for (int tick = 0; tick < 3; ++tick)
        WriteRetryTick();
    waitForBox(QStringLiteral("克隆文件第 1 行无应答，写入已停止！"));
    expectSilence();
    QVERIFY(!clone().writeRetrying);
    QVERIFY(!clone().sourceOpen);
}

void CloneTest::shortSourceAsksBeforeWriting() {
    WriteFile(QStringLiteral("short.txt"), FileLine(Group(0, 0)) + FileLine(Group(0, 1)));
    openPort();
    chooseSource(QStringLiteral("short.txt"));
    m_boxes->SetAnswer(QMessageBox::Cancel);
    pageButton(1020)->click();
    expectShortSourceQuestion(2);
    expectSilence();
    QVERIFY(!log().contains(kWriteLabel));
    QVERIFY(!clone().writing);

    m_boxes->SetAnswer(QMessageBox::Ok);
    pageButton(1020)->click();
    expectShortSourceQuestion(2);
    for (int low : {0, 1}) {
        QCOMPARE(m_pty->Read(kWriteCommandBytes), WriteCommand(Group(0, low)));
        m_pty->Write(BasicAnswer(quint8(low), 0));
    }
    waitForBox(Written(2));
    expectSilence();
}

// Line 800 of a full file is damaged: not one line reaches the gateway.
void CloneTest::damagedFileWritesNothing() {
    QByteArray file;
    for (int position = 0; position < kPositions; ++position) {
        QByteArray line = FileLine(Group(position / 256, position % 256));
        if (position == 799 || position == 1500)
            line[400] = 'x';
        file += line;
    }
    WriteFile(QStringLiteral("damaged.txt"), file);
    openPort();
    chooseSource(QStringLiteral("damaged.txt"));
    pageButton(1020)->click();
    waitForBox(QStringLiteral("克隆文件第800行数据无效（共 2 行无效），未写入任何数据！"));
    expectSilence();
    QVERIFY(!log().contains(kWriteLabel));
    QVERIFY(!clone().writing);
}

void CloneTest::sourcesThatAreNoCloneFileAreRefused_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    QTest::newRow("endless device") << "/dev/zero"
                                    << "无法打开克隆文件：不是普通文件！";
    QTest::newRow("FIFO") << "fifo"
                          << "无法打开克隆文件：不是普通文件！";
    QTest::newRow("folder") << "."
                            << "无法打开克隆文件：不是普通文件！";
    QTest::newRow("larger than 4 MiB") << "large.txt"
                                       << "无法打开克隆文件：文件大于 4 MiB，不是克隆数据！";
}

// Read whole before writing, such a source would never end or hold more than an image.
void CloneTest::sourcesThatAreNoCloneFileAreRefused() {
    QFETCH(QString, path);
    QFETCH(QString, message);
    QCOMPARE(::mkfifo("fifo", 0600), 0);
    QFile large(QStringLiteral("large.txt"));
    QVERIFY(large.open(QIODevice::WriteOnly) && large.resize((4 << 20) + 1));
    large.close();
    openPort();
    chooseSource(path);
    waitForBox(message);
    pageButton(1020)->click();
    waitForBox(QStringLiteral("请先打开克隆文件"));
    expectSilence();
}

QTEST_MAIN(CloneTest)
#include "tst_clone.moc"
