#pragma once

#include "Script.h"

#include <QHostAddress>
#include <QMap>
#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

namespace varno::runner {

// One gateway: over UDP (host and port) or a serial device.
struct TargetAddress {
    QString name; // as given: HOST:PORT or the device
    QString udpHost;
    QString udpPort;
    QString serialDevice;
    QHostAddress address; // udpHost as an IPv4 address; a host name's is looked up by CompleteTargets
    QString dut;          // dut= on its --targets line: wins over --dut
    QString slot;         // slot= on its --targets line
    QString replayFile;   // --replay: a record instead of a gateway
};

struct RunOptions {
    std::vector<TargetAddress> targets;
    QString targetsFile;                     // --targets: more targets, one a line
    QString localPort = QStringLiteral("0"); // 0: any free port
    int busyWaitMs = kDefaultBusyWaitMs;     // until a script's busy-wait step
    QMap<QString, QString> defines;
    QString junitFile;
    QString logDir;   // empty: the console's log folder
    QString pcapFile; // empty: no capture
    QString script;
    // Who and where, for the reports and the results database.
    QString station;
    QString operatorName;
    QString dut;
    QString recordFile; // --record: the run record (JSON)
    QString htmlFile;   // --html: one printable page
    QString results;    // --results: an SQLite file or a postgresql:// address
    bool retryNever = false;
};

struct Usage {};    // -h / --help
struct ButtonList { // --buttons [PAGE]
    QString page;   // empty: every page
};
struct VersionRequest {}; // --version
struct HistoryRequest {   // --history DUT --results WHERE
    QString dut;
    QString results;
};

// Options, a help request, or why the command line is wrong.
std::variant<RunOptions, Usage, ButtonList, VersionRequest, HistoryRequest, QString>
ParseRunOptions(const QStringList& arguments);
// HOST:PORT (an IPv4 address or a host name) or a device path; the error when it is neither.
std::variant<TargetAddress, QString> ParseTarget(const QString& text);
// A line of a --targets file, its comment (from a `#` after a blank) left off: the target, then
// dut=ID slot=N; nothing for a line without one; else the error.
std::variant<std::monostate, TargetAddress, QString> ParseTargetLine(const QString& line);
// Targets from --targets added, host names looked up (once each) and the whole set checked:
// two targets naming the same gateway, however written, are an error. Empty, or why it cannot run.
QString CompleteTargets(RunOptions& options, const QString& targetsText);
const char* UsageText();

} // namespace varno::runner
