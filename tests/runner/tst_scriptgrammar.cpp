// How steps read: an expect's options in either order, busy-wait, and the test case names of
// steps inside repeats.
#include "JUnitReport.h"
#include "Script.h"

#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using varno::runner::ParseScript;
using varno::runner::Script;
using varno::runner::Step;

// These tests call ParseScript directly, with no gateway or runner process, and look at the steps
// it returns. Two of them are driven by rows: one compares the pattern, wait and capture name of a
// script's last step, the other the busy-wait stored in each step. The last test unrolls nested
// repeats, pairs each step with a made-up passing outcome and reads the test case names back from
// the JUnit file.
class ScriptGrammarTest : public QObject {
    Q_OBJECT
private slots:
    void expectOptionsInEitherOrder_data();
    void expectOptionsInEitherOrder();
    void busyWaitSetsThePressesAfterIt_data();
    void busyWaitSetsThePressesAfterIt();
    void testCasesInRepeatsCarryTheirIteration();
};

void ScriptGrammarTest::expectOptionsInEitherOrder_data() {
    QTest::addColumn<QString>("script"); // the last line is the expect looked at
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("withinMs");
    QTest::addColumn<QString>("captureName");
    QTest::newRow("as, then within") << R"(expect V(\d+) as V within 500)"
                                     << R"(V(\d+))" << 500 << "V";
    QTest::newRow("within, then as") << R"(expect V(\d+) within 500 as V)"
                                     << R"(V(\d+))" << 500 << "V";
    QTest::newRow("within only") << "expect x within 20"
                                 << "x" << 20 << "";
    // With neither a within nor a timeout line, an expect waits 3000 ms.
    QTest::newRow("as only") << "expect x as N_2"
                             << "x" << 3000 << "N_2";
    // Options are taken only from the end of the line. Here "c d" is not a single name and "b" is
    // not a number, so the whole text remains the pattern.
    QTest::newRow("options inside the expression stay") << "expect a within b as c d"
                                                        << "a within b as c d" << 3000 << "";
    // Only the last within counts as the option, giving 6 ms; the earlier one stays in the
    // pattern.
    QTest::newRow("each option once") << "expect a within 5 within 6"
                                      << "a within 5" << 6 << "";
    QTest::newRow("timeout is the default") << "timeout 700\nexpect x as N"
                                            << "x" << 700 << "N";
    // The capture gets its value only during a run, so the pattern still reads ${D} after parsing.
    // The within 100 of the first line does not carry over: the last expect is back at 3000.
    QTest::newRow("the name is known after either order")
        << "expect (\\d) as D within 100\ncheck ${D} == 1\nexpect ${D}"
        << "${D}" << 3000 << "";
}

void ScriptGrammarTest::expectOptionsInEitherOrder() {
    QFETCH(QString, script);
    QFETCH(QString, pattern);
    QFETCH(int, withinMs);
    QFETCH(QString, captureName);
    const Script parsed = ParseScript(script + u'\n', QString());
    QVERIFY2(parsed.errors.isEmpty(), qPrintable(parsed.errors.join(u'\n')));
    // back() on an empty vector is undefined, so this check has to come before it.
    QVERIFY(!parsed.steps.empty());
    const Step& expect = parsed.steps.back();
    QCOMPARE(expect.patternText, pattern);
    QCOMPARE(expect.withinMs, withinMs);
    QCOMPARE(expect.captureName, captureName);
}

void ScriptGrammarTest::busyWaitSetsThePressesAfterIt_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("option"); // --busy-wait
    QTest::addColumn<QList<int>>("waits");
    QTest::addColumn<QString>("error");
    const QString press = QStringLiteral("press gateway 查询版本\n");
    QTest::newRow("default") << press << 10000 << QList<int>{10000} << "";
    QTest::newRow("option") << press << 300 << QList<int>{300} << "";
    // The option applies until the script sets its own value: the first press keeps 300, the one
    // after the busy-wait line gets 50.
    QTest::newRow("step after the option")
        << press + "busy-wait 50\n" + press << 300 << QList<int>{300, 50} << "";
    // Zero is a real setting and must not fall back to the option's 10000.
    QTest::newRow("no wait at all") << "busy-wait 0\n" + press << 10000 << QList<int>{0} << "";
    QTest::newRow("not milliseconds")
        << "busy-wait soon\n" + press << 10000 << QList<int>{} << "line 1: busy-wait needs milliseconds";
    // A day is 24 × 60 × 60 × 1000 = 86400000 ms, and this is one more. It gets the same message
    // as a value that is no number.
    QTest::newRow("more than a day") << "busy-wait 86400001\n" + press << 10000 << QList<int>{}
                                     << "line 1: busy-wait needs milliseconds";
}

void ScriptGrammarTest::busyWaitSetsThePressesAfterIt() {
    QFETCH(QString, script);
    QFETCH(int, option);
    QFETCH(QList<int>, waits);
    QFETCH(QString, error);
    const Script parsed = ParseScript(script, QString(), {}, option);
    QCOMPARE(parsed.errors, error.isEmpty() ? QStringList() : QStringList{error});
    if (!error.isEmpty())
        return;
    QList<int> found;
    // Each step is collected, whatever its kind, so a busy-wait line that became a step of its own
    // would make the list too long.
    for (const Step& step : parsed.steps)
        found << step.gateWaitMs;
    QCOMPARE(found, waits);
}

void ScriptGrammarTest::testCasesInRepeatsCarryTheirIteration() {
    // The script unrolls to seven steps: two outer rounds of two expects and one check, then the
    // single expect y.
    const Script parsed = ParseScript(
        QStringLiteral(
            "repeat 2\n  repeat 2\n    expect x\n  end\n  check 1 == 1\nend\nrepeat 1\n  expect y\nend\n"),
        QString());
    QVERIFY2(parsed.errors.isEmpty(), qPrintable(parsed.errors.join(u'\n')));
    std::vector<varno::runner::StepOutcome> outcomes;
    // Each outcome points into parsed.steps, so parsed must stay alive and unchanged until the
    // report is written.
    for (const Step& step : parsed.steps)
        outcomes.push_back({&step, varno::runner::StepOutcome::State::Passed, 0, {}});
    QTemporaryDir folder;
    const QString report = folder.filePath(QStringLiteral("report.xml"));
    // WriteJUnit returns an error text, and an empty one means the report was written.
    QCOMPARE(varno::runner::WriteJUnit(report, {{QStringLiteral("suite"), &outcomes, {}, 0}}), QString());
    QFile file(report);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList names;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("testcase"))
            names << xml.attributes().value(QLatin1String("name")).toString();
    QCOMPARE(names,
             (QStringList{"line 3 [1/2][1/2]: expect x", "line 3 [1/2][2/2]: expect x",
                          "line 5 [1/2]: check 1 == 1", "line 3 [2/2][1/2]: expect x",
                          "line 3 [2/2][2/2]: expect x", "line 5 [2/2]: check 1 == 1", "line 8: expect y"}));
}

QTEST_GUILESS_MAIN(ScriptGrammarTest)
#include "tst_scriptgrammar.moc"
