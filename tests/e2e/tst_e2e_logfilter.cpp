// The live filter in the real window while the simulator streams 1 000 frames a second:
// matching lines keep arriving, nothing else shows, the hidden lines are counted, Escape
// brings the whole log back.
#include "app/MainWindow.h"
#include "support/ConsoleWithSimulator.h"
#include "widgets/DisplayLog.h"
#include "widgets/LineFilter.h"
#include "widgets/LogView.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

class EndToEndLogFilterTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_bench.reset(); }
    void filterHoldsUnderAThousandFramesASecond_data();
    void filterHoldsUnderAThousandFramesASecond();

private:
    DisplayLog& Log() { return m_bench->window().displayLog(); }
    QLineEdit* FilterBox() { return m_bench->window().findChild<QLineEdit*>(QStringLiteral("logFilter")); }
    qint64 ShownLines() { return Log().view()->ShownText().count(u'\n') + 1; }

    std::unique_ptr<ConsoleWithSimulator> m_bench;
};

void EndToEndLogFilterTest::init() {
    m_bench = std::make_unique<ConsoleWithSimulator>(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(m_bench->Connect(ConsoleWithSimulator::Link::Udp, {"--rate", "1000", "--terminals", "20"}),
             qPrintable(m_bench->failure()));
    m_bench->window().show();
    m_bench->Click(1031, "CDialog1"); // the simulator learns where the console is
    QVERIFY(QTest::qWaitFor([this] { return Log().LineCount() > 2000; }, 20000));
}

void EndToEndLogFilterTest::filterHoldsUnderAThousandFramesASecond_data() {
    QTest::addColumn<QString>("filter");
    QTest::newRow("terminal") << QStringLiteral("ID=5");
    QTest::newRow("text") << QStringLiteral("上行P包");
    QTest::newRow("expression") << QStringLiteral("/ID=00(0[1-4])\\b/");
}

void EndToEndLogFilterTest::filterHoldsUnderAThousandFramesASecond() {
    QFETCH(QString, filter);
    QLineEdit* box = FilterBox();
    QVERIFY(box);
    box->setFocus();
    // Typed key by key where the test keyboard has the keys; Chinese comes in as an input
    // method would put it.
    const bool ascii = std::all_of(filter.begin(), filter.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        QTest::keyClicks(box, filter);
    else
        box->insert(filter);
    QCOMPARE(box->text(), filter);
    const LineFilter matcher = LineFilter::Parse(filter);

    // Matching lines that arrive after the filter was set show up below the earlier ones.
    const qint64 first = ShownLines();
    const qint64 hiddenFirst = Log().hiddenLines();
    QVERIFY2(
        QTest::qWaitFor(
            [&] { return ShownLines() >= first + 20 && Log().hiddenLines() > hiddenFirst + 2000; }, 20000),
        qPrintable(QStringLiteral("%1 %2").arg(ShownLines()).arg(Log().hiddenLines())));
    for (const QString& line : Log().view()->ShownText().split(u'\n'))
        QVERIFY2(matcher.Matches(line), qPrintable(line));
    auto* hidden = m_bench->window().findChild<QLabel*>(QStringLiteral("logFilterHidden"));
    QVERIFY(hidden->isVisible());
    QVERIFY(hidden->text().startsWith(QStringLiteral("已隐藏 ")));
    QVERIFY(Log().view()->following());

    QTest::keyClick(box, Qt::Key_Escape);
    QCOMPARE(box->text(), QString());
    QCOMPARE(Log().hiddenLines(), 0);
    QVERIFY(!hidden->isVisible());
    const int before = Log().LineCount(); // lines keep coming: the view shows at least these
    QVERIFY(ShownLines() >= before);
}

QTEST_MAIN(EndToEndLogFilterTest)
#include "tst_e2e_logfilter.moc"
