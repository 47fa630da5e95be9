#pragma once

#include "RunReport.h"

#include <QString>

namespace varno::runner {

// Every run appended to a results database: an SQLite file, or PostgreSQL for stations that
// share one (postgresql://USER@HOST:PORT/DB, or ?host=/socket/folder). The password never
// comes from the command line: libpq reads PGPASSFILE or PGPASSWORD.
class ResultsDatabase {
public:
    ResultsDatabase() = default;
    ~ResultsDatabase();
    ResultsDatabase(const ResultsDatabase&) = delete;
    ResultsDatabase& operator=(const ResultsDatabase&) = delete;

    enum class Use { Append, Read };
    // Connects, before anything is sent; to append, makes the tables when missing, to read, an
    // SQLite file must be there already. Empty or why not.
    QString Open(const QString& where, Use use = Use::Append);
    // Each target's run with its steps and measurements, one transaction per run; empty or why not.
    QString Append(const RunReport& report);
    // The unit's runs, oldest first, each with its measurements; or why they cannot be read.
    QString History(const QString& dut, QString* text);

    // The address for messages, a password written into it masked.
    static QString Shown(const QString& where);

private:
    QString AppendTarget(const StationInfo& station, const TargetReport& target);

    QString m_connection; // Qt's name of the open connection, empty while none
    QString m_where;
};

} // namespace varno::runner
