/*
 * Keeps test runs in an SQL database and prints one unit's runs as text. Open picks the driver
 * from the address, connects and, for appending, creates the tables; Append and History then fetch
 * that connection again by the name in m_connection, so a successful Open has to come first.
 * Append writes a runs row per target, then its steps and measurements under the key the database
 * gave that row. Results travel as strings: empty means success, other text is the reason for the
 * failure.
 */
#include "ResultsDatabase.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

namespace varno::runner {

namespace {

// {id} is the key column's type, which the two databases spell differently.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS runs (id {id} PRIMARY KEY, dut_id TEXT, station_id TEXT, operator TEXT, "
    "hostname TEXT, target TEXT NOT NULL, slot TEXT, script TEXT NOT NULL, script_sha1 TEXT NOT NULL, "
    "console_version TEXT NOT NULL, start_time_millis BIGINT NOT NULL, end_time_millis BIGINT NOT NULL, "
    "outcome TEXT NOT NULL, flaky INTEGER NOT NULL, failure TEXT)",
    "CREATE INDEX IF NOT EXISTS runs_dut_id ON runs (dut_id)",
    "CREATE INDEX IF NOT EXISTS runs_station_id ON runs (station_id)",
    "CREATE TABLE IF NOT EXISTS steps (run_id BIGINT NOT NULL REFERENCES runs (id), position INTEGER NOT "
    "NULL, "
    "place TEXT NOT NULL, step TEXT NOT NULL, start_time_millis BIGINT NOT NULL, end_time_millis BIGINT NOT "
    "NULL, "
    "outcome TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS steps_run_id ON steps (run_id)",
    "CREATE TABLE IF NOT EXISTS measurements (run_id BIGINT NOT NULL REFERENCES runs (id), "
    "position INTEGER NOT NULL, name TEXT NOT NULL, place TEXT NOT NULL, measured_value TEXT NOT NULL, "
    "units TEXT, validators TEXT NOT NULL, outcome TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS measurements_run_id ON measurements (run_id)",
};

// The parts of a PostgreSQL address after percent-decoding. The password's text is not kept, just
// the fact that there was one, which is enough for Open to refuse the address.
struct PostgresAddress {
    QString user;
    QString host; // a name, an address or a socket folder
    // -1 means no port was written, which is also QSqlDatabase's own value for an unset port.
    int port = -1;
    QString database;
    bool password = false; // one was written into the address
};

std::optional<PostgresAddress> ParsePostgres(const QString& where) {
    static const QRegularExpression shape(QStringLiteral(
        R"(^postgres(?:ql)?://(?:([^:@/?]*)(:[^@/?]*)?@)?([^:/?]*)(?::(\d+))?/([^?]+)(?:\?(.*))?$)"));
    const QRegularExpressionMatch m = shape.match(where);
    if (!m.hasMatch())
        return std::nullopt;
    // Decoding comes after the split, so an encoded separator such as %2F inside a part stays part
    // of the text and does not cut it.
    auto decoded = [](const QString& text) { return QUrl::fromPercentEncoding(text.toUtf8()); };
    PostgresAddress address{decoded(m.captured(1)), decoded(m.captured(3)),
                            m.captured(4).isEmpty() ? -1 : m.captured(4).toInt(), decoded(m.captured(5)),
                            !m.captured(2).isEmpty()};
    // A host or user given here replaces the one before the path, and the last of several wins.
    // Other keys, apart from password, are ignored.
    for (const QString& pair : m.captured(6).split(u'&', Qt::SkipEmptyParts)) {
        const QString key = pair.section(u'=', 0, 0);
        // Everything after the first equals sign is the value, so it may contain further ones.
        const QString value = decoded(pair.section(u'=', 1));
        if (key == QLatin1String("host"))
            address.host = value;
        else if (key == QLatin1String("user"))
            address.user = value;
        else if (key == QLatin1String("password"))
            address.password = true;
    }
    return address;
}

// Callers take an empty string for success, so an error that comes without text must still return
// some.
QString Why(const QSqlError& error) {
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

// Stores an empty text as a typed NULL. History relies on this for slot and failure, where it
// tests isNull() to leave the part out.
QVariant TextOrNull(const QString& text) {
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// A NULL column converts to an empty string, so NULL and empty text both show as a dash.
QString OrDash(const QVariant& value) {
    return value.toString().isEmpty() ? QStringLiteral("-") : value.toString();
}

} // namespace

// m_connection is set early in Open, so a connection whose opening failed is removed here too;
// without an Open there is nothing to do.
ResultsDatabase::~ResultsDatabase() {
    if (m_connection.isEmpty())
        return;
    // The false keeps Qt from opening the connection just to close it. The temporary handle is
    // gone at the end of this statement, which matters because removeDatabase expects no handle
    // still in use.
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

QString ResultsDatabase::Shown(const QString& where) {
    static const QRegularExpression inUserPart(QStringLiteral("^(postgres(?:ql)?://[^:@/?]*):[^@/?]*@"));
    static const QRegularExpression inQuery(QStringLiteral("([?&]password=)[^&]*"));
    return QString(where)
        .replace(inUserPart, QStringLiteral("\\1:***@"))
        .replace(inQuery, QStringLiteral("\\1***"));
}

QString ResultsDatabase::Open(const QString& where, Use use) {
    m_where = where;
    // The name is fixed, and Qt replaces a connection added under a name already in use, so two
    // objects cannot hold open databases side by side.
    m_connection = QStringLiteral("varno-results");
    const bool postgres =
        where.startsWith(QLatin1String("postgres://")) || where.startsWith(QLatin1String("postgresql://"));
    QSqlDatabase db = QSqlDatabase::addDatabase(
        postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), m_connection);
    // addDatabase returns an invalid handle when the driver plugin cannot be loaded; checking here
    // gives a clearer message than a failed open() would.
    if (!db.isValid())
        return QStringLiteral("the %1 driver is not installed").arg(postgres ? "PostgreSQL" : "SQLite");
    if (postgres) {
        const std::optional<PostgresAddress> address = ParsePostgres(where);
        if (!address)
            return QStringLiteral("not postgresql://USER@HOST:PORT/DATABASE");
        // Checked before open(), so an address with a password in it does not reach the server.
        if (address->password)
            return QStringLiteral(
                "a password does not go on the command line: give it in PGPASSFILE or PGPASSWORD");
        db.setUserName(address->user);
        db.setHostName(address->host);
        db.setPort(address->port);
        db.setDatabaseName(address->database);
        // libpq counts this in seconds, while the SQLite busy timeout below is in milliseconds;
        // both come to ten seconds.
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    } else {
        // Whatever lacks a postgres prefix is taken as a file path as it stands. SQLite creates a
        // missing file unless it is opened read-only, so a mistyped path under Use::Read is an
        // error and not a new empty database.
        db.setDatabaseName(where);
        // Several runs on one station may append at once.
        db.setConnectOptions(use == Use::Read
                                 ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000")
                                 : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
    if (!db.open())
        return Why(db.lastError());
    // A reader stops before the schema, so it needs no right to create tables.
    if (use == Use::Read)
        return {};
    QSqlQuery query(db);
    // The tables exist after a station's first run: no notice for each.
    if (postgres && !query.exec(QStringLiteral("SET client_min_messages TO warning")))
        return Why(query.lastError());
    // The order matters: runs comes before the tables that reference it, and each table before its
    // index. IF NOT EXISTS leaves an existing table as it is, so a column added to kSchema does
    // not reach databases made earlier.
    for (const char* statement : kSchema) {
        // Both types make the database number the rows itself: BIGSERIAL from a sequence, INTEGER
        // PRIMARY KEY as SQLite's row id. AppendTarget depends on this, since its INSERT leaves id
        // out.
        const QString sql = QString::fromLatin1(statement).replace(
            QStringLiteral("{id}"), postgres ? QStringLiteral("BIGSERIAL") : QStringLiteral("INTEGER"));
        if (!query.exec(sql))
            return Why(query.lastError());
    }
    return {};
}

// Stops at the first target that fails. Targets before it are already committed and stay, so
// appending the same report again would store them twice.
QString ResultsDatabase::Append(const RunReport& report) {
    for (const TargetReport& target : report.targets)
        if (const QString why = AppendTarget(report.station, target); !why.isEmpty())
            return why;
    return {};
}

// Writes one target inside a transaction, so a failure halfway leaves no run without its steps.
// target.run must point to a run, as it is dereferenced unchecked.
QString ResultsDatabase::AppendTarget(const StationInfo& station, const TargetReport& target) {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const ScriptRun& run = *target.run;
    if (!db.transaction())
        return Why(db.lastError());
    QSqlQuery query(db);
    // Reads the query's error first, then undoes what this target has written so far.
    auto failed = [&db, &query] {
        const QString why = Why(query.lastError());
        db.rollback();
        return why;
    };
    // RETURNING hands back the new row's key in the same statement, with no second query that
    // another station's insert could disturb.
    query.prepare(QStringLiteral(
        "INSERT INTO runs (dut_id, station_id, operator, hostname, target, slot, script, script_sha1, "
        "console_version, start_time_millis, end_time_millis, outcome, flaky, failure) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"));
    // The placeholders are filled by position, so these fourteen values must stay in the order of
    // the column list above.
    for (const QVariant& value :
         {TextOrNull(target.dut), TextOrNull(station.station), TextOrNull(station.operatorName),
          QVariant(station.hostname), QVariant(target.name), TextOrNull(target.slot),
          QVariant(station.script), QVariant(station.scriptSha1), QVariant(station.version),
          QVariant(target.startMillis), QVariant(target.endMillis), QVariant(OutcomeName(run.exitCode())),
          QVariant(run.flakyBlocks().empty() ? 0 : 1), TextOrNull(run.failure())})
        query.addBindValue(value);
    // exec() leaves the query before its first row; next() moves onto the row holding the key.
    if (!query.exec() || !query.next())
        return failed();
    const qint64 runId = query.value(0).toLongLong();
    // Counts from 1 and keeps the order within the run, since row order in a table is not
    // guaranteed.
    int position = 0;
    // Trace times are relative to the target's start and are stored as absolute ones: start
    // 1000000, startMs 250 and elapsedMs 40 give 1000250 to 1000290.
    for (const StepTrace& trace : run.trace()) {
        query.prepare(QStringLiteral("INSERT INTO steps (run_id, position, place, step, start_time_millis, "
                                     "end_time_millis, outcome) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (const QVariant& value :
             {QVariant(runId), QVariant(++position), QVariant(trace.step->where),
              QVariant(trace.step->source), QVariant(target.startMillis + trace.startMs),
              QVariant(target.startMillis + trace.startMs + trace.elapsedMs),
              QVariant(StateName(trace.state))})
            query.addBindValue(value);
        if (!query.exec())
            return failed();
    }
    // Measurements are numbered on their own, again from 1; History sorts by this number.
    position = 0;
    for (const MeasurementOutcome& m : run.measurements()) {
        query.prepare(
            QStringLiteral("INSERT INTO measurements (run_id, position, name, place, measured_value, "
                           "units, validators, outcome) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const QVariant& value :
             {QVariant(runId), QVariant(++position), QVariant(m.step->measure.name), QVariant(m.step->where),
              QVariant(m.measured.value), TextOrNull(m.step->measure.unit),
              QVariant(ValidatorList(m.step->measure).join(QStringLiteral(", "))),
              QVariant(MeasuredName(m.measured.outcome))})
            query.addBindValue(value);
        if (!query.exec())
            return failed();
    }
    // A failed commit is reported by the connection and not by the query, so the error is read
    // from db.
    return db.commit() ? QString() : Why(db.lastError());
}

// Appends to *text as it reads, so after an error the text may hold part of the history. A unit
// without runs is not an error: the text then says so.
QString ResultsDatabase::History(const QString& dut, QString* text) {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery runs(db);
    // The id settles the order of runs that started in the same millisecond. The numbers passed to
    // value() below follow this column list.
    runs.prepare(QStringLiteral("SELECT id, start_time_millis, end_time_millis, outcome, flaky, station_id, "
                                "operator, target, slot, script, failure FROM runs WHERE dut_id = ? "
                                "ORDER BY start_time_millis, id"));
    runs.addBindValue(dut);
    if (!runs.exec())
        return Why(runs.lastError());
    // A second query, because runs is still being read while the measurements of its current row
    // are fetched. It is prepared once and executed per run.
    QSqlQuery measured(db);
    measured.prepare(
        QStringLiteral("SELECT name, measured_value, units, validators, outcome FROM measurements "
                       "WHERE run_id = ? ORDER BY position"));
    int count = 0;
    while (runs.next()) {
        ++count;
        // The first arg() call below fills %1 to %8 in one go and the second fills %9 with the
        // duration: start 1000 and end 3500 show as 2.500 s.
        const qint64 start = runs.value(1).toLongLong();
        *text +=
            QStringLiteral("%1  %2%3  station %4  operator %5  %6%7  %8  %9 s\n")
                .arg(LocalTime(start), runs.value(3).toString(),
                     runs.value(4).toInt() != 0 ? QStringLiteral(" (flaky)") : QString(),
                     OrDash(runs.value(5)), OrDash(runs.value(6)), runs.value(7).toString(),
                     runs.value(8).isNull() ? QString() : QStringLiteral(" slot ") + runs.value(8).toString(),
                     runs.value(9).toString())
                .arg(static_cast<double>(runs.value(2).toLongLong() - start) / 1000.0, 0, 'f', 3);
        // Just the first line of the failure is shown, to keep the listing compact.
        if (!runs.value(10).isNull())
            *text += QStringLiteral("    ") + runs.value(10).toString().section(u'\n', 0, 0) + u'\n';
        // exec() resets the bind position, so this fills the single placeholder anew for the next
        // run.
        measured.addBindValue(runs.value(0));
        if (!measured.exec())
            return Why(measured.lastError());
        while (measured.next()) {
            // A NULL unit reads as empty and then brings no blank with it: 3.29 with unit V shows
            // as 3.29 V, without one as 3.29.
            const QString unit = measured.value(2).toString();
            *text += QStringLiteral("    %1 = %2%3 %4: %5\n")
                         .arg(measured.value(0).toString(), measured.value(1).toString(),
                              unit.isEmpty() ? QString() : u' ' + unit, measured.value(3).toString(),
                              measured.value(4).toString().toLower());
        }
    }
    if (count == 0)
        *text = QStringLiteral("no run of %1 in %2\n").arg(dut, Shown(m_where));
    return {};
}

} // namespace varno::runner
