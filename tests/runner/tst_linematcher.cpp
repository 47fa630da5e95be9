// An expect's expression gives up on a runaway line by counting its steps, so the verdict is
// the same on a slow, loaded or instrumented build as on a fast one.
#include "session/transcript/LineMatcher.h"

#include <QTest>

using varno::LineMatcher;

class LineMatcherTest : public QObject {
    Q_OBJECT
private slots:
    void verdicts_data();
    void verdicts();
    void capturesComeBackWithTheLine();
};

// The runaway rows use nested repetition that can be split in very many ways, and end in something
// that cannot match, so the search has to try those splits until its step limit ends it.
void LineMatcherTest::verdicts_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("matched");
    QTest::addColumn<bool>("gaveUp");
    const QString report = QStringLiteral("T=6B21F14C.21  类型=上行U包关闭申请  ") + QString(120, u'x');
    QTest::newRow("literal found") << "上行U包" << report << true << false;
    QTest::newRow("literal absent") << "过程结束指示" << report << false << false;
    QTest::newRow("wildcards absent") << ".*类型.*申请.*结束" << report << false << false;
    QTest::newRow("runaway") << "^(.+)+[^\\s\\S]" << report << false << true;
    QTest::newRow("runaway on a short line") << "^(x+x+)+[^x]" << QString(40, u'x') << false << true;
    // The same expression as above, but eight characters leave few enough splits to finish. It
    // must report a plain mismatch, not a surrender.
    QTest::newRow("short line within its share") << "^(x+x+)+[^x]" << QString(8, u'x') << false << false;
}

void LineMatcherTest::verdicts() {
    QFETCH(QString, pattern);
    QFETCH(QString, line);
    QFETCH(bool, matched);
    QFETCH(bool, gaveUp);
    const LineMatcher matcher{QRegularExpression(pattern)};
    const varno::LineMatch match = matcher.Match(line);
    QCOMPARE(match.matched, matched);
    QCOMPARE(match.gaveUp, gaveUp);
}

void LineMatcherTest::capturesComeBackWithTheLine() {
    const LineMatcher matcher{QRegularExpression(QStringLiteral("版本号:(\\S+)"))};
    const QString line = QStringLiteral("T=6B218CAA.97  数据应答--OW-- 版本号:VGW-SIM");
    const varno::LineMatch match = matcher.Match(line);
    QVERIFY(match.matched);
    QCOMPARE(match.groups, (QStringList{QStringLiteral("版本号:VGW-SIM"), QStringLiteral("VGW-SIM")}));
    QCOMPARE(match.line, line);
}

QTEST_GUILESS_MAIN(LineMatcherTest)
#include "tst_linematcher.moc"
