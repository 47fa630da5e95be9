// The session's capture with its real UDP link and a gateway socket on 127.0.0.1: both
// ends of every datagram, nothing of strangers, and a write that fails midway.
#include "protocol/capture/PcapngFormat.h"
#include "session/ConsoleSession.h"
#include "support/FileSizeLimit.h"
#include "support/PcapngPackets.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <QtEndian>

namespace {

const QHostAddress kLoopback(QStringLiteral("127.0.0.1"));

// A 32-byte heartbeat indication of the gateway.
QByteArray Heartbeat() {
    // The hex gives the first 8 bytes and resize adds 24 zeros. The explicit fill matters: the
    // received payload is compared with a second call, so each call must give the same bytes.
    QByteArray frame = QByteArray::fromHex("ED05785634125000");
    frame.resize(32, '\0');
    return frame;
}

struct Ends {
    QHostAddress from;
    quint16 fromPort;
    QHostAddress to;
    quint16 toPort;
    QByteArray payload;
};

// An IPv4/UDP record as written for the UDP link.
Ends Parse(const QByteArray& packet) {
    const auto* p = reinterpret_cast<const uchar*>(packet.constData());
    // The low half of the first byte is the IPv4 header length in 32-bit words: 0x45 gives 5 * 4 =
    // 20, so the ports are at 20 and 22 and the payload starts at 28.
    const int header = (p[0] & 0x0F) * 4;
    return {QHostAddress(qFromBigEndian<quint32>(p + 12)), qFromBigEndian<quint16>(p + header),
            QHostAddress(qFromBigEndian<quint32>(p + 16)), qFromBigEndian<quint16>(p + header + 2),
            packet.mid(header + 8)};
}

} // namespace

// Each test gets a fresh session and gateway socket on ports the system picks; only the folder is
// shared, so each test writes a file name of its own.
class CaptureTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void datagramsKeepBothEndsAndStrangersStayOut();
    void failedWriteEndsTheCaptureAndIsReported();

private:
    QTemporaryDir m_folder;
    QUdpSocket* m_gateway = nullptr;
    ConsoleSession* m_session = nullptr;
    quint16 m_consolePort = 0;
};

void CaptureTest::init() {
    m_gateway = new QUdpSocket;
    QVERIFY(m_gateway->bind(kLoopback, 0));
    QUdpSocket probe;
    QVERIFY(probe.bind(kLoopback, 0));
    m_consolePort = probe.localPort();
    // The probe only finds a free port. It has to let go of it before ConnectUdp binds the same
    // number.
    probe.close();
    m_session = new ConsoleSession;
    m_session->SetDestination(kLoopback.toString(), QString::number(m_gateway->localPort()));
    QString error;
    QVERIFY2(m_session->ConnectUdp(QString::number(m_consolePort), &error), qPrintable(error));
}

void CaptureTest::cleanup() {
    delete m_session;
    delete m_gateway;
}

void CaptureTest::datagramsKeepBothEndsAndStrangersStayOut() {
    const QString path = m_folder.filePath(QStringLiteral("udp.pcapng"));
    QString error;
    QVERIFY2(m_session->StartCapture(path, &error), qPrintable(error));
    QVERIFY(m_session->capturing());
    QVERIFY(m_session->SendGatewayPort(kLoopback.toString(), QString::number(m_consolePort)));
    QVERIFY(m_gateway->waitForReadyRead(10000));
    const QByteArray sent = m_gateway->receiveDatagram().data();

    QUdpSocket stranger;
    QVERIFY(stranger.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    stranger.writeDatagram(Heartbeat(), kLoopback, m_consolePort);
    m_gateway->writeDatagram(Heartbeat(), kLoopback, m_consolePort);
    QSignalSpy received(m_session, &ConsoleSession::receivedCountChanged);
    QTRY_COMPARE(received.size(), 1);
    // Leaves time for a wrongly accepted second datagram to show up before the count is taken. The
    // 2 is one record sent and one received.
    QTest::qWait(100);
    QCOMPARE(m_session->StopCapture(), 2);
    QVERIFY(!m_session->capturing());

    const QList<QByteArray> packets = PcapngPackets(path);
    QCOMPARE(packets.size(), 2);
    const Ends out = Parse(packets[0]);
    QCOMPARE(out.from, kLoopback);
    QCOMPARE(out.fromPort, m_consolePort);
    QCOMPARE(out.to, kLoopback);
    QCOMPARE(out.toPort, m_gateway->localPort());
    QCOMPARE(out.payload, sent);
    const Ends in = Parse(packets[1]);
    QCOMPARE(in.from, kLoopback);
    QCOMPARE(in.fromPort, m_gateway->localPort());
    QCOMPARE(in.to, kLoopback);
    QCOMPARE(in.toPort, m_consolePort);
    QCOMPARE(in.payload, Heartbeat());
}

void CaptureTest::failedWriteEndsTheCaptureAndIsReported() {
    const QString path = m_folder.filePath(QStringLiteral("full.pcapng"));
    QSignalSpy failed(m_session, &ConsoleSession::captureFailed);
    {
        // The file header fits and 16 bytes remain, fewer than the 28 that a record's IPv4 and UDP
        // headers need alone. So StartCapture succeeds and the first datagram's record is the
        // write that fails.
        const FileSizeLimit limit(varno::capture::CaptureFileHeader().size() + 16);
        QString error;
        QVERIFY2(m_session->StartCapture(path, &error), qPrintable(error));
        QVERIFY(m_session->SendGatewayPort(kLoopback.toString(), QString::number(m_consolePort)));
    }
    // The capture is over as soon as the send returns, while the signal is allowed to arrive later
    // through the event loop.
    QVERIFY(!m_session->capturing());
    QTRY_COMPARE(failed.size(), 1);
    QVERIFY(!failed[0][0].toString().isEmpty());
    QCOMPARE(failed[0][1].toLongLong(), 0);
    // The send itself went out.
    QVERIFY(m_gateway->waitForReadyRead(10000));
}

QTEST_MAIN(CaptureTest)
#include "tst_capture.moc"
