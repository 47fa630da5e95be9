// The script check is bounded: each limit at its edge passes, one beyond is one error naming
// its line, and files that are no regular files or too large are refused unread.
#include "Script.h"
#include "ScriptLimits.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using varno::runner::ParseScript;
using varno::runner::Script;
namespace limits = varno::runner;

namespace {

using Files = QMap<QString, QString>; // name → text, beside the script
using Sizes = QMap<QString, qint64>;  // name → bytes, beside the script

// The caller supplies the newline within the line; none is added here.
QString Lines(const QString& line, int times) {
    return line.repeated(times);
}

// `repeat 1` nested `depth` deep around one step.
QString Nested(int depth) {
    return Lines(QStringLiteral("repeat 1\n"), depth) + QStringLiteral("wait 0\n") +
           Lines(QStringLiteral("end\n"), depth);
}

// A line `set NAME xxx…` whose rest is `chars` characters long.
QString SetOfLength(const QString& name, qsizetype chars) {
    // The rest counts the name, one space and the filler, but not "set ". For name A and 1048576
    // characters that leaves 1048574 x's.
    return QStringLiteral("set %1 %2\n").arg(name, QString(chars - name.size() - 1, u'x'));
}

} // namespace

// ParseScript is fed scripts and included files that sit exactly at a limit or just past it, and
// its error list is compared as a whole, so a second error fails a test as much as a missing one.
// The row-driven tests first write their files into a temporary folder and then pass a script path
// in that folder, from which the includes are found. One covers lines, nesting, steps, unrolled
// lines and expansion, the other file sizes. The last test includes paths that are not regular
// files.
class ScriptLimitsTest : public QObject {
    Q_OBJECT
private slots:
    void limits_data();
    void limits();
    void fileSizes_data();
    void fileSizes();
    void filesThatAreNotRegularAreRefused();
};

void ScriptLimitsTest::limits_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("error"); // empty: passes
    const qsizetype line = limits::kMostLineChars;
    // A's value has 1048574 characters. Filled into the second line, with "B " before it, it makes
    // exactly 1048576 again, so both lines sit at the limit.
    QTest::newRow("line at its limit") << SetOfLength("A", line) + "set B ${A}\n" << Files{} << "";
    QTest::newRow("line beyond its limit")
        << SetOfLength("A", line - 1) + "set B ${A}${A}\nexpect ${B}\n"
        << Files{} << "line 2: the line is longer than 1048576 characters with its values filled in";
    QString doubling = QStringLiteral("set A0 x\n");
    for (int i = 1; i < 40; ++i)
        doubling += QStringLiteral("set A%1 ${A%2}${A%2}\n").arg(i).arg(i - 1);
    QTest::newRow("values doubling 39 times")
        << doubling + "expect ${A39}\n"
        << Files{} << "line 21: the line is longer than 1048576 characters with its values filled in";
    QTest::newRow("nesting at its limit") << Nested(100) << Files{} << "";
    QTest::newRow("nesting beyond") << Nested(101) << Files{}
                                    << "line 101: repeats and includes nest deeper than 100";
    // The error is the same as for 101 levels: checking ends at the first level too deep, without
    // reporting the others.
    QTest::newRow("nesting far beyond")
        << Nested(4000) << Files{} << "line 101: repeats and includes nest deeper than 100";
    QTest::newRow("includes count as nesting")
        << "repeat 1\ninclude a.txt\nend\n"
        << Files{{"a.txt", Nested(99)}} << "a.txt line 99: repeats and includes nest deeper than 100";
    QTest::newRow("steps at their limit") << "repeat 100000\nwait 0\nend\n" << Files{} << "";
    QTest::newRow("steps beyond") << "wait 0\nrepeat 100000\nwait 0\nend\n"
                                  << Files{} << "line 2: the script unrolls to more than 100000 steps";
    QTest::newRow("steps beyond without a repeat")
        << Lines("wait 0\n", 100001) << Files{}
        << "line 100001: the script unrolls to more than 100000 steps";
    // 1 + 4 × (1 + 2 × 99 999 + 1) + 1 + 2 × 99 999 = 1 000 000 lines passed, none a step.
    const QString unrolled =
        QStringLiteral("repeat 4\nrepeat 99999\nset A 1\nend\nend\nrepeat 99999\nset A 1\nend\n");
    // set lines produce no steps, so the limit on steps cannot be reached before the limit on
    // lines.
    QTest::newRow("unrolled lines at their limit") << unrolled << Files{} << "";
    QTest::newRow("unrolled lines beyond")
        << unrolled + "set A 1\n"
        << Files{} << "line 9: the script unrolls to more than 1000000 lines";
    QTest::newRow("empty repeats nested")
        << "repeat 100000\nrepeat 100000\nend\nend\n"
        << Files{} << "line 2: the script unrolls to more than 1000000 lines";
    // 1 MiB + 30 × 1 MiB + "30" + (1 MiB - 2) characters filled in: the whole allowance.
    const QString wide = SetOfLength("A", line) + "repeat 30\nset B ${A}\nend\n";
    // The last line supplies the remaining 1048574 characters: 32 × 1048576 = 33554432 in total.
    QTest::newRow("expansion at its limit") << wide + SetOfLength("C", line - 2) << Files{} << "";
    QTest::newRow("expansion beyond") << wide + SetOfLength("C", line - 1) << Files{}
                                      << "line 5: the script expands to more than 33554432 characters";
}

// Files of comments only, each of its size in bytes.
void ScriptLimitsTest::fileSizes_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<Sizes>("files");
    QTest::addColumn<QString>("error"); // empty: passes
    const qint64 most = limits::kMostFileBytes;
    QTest::newRow("included file at its limit") << "include big.txt\nwait 0\n"
                                                << Sizes{{"big.txt", most}} << "";
    QTest::newRow("included file beyond")
        << "include big.txt\nwait 0\n"
        << Sizes{{"big.txt", most + 1}} << "line 1: cannot read big.txt: larger than 10 MiB";
    // Counted on each round, four times 10 MiB would break the 32 MiB limit for all sources. The
    // row passes because the file counts once.
    QTest::newRow("an include read once however often") << "repeat 4\ninclude big.txt\nend\n"
                                                        << Sizes{{"big.txt", most}} << "";
    const QString four = QStringLiteral("include a.txt\ninclude b.txt\ninclude c.txt\ninclude d.txt\n");
    // A quarter is 8 MiB, below the 10 MiB allowed for one file, so only the total is tested here.
    const qint64 quarter = limits::kMostSourceBytes / 4;
    QTest::newRow("together at their limit")
        << four
        << Sizes{{"a.txt", quarter}, {"b.txt", quarter}, {"c.txt", quarter}, {"d.txt", quarter - four.size()}}
        << "";
    QTest::newRow("together beyond") << four
                                     << Sizes{{"a.txt", quarter},
                                              {"b.txt", quarter},
                                              {"c.txt", quarter},
                                              {"d.txt", quarter - four.size() + 1}}
                                     << "line 4: the script and its includes are larger than 32 MiB together";
}

void ScriptLimitsTest::fileSizes() {
    QFETCH(QString, script);
    QFETCH(Sizes, files);
    QFETCH(QString, error);
    QTemporaryDir folder;
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        // The file is closed at the end of each round, so its content is on disk before
        // ParseScript reads it.
        QFile out(folder.filePath(file.key()));
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The # counts as one byte, so the rest is size - 1. The result is a single comment line
        // of up to 10 MiB, which means that the limit on line length must not apply to comments.
        out.write("#" + QByteArray(file.value() - 1, 'x'));
    }
    // script.txt is never written: the text is passed directly, and the path only tells where the
    // included files are.
    const Script parsed = ParseScript(script, folder.filePath(QStringLiteral("script.txt")));
    QCOMPARE(parsed.errors, error.isEmpty() ? QStringList() : QStringList{error});
}

void ScriptLimitsTest::limits() {
    QFETCH(QString, script);
    // The alias is needed here, as the comma in QMap<QString, QString> would split the macro's
    // arguments.
    QFETCH(Files, files);
    QFETCH(QString, error);
    QTemporaryDir folder;
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        QFile out(folder.filePath(file.key()));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file.value().toUtf8());
    }
    const Script parsed = ParseScript(script, folder.filePath(QStringLiteral("script.txt")));
    if (error.isEmpty()) {
        // The joined errors are cut to 500 characters to keep the failure message readable.
        QVERIFY2(parsed.errors.isEmpty(), qPrintable(parsed.errors.join(u'\n').left(500)));
        return;
    }
    QCOMPARE(parsed.errors, QStringList{error});
    // Even when the script is refused, the steps collected so far must stay within the limit.
    QVERIFY(parsed.steps.size() <= std::size_t(limits::kMostSteps));
}

void ScriptLimitsTest::filesThatAreNotRegularAreRefused() {
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("fifo"));
    // Opening a fifo for reading normally blocks until a writer appears, and here there is none.
    // The kind of file has to be checked first, or the test would hang.
    QCOMPARE(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    for (const QString& name : {QStringLiteral("/dev/zero"), fifo, folder.path()}) {
        // The good first line shows that the error names the line of the include, not the start of
        // the script.
        const Script parsed =
            ParseScript(QStringLiteral("wait 0\ninclude %1\n").arg(name), folder.filePath("script.txt"));
        QCOMPARE(parsed.errors,
                 QStringList{QStringLiteral("line 2: cannot read %1: not a regular file").arg(name)});
    }
}

QTEST_GUILESS_MAIN(ScriptLimitsTest)
#include "tst_scriptlimits.moc"
