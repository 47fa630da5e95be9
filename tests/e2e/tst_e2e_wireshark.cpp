// The Wireshark dissector against the console's own decoder: captures written by the
// capture recorder (UDP and serial) and a loopback capture taken by tshark while the
// console talks to the simulator, read back with tshark field by field.
#include "protocol/CommandCatalogue.h"
#include "protocol/DownlinkFrame.h"
#include "protocol/LinkMode.h"
#include "protocol/gateway/GatewayCommands.h"
#include "protocol/page/ControlNumbers.h"
#include "protocol/terminal/PacketCommands.h"
#include "protocol/uplink/UplinkDecoder.h"
#include "session/recording/CaptureRecorder.h"
#include "sim/UplinkBuilders.h"
#include "support/ConsoleWithSimulator.h"
#include "support/FreeUdpPort.h"
#include "support/RequireTool.h"
#include "support/Tshark.h"

#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace varno;
using namespace varno::sim;

namespace {

// Checks that tshark, running the dissector, reads from a capture what the console's own decoder
// says about the same bytes. A Script collects records, each with its bytes, time and expected
// fields; WriteCapture stores them through the capture recorder, and CheckPacket compares each
// dissected packet with the record at the same index. Record order therefore matters twice: for
// this pairing, and because an answer names its query by frame number. Uplink texts mostly come
// from the console's decoder and command names from the catalogue, so a change there changes the
// expectation too. The last test captures live loopback traffic instead and compares it with the
// console's log.
constexpr const char* kGatewayPage = "CDialog1";
const QHostAddress kConsoleAddress(QStringLiteral("127.0.0.1"));
const QHostAddress kGatewayAddress(QStringLiteral("127.0.0.2"));
constexpr quint16 kConsolePort = 5123;
constexpr quint16 kGatewayPort = 3100;

// The Lua error field is requested along with the dissector's own fields so that a script error
// fails the test with the packet that caused it.
const QStringList kFields{"varno.direction", "varno.command",     "varno.checksum.status", "varno.text",
                          "varno.malformed", "varno.response_to", "_ws.lua.error"};

// What the dissector must show for one capture record.
struct Expected {
    QString direction;
    // One entry for each uplink frame in the record, in order; empty for commands.
    QStringList texts;
    QString command;
    QString checksum;
    bool malformed = false;
    // The capture's frame number of the query this record answers, counted from 1. Zero means that
    // it answers none.
    int responseTo = 0;
};

// Leaves command and checksum empty, so an uplink packet that shows either of them fails the
// comparison.
Expected Up(QStringList texts, bool malformed = false, int responseTo = 0) {
    Expected e;
    e.direction = QStringLiteral("up");
    e.texts = std::move(texts);
    e.malformed = malformed;
    e.responseTo = responseTo;
    return e;
}

// Leaves the texts empty and the answered frame at zero: a command carries no decoded text and
// answers nothing.
Expected Down(QString command, QString checksum, bool malformed = false) {
    Expected e;
    e.direction = QStringLiteral("down");
    e.command = std::move(command);
    e.checksum = std::move(checksum);
    e.malformed = malformed;
    return e;
}

// One capture record: bytes in one direction, and what the dissector must make of them.
struct Record {
    bool sent = false;
    QByteArray bytes;
    // Milliseconds after the start of the capture, not a clock time.
    qint64 atMs = 0;
    Expected expected;
};

// Copies the bytes, so a record stays valid after the frame it was built from is gone.
QByteArray ToQt(ByteView bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// A command frame as the link of mode carries it.
Bytes OnLink(LinkMode mode, const CommandHeader& header, ByteView payload) {
    Bytes frame = BuildDownlinkFrame(header, payload);
    // Only UDP puts the prefix before the frame. On the serial link the frame travels bare.
    if (mode == LinkMode::Udp)
        frame.insert(frame.begin(), varno::kUdpPrefix.begin(), varno::kUdpPrefix.end());
    return frame;
}

// The console's text for the frame, without the line break it starts with.
QString ConsoleText(ByteView frame, int pendingKind) {
    // A fresh state for each call means that nothing carries over from earlier frames; the pending
    // query kind is the only context the decoder gets.
    DecoderState state;
    state.pendingKind = pendingKind;
    const QString text = QString::fromStdString(DecodeUplinkFrame(frame, state).text);
    return text.startsWith(QStringLiteral("\r\n")) ? text.mid(2) : text;
}

QString CatalogueName(const CommandHeader& header) {
    for (const CatalogueEntry& entry : CommandCatalogue()) {
        // Only class and code, bytes 2 and 3, are compared. The length count in bytes 0 and 1
        // plays no part, so FF FF 04 03 and 00 00 04 03 both find the name of 04 03.
        if (entry.commandClass == header[2] && entry.code == header[3])
            return QString::fromStdString(entry.name);
    }
    return {};
}

// Builds the records of one capture in order, with times 100 ms apart unless told.
class Script {
public:
    explicit Script(LinkMode mode) : m_mode(mode) {}

    // A gateway page command, by its button's number, as the console sends it; returns its
    // frame number.
    int Command(int button) {
        // The row is used without a check, so the button number must be one the gateway table
        // knows.
        const gateway::CommandRow* row = gateway::FindCommandRow(page::KeyOf("gateway", button));
        const gateway::BuiltCommand built = gateway::BuildCommand(*row, {});
        const int number =
            Frame(OnLink(m_mode, built.command.header, built.command.payload), built.command.header);
        // A command without a pending kind leaves the previous query waiting. Only a new query
        // replaces it, and then kind and frame number change together.
        if (row->post.pendingKind) {
            m_pendingKind = *row->post.pendingKind;
            m_queryFrame = number;
        }
        return number;
    }
    // The header is passed beside the frame because tests damage the frame's bytes while still
    // expecting the command's name.
    int Frame(const Bytes& frame, const CommandHeader& header, const char* checksum = "good") {
        return Add(true, ToQt(frame), Down(CatalogueName(header), QString::fromLatin1(checksum)));
    }
    // An uplink frame decoded with the pending query; a data answer uses the query up.
    void Uplink(const UplinkFrame& frame, bool answersQuery = false) {
        // A frame that answers nothing is decoded with kind 0 even while a query is pending, and
        // its expected answered frame is 0 as well.
        const int kind = answersQuery ? m_pendingKind : 0;
        Add(false, ToQt(frame), Up({ConsoleText(frame, kind)}, false, answersQuery ? m_queryFrame : 0));
        if (answersQuery)
            m_pendingKind = 0;
    }
    // The gap is added before the record is stored, so the first one lies at 100 ms. The size
    // after insertion is the record's number counted from 1, the way tshark numbers frames.
    int Add(bool sent, QByteArray bytes, Expected expected, qint64 gapMs = 100) {
        m_atMs += gapMs;
        m_records.push_back({sent, std::move(bytes), m_atMs, std::move(expected)});
        return static_cast<int>(m_records.size());
    }
    const std::vector<Record>& records() const { return m_records; }
    LinkMode mode() const { return m_mode; }

private:
    LinkMode m_mode;
    std::vector<Record> m_records;
    qint64 m_atMs = 0;
    int m_pendingKind = 0;
    int m_queryFrame = 0;
};

const TimeStamp kStamp{0x12345678, 5};
const std::array<std::uint8_t, 16> kData16{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17,
                                           0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0xFF};

// Every frame type and answer the decoder knows, plus the selector values it ignores.
void AddUnsolicitedFrames(Script& s) {
    // None of these frames is marked as an answer, so each is decoded with no query pending. They
    // open the capture, where no command has been sent yet.
    const ByteView data16(kData16);
    const ByteView data12 = data16.first(12);
    for (bool filler : {false, true})
        s.Uplink(PPacketFrame(kStamp, 2047, 0x1234, filler, data16));
    s.Uplink(MPacketFrame(kStamp, 17, 0x12, true, false, data16));
    s.Uplink(MPacketFrame(kStamp, 17, 0x12, false, true, data16));
    const std::pair<std::uint8_t, std::uint8_t> sources[] = {{0, 0}, {0x3F, 0}, {5, 3}, {5, 0}};
    for (const auto& [source, secondLevelSlots] : sources)
        s.Uplink(UPacketFrame(kStamp, 300, source, secondLevelSlots, 1, data12));
    s.Uplink(UPacketFrame(kStamp, 300, 0, 0, 9, data12));
    s.Uplink(NormalReportFrame(kStamp, 8, data16));
    s.Uplink(UrgentStateFrame(kStamp, 9, data16));
    for (std::uint8_t kind : {1, 3, 4, 7, 10, 11, 12})
        s.Uplink(RequestFrame(kStamp, 44, kind, 5));
    s.Uplink(WokenFrame(kStamp, 1));
    s.Uplink(AsleepFrame(kStamp, 2));
    s.Uplink(StaticAttributesFrame(kStamp, 77, 0xA1B2, {1, 2, 3, 4, 5, 6, 7, 8}, 3, 9));
    s.Uplink(CommManagementFrame(kStamp));
    s.Uplink(HeartbeatIndication(kStamp, 30));
    for (std::uint8_t code : {varno::indication::kRestart, varno::indication::kInProgress,
                              varno::indication::kEnded, varno::indication::kResult})
        s.Uplink(ProcedureIndication(kStamp, code));
    s.Uplink(ProbeFrame(kStamp));
    s.Uplink(CloneFrame(kStamp, 1, 0, 2, 3, data16));
    s.Uplink(ChannelAnswer(kStamp, 0x0F, 0, 0, 5));
    s.Uplink(ChannelAnswer(kStamp, 0x15, 1, 0, 5));
    s.Uplink(ChannelAnswer(kStamp, 0x0A, 2, 0, 5));
    s.Uplink(ChannelAnswer(kStamp, 0x34, 0, 0, 5));
    s.Uplink(PacketTransferAnswer(kStamp, 0));
    const std::pair<char, char> letters[] = {{'B', 'Y'}, {'E', 'R'}, {'E', 'Q'}, {'X', 'D'}, {'X', 'E'},
                                             {'X', 'R'}, {'O', 'C'}, {'O', 'D'}, {'O', 'I'}, {'O', 'K'},
                                             {'O', 'M'}, {'O', 'R'}, {'O', 'W'}, {'O', 'Z'}};
    for (const auto& [first, second] : letters)
        s.Uplink(LetterAnswer(kStamp, first, second));
    // Starts from a regular data answer and changes a single byte, so any difference in the text
    // comes from that byte.
    UplinkFrame lost = DataAnswer(kStamp);
    lost[29] = 0xFE;
    s.Uplink(lost);
    s.Uplink(NewUplinkFrame(0x33, kStamp));
}

// Each query of the gateway page followed by the answer that only it explains.
void AddQueriesAndAnswers(Script& s) {
    // The unsolicited frames take records 1 to 50, so this query is number 51 and its answer,
    // record 52, must point back to 51.
    s.Command(1006);
    s.Uplink(WirelessAnswer(kStamp, {2, {0, 5, 10}, 3}), true);
    s.Command(1033);
    s.Uplink(RunningInfoAnswer(kStamp, 1001, 23100, 8), true);
    s.Command(1035);
    // The last byte lies outside ASCII, so the dissector has to render such a byte exactly as the
    // console does.
    const std::uint8_t version[] = {'V', '1', '.', '2', 0xE9};
    s.Uplink(RawDataAnswer(kStamp, version), true);
    s.Command(1034);
    s.Uplink(SerialNumberAnswer(kStamp, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), true);
    s.Command(1011);
    s.Uplink(DisplayNumbersAnswer(kStamp, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}), true);
    s.Command(1038);
    s.Uplink(TerminalCountAnswer(kStamp, 2, 3, 5), true);
    s.Command(1044);
    s.Uplink(TerminalCountAnswer(kStamp, 2, 0, 0), true);
    s.Command(1032);
    s.Uplink(TerminalStatusAnswer(kStamp, 3, kData16, true), true);
    s.Command(1030);
    s.Uplink(SearchEndedIndication(kStamp, 1, {2, 3, 4}), true);
    // Answered once: a second data answer finds no query.
    s.Uplink(WirelessAnswer(kStamp, {}), false);
    // The console forgets a timed query after two seconds.
    s.Command(1006);
    // The gap of 3000 ms replaces the usual 100 and exceeds the two seconds. Add is called
    // directly because Uplink takes no gap, and the text is decoded with kind 0 since the query no
    // longer counts.
    const UplinkFrame late = WirelessAnswer(kStamp, {});
    s.Add(false, ToQt(late), Up({ConsoleText(late, 0)}), 3000);
}

// Every gateway command, terminal packet headers, and frames that are not what they claim.
void AddDownlinkFrames(Script& s) {
    // Builds each command with empty input, so the whole table runs without a value for any field.
    for (const gateway::CommandRow& row : gateway::CommandRows()) {
        const gateway::BuiltCommand built = gateway::BuildCommand(row, {});
        s.Frame(OnLink(s.mode(), built.command.header, built.command.payload), built.command.header);
    }
    for (const LabelledHeader& labelled : terminal::PacketCommandLabels()) {
        // The length count includes the class and code bytes, so the payload is two bytes shorter:
        // a count of 2 gives no payload, a count of 16 gives 14 bytes. The first header byte must
        // therefore be at least 2.
        const Bytes payload(labelled.header[0] - 2u, 0x01);
        s.Frame(OnLink(s.mode(), labelled.header, payload), labelled.header);
    }
    const CommandHeader time{0x02, 0x00, 0x04, 0x01};
    Bytes bad = OnLink(s.mode(), time, {});
    // The checksum is the last byte but one. Flipping one bit must be reported as a bad checksum,
    // while the frame still counts as well formed.
    bad[bad.size() - 2] ^= 0x01;
    s.Frame(bad, time, "bad");
    Bytes badEnd = OnLink(s.mode(), time, {});
    // Here only the end byte is wrong: the checksum still holds, yet the frame must be reported as
    // malformed. Frame cannot express that, hence the direct Add.
    badEnd.back() = 0x00;
    s.Add(true, ToQt(badEnd), Down(CatalogueName(time), QStringLiteral("good"), true));
    // Length counts that cannot be right: far too long, and below the header's own two.
    for (const CommandHeader& header :
         {CommandHeader{0xFF, 0xFF, 0x04, 0x03}, CommandHeader{0x00, 0x00, 0x04, 0x03}})
        s.Add(true, ToQt(OnLink(s.mode(), header, {})), Down(CatalogueName(header), "good", true));
    // A datagram that holds no command frame must show a direction but no command, no checksum and
    // no malformed mark.
    if (s.mode() == LinkMode::Udp)
        s.Add(true, QByteArray::fromHex("4E5455 01020304"), Down({}, {}));
    const Bytes whole = OnLink(s.mode(), time, {});
    // Cuts off the last four bytes. A frame shaped like 59 02 00 04 09 10 47 keeps only 59 02 00,
    // so class and code are gone and no command name can be expected.
    s.Add(true, ToQt(ByteView(whole).first(whole.size() - 4)), Down({}, {}, true));
}

// Two frames in one record, a short one and one with a wrong lead byte.
void AddBatchesAndDamage(Script& s) {
    const UplinkFrame probe = ProbeFrame(kStamp);
    const UplinkFrame heartbeat = HeartbeatIndication(kStamp, 10);
    // Both frames sit in one packet, so their texts must appear as two values in the order of the
    // bytes.
    s.Add(false, ToQt(probe) + ToQt(heartbeat), Up({ConsoleText(probe, 0), ConsoleText(heartbeat, 0)}));
    // Five bytes are too few for a frame, and the dissector must show the console's own complaint
    // as well as the malformed mark.
    s.Add(false, ToQt(ByteView(probe).first(5)), Up({QStringLiteral("非“ED”格式命令:")}, true));
    UplinkFrame wrongLead = probe;
    wrongLead[0] = 0xEE;
    // With a wrong lead byte no text at all is expected, only the malformed mark.
    s.Add(false, ToQt(wrongLead), Up({}, true));
}

void WriteCapture(const Script& s, const QString& path) {
    CaptureRecorder recorder;
    QVERIFY2(recorder.start(path), qPrintable(recorder.errorString()));
    // Times are computed from one starting moment, so the three-second gap exists in the capture
    // without the test having to wait for it.
    const QDateTime origin = QDateTime::currentDateTimeUtc();
    for (const Record& r : s.records()) {
        const QDateTime when = origin.addMSecs(r.atMs);
        // The serial recorder is told the direction. For UDP it lies in the endpoints, which are
        // swapped between sent and received records.
        if (s.mode() == LinkMode::Serial) {
            recorder.recordSerial(r.sent ? CaptureRecorder::Direction::Sent
                                         : CaptureRecorder::Direction::Received,
                                  r.bytes, when);
        } else if (r.sent) {
            recorder.recordUdp(kConsoleAddress, kConsolePort, kGatewayAddress, kGatewayPort, r.bytes, when);
        } else {
            recorder.recordUdp(kGatewayAddress, kGatewayPort, kConsoleAddress, kConsolePort, r.bytes, when);
        }
    }
    recorder.stop();
    // Checked again after the stop, so an error that arises while writing or closing also fails
    // the test.
    QVERIFY2(recorder.errorString().isEmpty(), qPrintable(recorder.errorString()));
}

QString Describe(const Record& r) {
    return QString::fromLatin1(r.bytes.toHex(' '));
}

void CheckPacket(const tshark::PacketFields& got, const Record& r) {
    const Expected& e = r.expected;
    const QString where = Describe(r);
    QVERIFY2(got.value("_ws.lua.error").isEmpty(), qPrintable(where));
    // A packet with several frames may give the direction more than once, and each value must
    // agree. The check after the loop catches a packet that gives none.
    for (const QString& direction : got.value("varno.direction"))
        QVERIFY2(direction == e.direction, qPrintable(where));
    QVERIFY2(!got.value("varno.direction").isEmpty(), qPrintable(where));
    // Compares whole lists, so a missing, extra or reordered text fails. The message shows both
    // sides and the malformed reasons.
    QVERIFY2(got.value("varno.text") == e.texts,
             qPrintable(where + u'\n' + got.value("varno.text").join(u'|') + u'\n' + e.texts.join(u'|') +
                        u'\n' + got.value("varno.malformed").join(u'|')));
    // An absent field yields an empty string here, which equals the empty command of an uplink
    // record; the checksum comparison works the same way.
    QCOMPARE(got.value("varno.command").value(0), e.command);
    QCOMPARE(got.value("varno.checksum.status").value(0), e.checksum);
    // The unequal sign is intended: a sound record needs the field empty (true against false), a
    // damaged one needs it filled (false against true).
    QVERIFY2(got.value("varno.malformed").isEmpty() != e.malformed, qPrintable(where));
    // An absent field converts to 0, the value that stands for no answered query.
    QCOMPARE(got.value("varno.response_to").value(0).toInt(), e.responseTo);
}

QString Dissector() {
    return QStringLiteral(VARNO_DISSECTOR);
}

} // namespace

// Lets the link mode travel through the test data table as a column value. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(LinkMode)

class EndToEndWiresharkTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void recordedCaptureMatchesTheConsole_data();
    void recordedCaptureMatchesTheConsole();
    void catalogueNamesEveryGatewayCommandAsEchoed();
    void recorderNamesItsFileAndReportsAnUnwritableOne();
    void loopbackCaptureOfConsoleAndSimulator();
};

// Qt Test calls this before every test function and data row, so the requirement also covers the
// tests that never run tshark themselves.
void EndToEndWiresharkTest::init() {
    REQUIRE_TOOL(!tshark::Program().isEmpty(), "tshark");
}

void EndToEndWiresharkTest::recordedCaptureMatchesTheConsole_data() {
    QTest::addColumn<LinkMode>("mode");
    QTest::newRow("udp") << LinkMode::Udp;
    QTest::newRow("serial") << LinkMode::Serial;
}

void EndToEndWiresharkTest::recordedCaptureMatchesTheConsole() {
    QFETCH(LinkMode, mode);
    // The unsolicited frames must come before the first query, since they are expected to stand
    // alone. The later groups only append, so frame numbers already handed out stay valid.
    Script script(mode);
    AddUnsolicitedFrames(script);
    AddQueriesAndAnswers(script);
    AddDownlinkFrames(script);
    AddBatchesAndDamage(script);
    if (mode == LinkMode::Udp) {
        const Bytes port = BuildSetGatewayPortFrame("127.0.0.1", "5123");
        // This frame is not built from a command header: its name comes from a constant and no
        // checksum is expected.
        script.Add(true, ToQt(port), Down(QString::fromUtf8(kSetGatewayPortName), {}));
    }

    QTemporaryDir folder;
    const QString capture = folder.filePath(QStringLiteral("capture.pcapng"));
    WriteCapture(script, capture);
    const tshark::Dissection dissection = tshark::Dissect(Dissector(), capture, kFields);
    QVERIFY2(dissection.ok && dissection.errors.isEmpty(), qPrintable(dissection.errors));
    // Ends the test on a mismatch, so the index in the loop below stays within both lists and
    // pairs each packet with its own record.
    QCOMPARE(dissection.packets.size(), static_cast<qsizetype>(script.records().size()));
    for (std::size_t i = 0; i < script.records().size(); ++i)
        CheckPacket(dissection.packets[static_cast<qsizetype>(i)], script.records()[i]);
}

// The name under a class and code holds the name each command echoes.
void EndToEndWiresharkTest::catalogueNamesEveryGatewayCommandAsEchoed() {
    for (const gateway::CommandRow& row : gateway::CommandRows()) {
        const QString name = QString::fromStdString(EchoedName(row.label));
        // A full-width colon left in the name would mean that the label's surrounding wording was
        // not stripped. The last comparison of this test shows such a label and the bare name it
        // must give.
        QVERIFY2(!name.isEmpty() && !name.contains(u'：'), qPrintable(name));
        // Commands that share a class and code are listed in one entry, separated by a slash, so
        // the echoed name has to equal one of the parts.
        QVERIFY2(CatalogueName(row.header).split(QStringLiteral(" / ")).contains(name), qPrintable(name));
    }
    QCOMPARE(CatalogueName({0x02, 0x00, 0x04, 0x03}), QStringLiteral("获取无线属性"));
    QCOMPARE(QString::fromStdString(EchoedName("\r\n发送指令：单终端快捷令 命令：")),
             QStringLiteral("单终端快捷令"));
}

void EndToEndWiresharkTest::recorderNamesItsFileAndReportsAnUnwritableOne() {
    // Single-digit hour, minute and second show the zero padding: 9:05:07 must become 090507.
    const QDateTime moment(QDate(2026, 12, 15), QTime(9, 5, 7));
    QCOMPARE(CaptureRecorder::DefaultPath(QStringLiteral("/work"), QStringLiteral("log"), moment),
             QStringLiteral("/work/log/capture20261215-090507.pcapng"));

    QTemporaryDir folder;
    // A plain file stands where the path needs a folder, so the recorder cannot create its file
    // there. Unlike removed permissions, this also holds for root.
    const QString blocker = folder.filePath(QStringLiteral("file"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    CaptureRecorder recorder;
    QVERIFY(!recorder.start(blocker + QStringLiteral("/capture.pcapng")));
    QVERIFY(!recorder.errorString().isEmpty());
    QVERIFY(!recorder.isRecording());
    // Recording after a failed start must do nothing, and in particular must not create the file
    // after all.
    recorder.recordSerial(CaptureRecorder::Direction::Received, QByteArray(32, '\xED'));
    QVERIFY(!QFile::exists(blocker + QStringLiteral("/capture.pcapng")));
}

// tshark itself captures the loopback traffic of the console and the simulator.
void EndToEndWiresharkTest::loopbackCaptureOfConsoleAndSimulator() {
    if (geteuid() != 0)
        QSKIP("capturing on the loopback interface needs root");
    // The port is chosen up front because the capture filter needs it before the simulator exists.
    const quint16 simulatorPort = FreeUdpPort();
    QVERIFY(simulatorPort != 0);

    QTemporaryDir folder;
    const QString capture = folder.filePath(QStringLiteral("loopback.pcapng"));
    tshark::LoopbackCapture tap;
    // The capture starts before the console connects, so the very first datagrams are in it.
    if (!tap.Start(QStringLiteral("udp port %1").arg(simulatorPort), capture))
        QSKIP(qPrintable(QStringLiteral("tshark cannot capture here: ") + tap.failure()));

    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    bench.UseFixedPorts(0, simulatorPort);
    QVERIFY2(bench.Connect(ConsoleWithSimulator::Link::Udp, {"--quiet"}), qPrintable(bench.failure()));
    QVERIFY(bench.WaitUntilSendable());
    const qsizetype portSetAt = bench.Log().size();
    bench.Click(1098); // 设置网关端口
    // Its answer, arriving late, would be taken for the answer to the first query below.
    QVERIFY(bench.WaitForLog(QStringLiteral("基本应答--OK--"), 10000, portSetAt));
    // Each button is paired with text that only its decoded answer brings to the log, which ties
    // every step to its own reply.
    const struct {
        int button;
        const char* decoded;
    } steps[] = {{1006, "无线参数-"}, {1035, "版本号:"}, {1033, "运行信息"}, {1031, "数据应答--OW--"}};
    for (const auto& step : steps) {
        const qsizetype before = bench.Log().size();
        bench.Click(step.button, kGatewayPage);
        QVERIFY(bench.WaitForLog(QString::fromUtf8(step.decoded), 5000, before));
        // The next click has to wait until the console may send again.
        QVERIFY(bench.WaitUntilSendable());
    }
    // Leaves tshark half a second to pick up the last datagrams before the capture ends.
    QTest::qWait(500);
    QVERIFY(tap.Stop());
    // The README's sample capture is this one.
    if (const QString keep = qEnvironmentVariable("VARNO_KEEP_CAPTURE"); !keep.isEmpty()) {
        // QFile::copy does not overwrite an existing file, so an older sample has to be removed
        // first.
        QFile::remove(keep);
        QVERIFY(QFile::copy(capture, keep));
    }

    const tshark::Dissection dissection = tshark::Dissect(Dissector(), capture, kFields);
    QVERIFY2(dissection.ok && dissection.errors.isEmpty(), qPrintable(dissection.errors));
    const QString log = bench.Log();
    QStringList commands;
    int uplinkTexts = 0;
    // Live traffic has no script to match by index, so each packet is checked on its own and the
    // command names are collected for the check below.
    for (const tshark::PacketFields& packet : dissection.packets) {
        QVERIFY(packet.value("_ws.lua.error").isEmpty());
        QVERIFY(packet.value("varno.malformed").isEmpty());
        commands << packet.value("varno.command");
        for (const QString& status : packet.value("varno.checksum.status"))
            QCOMPARE(status, QStringLiteral("good"));
        for (const QString& text : packet.value("varno.text")) {
            // The leading line break requires the text to begin a line of the log, so a match in
            // the middle of another line does not count.
            QVERIFY2(log.contains(QStringLiteral("\r\n") + text), qPrintable(text));
            ++uplinkTexts;
        }
    }
    for (const char* name : {"设置网关端口", "获取无线属性", "查询版本号", "获取运行信息", "获取当前时间"})
        QVERIFY2(commands.contains(QString::fromUtf8(name)), qPrintable(commands.join(u',')));
    // One decoded text for each of the four queries is the least to expect. Without this, a
    // capture with no uplink text would pass the loop unchecked.
    QVERIFY(uplinkTexts >= 4);
}

QTEST_MAIN(EndToEndWiresharkTest)
#include "tst_e2e_wireshark.moc"
