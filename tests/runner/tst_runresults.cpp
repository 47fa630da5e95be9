// varno-run's results database: the rows an SQLite file and a PostgreSQL server hold after
// one and after three parallel targets, the unit's history, and databases that cannot be reached.
#include "support/RequireTool.h"
#include "support/RunnerProcess.h"
#include "support/SimulatorProcess.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

// Set by scripts/with-postgres (CI runs every test inside it).
QString PostgresAddress() {
    // Empty when the variable is not set, which the PostgreSQL rows take as having no server.
    return qEnvironmentVariable("VARNO_TEST_POSTGRES");
}

// The test's own connection to the database varno-run wrote into.
QSqlDatabase Connect(const QString& where) {
    // A connection name of its own keeps this apart from Qt's default connection.
    const QString name = QStringLiteral("check-%1").arg(QDateTime::currentMSecsSinceEpoch());
    static const QRegularExpression postgres(QStringLiteral(R"(^postgresql://(\w+)@/(\w+)\?host=(.+)$)"));
    const QRegularExpressionMatch m = postgres.match(where);
    QSqlDatabase db = QSqlDatabase::addDatabase(m.hasMatch() ? "QPSQL" : "QSQLITE", name);
    if (m.hasMatch()) {
        db.setUserName(m.captured(1));
        db.setDatabaseName(m.captured(2));
        // A host that starts with a slash is, for the PostgreSQL client library, the folder of the
        // server's Unix socket.
        db.setHostName(m.captured(3));
    } else {
        db.setDatabaseName(where);
    }
    // The outcome is not returned separately: a caller learns of a failure from isOpen() and
    // lastError() on the returned connection.
    db.open();
    return db;
}

// Returns the first column of the result as text, one entry per row, with the values bound to the
// question marks in order. A query that wants several fields in the comparison joins them into one
// string in SQL.
QStringList Column(QSqlDatabase& db, const QString& sql, const QVariantList& values = {}) {
    QSqlQuery query(db);
    query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    QStringList column;
    // A failed query becomes a single "error: " entry, so the comparison at the caller fails and
    // prints the database's message, where an empty list could pass for no rows.
    if (!query.exec())
        return {QStringLiteral("error: ") + query.lastError().text()};
    while (query.next())
        column << query.value(0).toString();
    return column;
}

} // namespace

// Every test starts its own simulators and Runner, so an SQLite database in the scratch folder
// begins empty. A PostgreSQL server is shared between rows and between runs of the program, so
// checks that may run against it have to select their own units.
class RunResultsTest : public QObject {
    Q_OBJECT
private slots:
    void rowsForEachRun_data();
    void rowsForEachRun();
    void stationCheckOnThreeUnits();
    void unreachableDatabaseStopsBeforeAnythingIsSent_data();
    void unreachableDatabaseStopsBeforeAnythingIsSent();
};

void RunResultsTest::rowsForEachRun_data() {
    QTest::addColumn<bool>("postgres");
    QTest::addColumn<int>("targets");
    // One target and three are both tried on each database, since several targets write their rows
    // into the same database in one run.
    QTest::newRow("SQLite, one target") << false << 1;
    QTest::newRow("SQLite, three targets") << false << 3;
    QTest::newRow("PostgreSQL, one target") << true << 1;
    QTest::newRow("PostgreSQL, three targets") << true << 3;
}

void RunResultsTest::rowsForEachRun() {
    QFETCH(bool, postgres);
    QFETCH(int, targets);
    if (postgres)
        REQUIRE_TOOL(!PostgresAddress().isEmpty(), "a PostgreSQL server (scripts/with-postgres)");
    Runner runner;
    const QString where = postgres ? PostgresAddress() : runner.Path(QStringLiteral("results.db"));
    std::vector<std::unique_ptr<SimulatorProcess>> simulators;
    QString targetLines;
    // Units of this run only: a shared server keeps the rows of earlier runs.
    const QString unit = QStringLiteral("U%1-").arg(QDateTime::currentMSecsSinceEpoch());
    QStringList duts;
    for (int i = 0; i < targets; ++i) {
        simulators.push_back(std::make_unique<SimulatorProcess>(QStringLiteral(VARNO_GATEWAY_SIM)));
        const quint16 port = simulators.back()->StartUdp(kQuietSimulator);
        QVERIFY(port != 0);
        duts << unit + QString::number(i + 1);
        // The unit's ID goes into the targets file and comes back as dut_id, which is the key for
        // the queries below.
        targetLines += QStringLiteral("127.0.0.1:%1 dut=%2 slot=%3\n").arg(port).arg(duts.last()).arg(i + 1);
    }
    const QString script = runner.WriteScript(
        QStringLiteral("press gateway 查询版本\nexpect 版本号:(\\S+) V(\\d+)\\.(\\d+) as V\n"
                       "measure major ${V.2} within 0..3\nmeasure model ${V} == VGW-SIM\n"));
    // No --operator is given, and the history below shows that as "operator -".
    const QStringList options = {QStringLiteral("--targets"), runner.WriteScript(targetLines, "targets.txt"),
                                 QStringLiteral("--station"), QStringLiteral("ST-9"),
                                 QStringLiteral("--results"), where};
    const RunResult result = runner.Run(options + QStringList{script});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));

    // Opened after varno-run has exited, so the rows are read back from the database through a
    // second connection.
    QSqlDatabase db = Connect(where);
    QVERIFY2(db.isOpen(), qPrintable(db.lastError().text()));
    // Each database lists its indexes in its own catalogue, so the query differs while the
    // expected names are the same.
    const QString indexes = postgres
                                ? "SELECT indexname FROM pg_indexes WHERE tablename = 'runs' ORDER BY 1"
                                : "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'runs' "
                                  "ORDER BY 1";
    // The filter drops other indexes on the table, such as one the database makes for a primary
    // key.
    QCOMPARE(Column(db, indexes).filter(QRegularExpression("^runs_(dut|station)_id$")),
             (QStringList{"runs_dut_id", "runs_station_id"}));
    for (const QString& dut : duts) {
        // The size is the number of rows for this unit, so a run written twice fails here although
        // both rows may be right.
        QCOMPARE(Column(db, "SELECT station_id || ' ' || outcome || ' ' || target FROM runs WHERE dut_id = ?",
                        {dut})
                     .size(),
                 1);
        QCOMPARE(Column(db, "SELECT outcome FROM runs WHERE dut_id = ?", {dut}), QStringList{"PASS"});
        // The script has four lines and each leaves one step, the two measure lines included.
        // Sorting by position puts them in script order, which SQL does not promise without ORDER
        // BY.
        QCOMPARE(Column(db,
                        "SELECT s.place || ' ' || s.outcome FROM steps s JOIN runs r ON r.id = s.run_id "
                        "WHERE r.dut_id = ? ORDER BY s.position",
                        {dut}),
                 (QStringList{"line 1 PASS", "line 2 PASS", "line 3 PASS", "line 4 PASS"}));
        // Each measurement is rebuilt as name=value, limits and outcome, as in "major=1 within
        // 0..3 PASS". The quotes around VGW-SIM belong to the stored limit, not to the measured
        // value.
        QCOMPARE(
            Column(
                db,
                "SELECT m.name || '=' || m.measured_value || ' ' || m.validators || ' ' || m.outcome "
                "FROM measurements m JOIN runs r ON r.id = m.run_id WHERE r.dut_id = ? ORDER BY m.position",
                {dut}),
            (QStringList{"major=1 within 0..3 PASS", "model=VGW-SIM == \"VGW-SIM\" PASS"}));
    }
    // The loop above looks up known units one by one; this count also finds a surplus row under
    // the same prefix and checks the station.
    QCOMPARE(
        Column(db, "SELECT COUNT(*) FROM runs WHERE station_id = 'ST-9' AND dut_id LIKE ?", {unit + '%'}),
        QStringList{QString::number(targets)});
    // The test lets go of the database before varno-run opens it again for the history.
    db.close();

    // The history mode takes a unit and a database, with neither targets nor a script.
    const RunResult history =
        runner.Run({QStringLiteral("--history"), duts.last(), QStringLiteral("--results"), where});
    QCOMPARE(history.exitCode, 0);
    QVERIFY2(history.out.contains(QStringLiteral("  PASS  station ST-9  operator -  ")),
             qPrintable(history.out));
    QVERIFY2(history.out.contains(QStringLiteral("    major = 1 within 0..3: pass\n")),
             qPrintable(history.out));
    const RunResult unknown =
        runner.Run({QStringLiteral("--history"), unit + "none", QStringLiteral("--results"), where});
    // Passing both values to one arg() call fills the two places together, so a percent sign in
    // the path is not taken for a place marker.
    QCOMPARE(unknown.out, QStringLiteral("no run of %1none in %2\n").arg(unit, where));
    // What follows concerns a file that does not exist, which has no counterpart on a server.
    if (postgres)
        return;
    // Reading never makes a database.
    const QString missing = runner.Path(QStringLiteral("missing.db"));
    const RunResult none =
        runner.Run({QStringLiteral("--history"), duts.last(), QStringLiteral("--results"), missing});
    QCOMPARE(none.exitCode, 2);
    QVERIFY2(none.err.contains(QStringLiteral("cannot read the results in ") + missing),
             qPrintable(none.err));
    // SQLite creates a missing file when it opens one for writing, so the error message alone
    // would not show that the folder was left as it was.
    QVERIFY(!QFileInfo::exists(missing));
}

// The example station script on three units at once leaves one page, a record per unit and
// their rows.
void RunResultsTest::stationCheckOnThreeUnits() {
    std::vector<std::unique_ptr<SimulatorProcess>> simulators;
    QString targetLines;
    for (int i = 1; i <= 3; ++i) {
        simulators.push_back(std::make_unique<SimulatorProcess>(QStringLiteral(VARNO_GATEWAY_SIM)));
        const quint16 port = simulators.back()->StartUdp(kQuietSimulator);
        QVERIFY(port != 0);
        // The second arg() fills both places marked %2, so the unit and the slot share the number:
        // i = 2 gives dut=SN-0002 slot=2.
        targetLines += QStringLiteral("127.0.0.1:%1 dut=SN-000%2 slot=%2\n").arg(port).arg(i);
    }
    Runner runner;
    const QString database = runner.Path(QStringLiteral("results.db"));
    const RunResult result = runner.Run(
        {QStringLiteral("--targets"), runner.WriteScript(targetLines, QStringLiteral("bench.txt")),
         QStringLiteral("--station"), QStringLiteral("ST-1"), QStringLiteral("--operator"),
         QStringLiteral("Li Wei"), QStringLiteral("--record"), runner.Path(QStringLiteral("run.json")),
         QStringLiteral("--html"), runner.Path(QStringLiteral("run.html")), QStringLiteral("--results"),
         database, QStringLiteral(VARNO_EXAMPLES "/station-check.txt")});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // The one name given to --record becomes a file for each unit, while --html keeps its name and
    // yields a single page for all three.
    QCOMPARE(QDir(runner.Path(QString())).entryList({QStringLiteral("*.json")}).size(), 3);
    QCOMPARE(QDir(runner.Path(QString())).entryList({QStringLiteral("*.html")}), QStringList{"run.html"});
    QSqlDatabase db = Connect(database);
    // The database is new in this test's scratch folder, so the queries need no filter on the
    // unit.
    QCOMPARE(Column(db, "SELECT dut_id || ' ' || outcome FROM runs ORDER BY dut_id"),
             (QStringList{"SN-0001 PASS", "SN-0002 PASS", "SN-0003 PASS"}));
    // Grouping gives one count per run, so this shows nine measurements for each unit and not
    // merely 27 in total.
    QCOMPARE(Column(db, "SELECT COUNT(*) FROM measurements GROUP BY run_id"), (QStringList{"9", "9", "9"}));
    // The names are taken over all three runs, so a second marginal measurement on any one unit
    // would add an entry.
    QCOMPARE(Column(db, "SELECT DISTINCT name FROM measurements WHERE outcome = 'MARGINAL'"),
             QStringList{"f3"});
    db.close();
}

void RunResultsTest::unreachableDatabaseStopsBeforeAnythingIsSent_data() {
    QTest::addColumn<QString>("where"); // "%F" stands for the scratch folder
    QTest::addColumn<QString>("message");
    QTest::newRow("SQLite in a missing folder")
        << "%F/missing/results.db"
        << "cannot write the results into %F/missing/results.db: unable to open database file";
    // The message is given just up to the colon, so the reason that follows it is left open.
    QTest::newRow("SQLite file is a folder") << "%F"
                                             << "cannot write the results into %F: ";
    QTest::newRow("no PostgreSQL server there")
        << "postgresql://varno@/varno_test?host=%F/nowhere"
        << "cannot write the results into postgresql://varno@/varno_test?host=%F/nowhere: connection to "
           "server on "
           "socket \"%F/nowhere/.s.PGSQL.5432\" failed";
    // The address is repeated in the error with *** in place of the password. The folder in it
    // exists, so the refusal is about the password and not about a missing path.
    QTest::newRow("password on the command line")
        << "postgresql://varno:secret@/varno_test?host=%F"
        << "cannot write the results into postgresql://varno:***@/varno_test?host=%F: a password does not go "
           "on "
           "the command line: give it in PGPASSFILE or PGPASSWORD";
    QTest::newRow("not an address") << "postgresql://nowhere"
                                    << "cannot write the results into postgresql://nowhere: not "
                                       "postgresql://USER@HOST:PORT/DATABASE";
}

void RunResultsTest::unreachableDatabaseStopsBeforeAnythingIsSent() {
    QFETCH(QString, where);
    QFETCH(QString, message);
    SimulatorProcess simulator(QStringLiteral(VARNO_GATEWAY_SIM));
    const quint16 port = simulator.StartUdp(kQuietSimulator);
    Runner runner;
    // The folder is known once the Runner exists, so the rows carry %F and it is filled in here,
    // in the address and in the expected message alike. The file x need not exist: its path just
    // leads to the folder.
    const QString folder = QFileInfo(runner.Path(QStringLiteral("x"))).absolutePath();
    const QString script = runner.WriteScript(QStringLiteral("press gateway 1035\nexpect 版本号\n"));
    const RunResult result = runner.Run(Udp(port) << QStringLiteral("--results")
                                                  << where.replace(QStringLiteral("%F"), folder) << script);
    // The helper returns an empty string when all is as expected, and otherwise a text that says
    // what was wrong.
    const QString wrong =
        StoppedBeforeSending(result, simulator, message.replace(QStringLiteral("%F"), folder));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // It matters for the row with a password and holds trivially for the others.
    QVERIFY(!result.err.contains(QStringLiteral("secret")));
}

QTEST_GUILESS_MAIN(RunResultsTest)
#include "tst_runresults.moc"
