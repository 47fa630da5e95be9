// Order under traffic, with the engine on its own thread as in the program: every datagram
// the console took reaches the day's file once and in arrival order across saves, a flood and
// the close; presses on several pages leave in the order they were made; find in the log
// keeps up with lines arriving and leaving.
#include "app/MainWindow.h"
#include "app/NumberSettings.h"
#include "support/EngineInnards.h"
#include "session/ConsoleSession.h"
#include "session/receive/ReceiveQueue.h"
#include "session/send/SendGate.h"
#include "support/DayFiles.h"
#include "support/EngineHold.h"
#include "support/FakeGateway.h"
#include "support/FreeUdpPort.h"
#include "support/UdpFlood.h"
#include "support/WindowFixture.h"
#include "widgets/ControlById.h"
#include "widgets/DisplayLog.h"
#include "widgets/LogFindBar.h"
#include "widgets/LogView.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QTest>

#include <chrono>
#include <memory>
#include <thread>

namespace {

// A probe report whose body carries n, so each one can be told apart in the file.
QByteArray NumberedReport(qint64 n) {
    QByteArray frame = QByteArray::fromHex("ED017856341270");
    for (int shift = 24; shift >= 0; shift -= 8)
        frame.append(char((n >> shift) & 0xFF));
    frame.append(QByteArray(21, '\0'));
    return frame;
}

// The numbers of the reports in the day's files, in the order the files hold them.
QList<qint64> NumbersInTheDayFiles() {
    const QRegularExpression hexLine(
        QStringLiteral("\r\nED 01 78 56 34 12 70 ([0-9A-F]{2}) ([0-9A-F]{2}) ([0-9A-F]{2}) ([0-9A-F]{2}) "));
    QList<qint64> numbers;
    for (const QRegularExpressionMatch& match : hexLine.globalMatch(DayFilesText()))
        numbers << (match.captured(1) + match.captured(2) + match.captured(3) + match.captured(4))
                       .toLongLong(nullptr, 16);
    return numbers;
}

struct Press {
    const char* page;
    int id;
};

} // namespace

class TrafficOrderTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyTakenReportReachesTheFileOnceInOrder();
    void pressesFromSeveralPagesLeaveInTheirOrder();
    void findKeepsUpWithLinesArrivingAndLeaving();

private:
    void ConnectUdp();
    // Presses the button once the gate's spacing allows it; false when there is no such button.
    bool PressWhenAllowed(const Press& press);
    // The frame the press sent, alone.
    QByteArray FrameOf(const Press& press);
    // The find bar's matches are exactly the scrollback's lines holding the text, and the
    // next match is one of them; empty when so.
    QString FindMismatch(const QString& needle);
    // Datagrams the link dropped so far.
    qint64 Dropped();

    std::unique_ptr<WindowFixture> m_fixture;
    quint16 m_localPort = 0;
};

void TrafficOrderTest::init() {
    m_fixture = std::make_unique<WindowFixture>(QMessageBox::Ok, WindowStart::Later);
}

void TrafficOrderTest::cleanup() {
    m_fixture.reset();
}

void TrafficOrderTest::ConnectUdp() {
    m_localPort = FreeUdpPort();
    m_fixture->setText(1009, QStringLiteral("127.0.0.1"));
    m_fixture->setText(1008, QString::number(m_localPort));
    m_fixture->setText(1010, QString::number(m_fixture->peer().port()));
    m_fixture->click(1005);
    QCOMPARE(m_fixture->boxes().texts(), QStringList{});
}

// Bursts larger than the smallest queue, so drops fall between the lines kept, with pauses
// long enough for saves to fall among them.
void TrafficOrderTest::everyTakenReportReachesTheFileOnceInOrder() {
    QSettings().setValue(QLatin1String(varno::settings::kReceiveQueueBytes.key), 64 * 1024);
    auto forgetLimit =
        qScopeGuard([] { QSettings().remove(QLatin1String(varno::settings::kReceiveQueueBytes.key)); });
    m_fixture->StartWindow();
    ConnectUdp();
    MainWindow& window = m_fixture->window();

    constexpr qint64 kReports = 60000;
    const auto inBursts = [](qint64 n) {
        if (n % 4000 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        return NumberedReport(n);
    };
    UdpFlood flood(m_localPort, inBursts, kReports);
    for (int save = 0; save < 3; ++save) {
        QTest::qWait(150);
        window.SaveDisplayLog();
    }
    QTRY_VERIFY_WITH_TIMEOUT(flood.finished(), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->text(1016).toLongLong() / 32 + Dropped(), kReports, 60000);
    const qint64 taken = kReports - Dropped();
    m_fixture->Reopen(); // closed as the operator closes it

    const QList<qint64> numbers = NumbersInTheDayFiles();
    QCOMPARE(numbers.size(), taken);
    for (qsizetype i = 1; i < numbers.size(); ++i)
        QVERIFY2(numbers[i - 1] < numbers[i],
                 qPrintable(QStringLiteral("report %1 after %2").arg(numbers[i]).arg(numbers[i - 1])));
}

bool TrafficOrderTest::PressWhenAllowed(const Press& press) {
    MainWindow& window = m_fixture->window();
    const auto spacing = [&] {
        return EngineOf(window).Get([&] { return SessionOf(window).sendGate().spacing(); });
    };
    if (!QTest::qWaitFor([&] { return !spacing(); }, 10000))
        return false;
    auto* page = window.findChild<QWidget*>(QLatin1String(press.page));
    auto* button = page ? varno::Control<QAbstractButton>(*page, press.id) : nullptr;
    if (!button)
        return false;
    button->click();
    return true;
}

QByteArray TrafficOrderTest::FrameOf(const Press& press) {
    const qsizetype before = m_fixture->peer().received().size();
    if (!PressWhenAllowed(press) || !m_fixture->peer().WaitForDatagrams(int(before) + 1, 5000))
        return {};
    return m_fixture->peer().received().at(before);
}

// Each press is learnt alone first, then the same presses follow each other as closely as
// the gate allows, in another order.
void TrafficOrderTest::pressesFromSeveralPagesLeaveInTheirOrder() {
    m_fixture->StartWindow();
    ConnectUdp();
    const QList<Press> presses{{"CDialog1", 1031}, {"CDialog2", 1095}, {"CDialog3", 1018},
                               {"CDialog4", 1096}, {"CDialog1", 1034}, {"CDialog2", 1007},
                               {"CDialog3", 1022}, {"CDialog2", 1006}};
    QList<QByteArray> frames;
    for (const Press& press : presses) {
        frames << FrameOf(press);
        QVERIFY2(!frames.last().isEmpty(), qPrintable(QStringLiteral("%1 %2").arg(press.page).arg(press.id)));
    }
    QCOMPARE(QSet<QByteArray>(frames.begin(), frames.end()).size(), frames.size());

    m_fixture->peer().ClearReceived();
    QList<QByteArray> expected;
    for (int round = 0; round < 3; ++round) {
        for (qsizetype i = presses.size() - 1; i >= 0; --i) {
            const qsizetype which = (i * 3 + round) % presses.size();
            QVERIFY(PressWhenAllowed(presses[which]));
            expected << frames[which];
        }
    }
    QVERIFY(m_fixture->peer().WaitForDatagrams(int(expected.size())));
    QCOMPARE(m_fixture->peer().received(), expected);
    QCOMPARE(m_fixture->boxes().texts(), QStringList{});
}

qint64 TrafficOrderTest::Dropped() {
    MainWindow& window = m_fixture->window();
    return EngineOf(window).Get([&] { return SessionOf(window).droppedDatagrams(); });
}

QString TrafficOrderTest::FindMismatch(const QString& needle) {
    const EngineHold hold(EngineOf(m_fixture->window()));
    LogView& view = *m_fixture->window().displayLog().view();
    const varno::Guarded<varno::LineStore>& store = m_fixture->window().displayLog().store();
    view.Refresh(); // as the repaint tick does
    const qint64 holding = store.Read([&](const varno::LineStore& lines) {
        qint64 count = 0;
        for (qint64 n = lines.firstNumber(); n < lines.endNumber(); ++n)
            count += lines.at(n).text.contains(needle, Qt::CaseInsensitive) ? 1 : 0;
        return count;
    });
    if (view.finder().count() != holding)
        return QStringLiteral("%1 matches, %2 lines hold it").arg(view.finder().count()).arg(holding);
    if (holding == 0)
        return {};
    view.FindNext();
    const std::optional<qint64> current = view.finder().current();
    return store.Read([&](const varno::LineStore& lines) -> QString {
        if (!current || *current < lines.firstNumber() || *current >= lines.endNumber())
            return QStringLiteral("the next match is not in the scrollback");
        if (!lines.at(*current).text.contains(needle, Qt::CaseInsensitive))
            return QStringLiteral("the next match, line %1, does not hold the text").arg(*current);
        return {};
    });
}

// A small scrollback, so lines leave while the flood comes; the matches are checked between
// the slices in which the lines arrive, and at the end.
void TrafficOrderTest::findKeepsUpWithLinesArrivingAndLeaving() {
    QSettings().setValue(QLatin1String(varno::settings::kScrollbackLines.key), 3000);
    auto forgetBound =
        qScopeGuard([] { QSettings().remove(QLatin1String(varno::settings::kScrollbackLines.key)); });
    m_fixture->StartWindow();
    ConnectUdp();
    // Reports whose number ends in 0F (or 0F00): a few in every scrollback's worth.
    const QString needle = QStringLiteral("0f 00 00 00 00 00 00");
    LogView& view = *m_fixture->window().displayLog().view();
    view.OpenFind();
    QTest::keyClicks(view.findBar()->findChild<QLineEdit*>(), needle);

    constexpr qint64 kReports = 20000;
    UdpFlood flood(m_localPort, NumberedReport, kReports);
    QStringList mismatches;
    int checks = 0;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        ++checks;
        const QString mismatch = FindMismatch(needle);
        if (!mismatch.isEmpty())
            mismatches << mismatch;
    });
    check.start(10);
    QTRY_VERIFY_WITH_TIMEOUT(flood.finished(), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->text(1016).toLongLong() / 32 + Dropped(), kReports, 60000);
    check.stop();
    QCOMPARE(mismatches, QStringList{});
    QVERIFY(checks > 0);
    QCOMPARE(FindMismatch(needle), QString());
    QVERIFY(view.finder().count() > 0);
}

QTEST_MAIN(TrafficOrderTest)
#include "tst_trafficorder.moc"
