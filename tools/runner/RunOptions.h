#pragma once

#include <QString>
#include <QStringList>

#include <variant>

namespace varno::runner {

struct RunOptions {
    QString udpHost; // empty over serial
    QString udpPort;
    QString localPort = QStringLiteral("0"); // 0: any free port
    QString serialDevice;
    QString junitFile;
    QString logDir;   // empty: the console's log folder
    QString pcapFile; // empty: no capture
    QString script;
};

struct Usage {};    // -h / --help
struct ButtonList { // --buttons [PAGE]
    QString page;   // empty: every page
};

// Options, a help request, or why the command line is wrong.
std::variant<RunOptions, Usage, ButtonList, QString> ParseRunOptions(const QStringList& arguments);
const char* UsageText();

} // namespace varno::runner
