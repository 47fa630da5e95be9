// A command-bar row holding the frame a query button sends: the window decodes its answer
// as it decodes the button's, over UDP and over the simulator's pseudo-terminal; so does a row
// that builds that frame from placeholders (the simulator checks length and checksum its own way).
#include "app/MainWindow.h"
#include "support/ConsoleWithSimulator.h"

#include <QCheckBox>
#include <QTest>

using Link = ConsoleWithSimulator::Link;

Q_DECLARE_METATYPE(Link)

namespace {

constexpr const char* kCommandBar = "CDialog5";
constexpr int kAddRow = 1129; // "+"
// Row 1's HEX box, command text and send button.
constexpr int kHexBox = 11400;
constexpr int kCommand = 11600;
constexpr int kSend = 11180;

} // namespace

class EndToEndRawQueryTest : public QObject {
    Q_OBJECT
private slots:
    void rowAnswerIsDecodedLikeTheButtons_data();
    void rowAnswerIsDecodedLikeTheButtons();
};

void EndToEndRawQueryTest::rowAnswerIsDecodedLikeTheButtons_data() {
    QTest::addColumn<Link>("link");
    QTest::addColumn<QString>("row");
    const QString frame = QStringLiteral("59 02 00 04 09 10 47");
    const QString placeholders = QStringLiteral("59 {len} 04 09 {cs} 47");
    QTest::newRow("udp") << Link::Udp << frame;
    QTest::newRow("serial") << Link::Serial << frame;
    QTest::newRow("udp, placeholders") << Link::Udp << placeholders;
    QTest::newRow("serial, placeholders") << Link::Serial << placeholders;
}

void EndToEndRawQueryTest::rowAnswerIsDecodedLikeTheButtons() {
    QFETCH(Link, link);
    QFETCH(QString, row);
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(bench.Connect(link, {"--quiet"}), qPrintable(bench.failure()));
    QVERIFY(bench.WaitUntilSendable(10000));
    bench.Click(kAddRow, kCommandBar); // a fresh folder has no rows
    qobject_cast<QCheckBox*>(bench.Control(kHexBox, kCommandBar))->setChecked(true);
    bench.SetText(kCommand, row, kCommandBar);
    const qsizetype from = bench.Log().size();
    bench.Click(kSend, kCommandBar);
    QVERIFY2(bench.WaitForLog(QStringLiteral("数据应答--OW-- 版本号:VGW-SIM"), 10000, from),
             qPrintable(bench.Log()));
}

QTEST_MAIN(EndToEndRawQueryTest)
#include "tst_e2e_rawquery.moc"
