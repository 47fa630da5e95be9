#pragma once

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
};

struct RunOptions {
    std::vector<TargetAddress> targets;
    QString targetsFile;                     // --targets: more targets, one a line
    QString localPort = QStringLiteral("0"); // 0: any free port
    QMap<QString, QString> defines;
    QString junitFile;
    QString logDir;   // empty: the console's log folder
    QString pcapFile; // empty: no capture
    QString script;
};

struct Usage {};    // -h / --help
struct ButtonList { // --buttons [PAGE]
    QString page;   // empty: every page
};
struct VersionRequest {}; // --version

// Options, a help request, or why the command line is wrong.
std::variant<RunOptions, Usage, ButtonList, VersionRequest, QString>
ParseRunOptions(const QStringList& arguments);
// A line of a --targets file: HOST:PORT or a device path; the error when it is neither.
std::variant<TargetAddress, QString> ParseTarget(const QString& text);
// Targets from --targets added and the whole set checked; empty, or why it cannot run.
QString CompleteTargets(RunOptions& options, const QString& targetsText);
const char* UsageText();

} // namespace varno::runner
