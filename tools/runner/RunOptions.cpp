/*
 * Turns the command line into run options, a request such as help or history, or an error text,
 * and completes the list of targets. ParseRunOptions comes first and leaves host names unresolved.
 * CompleteTargets then takes the text of the targets file, adds its lines through ParseTargetLine,
 * looks names up and refuses a gateway named twice. That last check compares resolved addresses,
 * so the lookup has to come before it.
 */
#include "RunOptions.h"

#include "CheckSteps.h"
#include "TargetTags.h"

#include <QFileInfo>

#include <QHash>
#include <QHostAddress>
#include <QHostInfo>
#include <QRegularExpression>
#include <algorithm>

namespace varno::runner {

namespace {

// Text that is not a number, or is negative, fails in toUInt. Zero passes just where the caller
// allows it: as a local port it means any free one, as a destination it means nothing.
bool ValidPort(const QString& text, bool zeroAllowed) {
    bool ok = false;
    const uint port = text.toUInt(&ok);
    return ok && port <= 65535 && (zeroAllowed || port > 0);
}

// Labels of letters, digits and inner hyphens, joined by single dots: lab-gw.local passes, -gw,
// gw_1 and a..b do not.
bool IsHostName(const QString& text) {
    static const QRegularExpression name(QStringLiteral(
        R"(^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$)"));
    return name.match(text).hasMatch();
}

// Cuts at the last colon, so gw:5000 gives host gw and port 5000. The address is filled in here
// for a literal one and stays null for a host name, which tells LookUp what is left to do.
std::variant<TargetAddress, QString> UdpTarget(const QString& value) {
    const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
    TargetAddress target{value, value.left(colon), value.mid(colon + 1), {}, {}};
    const QString wrong =
        QStringLiteral("--udp needs HOST:PORT with an IPv4 address or a host name, not \"%1\"").arg(value);
    // The colon needs its own test: without one, left() and mid() both return the whole text, and
    // a bare 5000 would pass as host and port alike.
    if (colon < 0 || !ValidPort(target.udpPort, false))
        return wrong;
    // Text that parses as an address is decided here, so an IPv6 one is refused and not tried as a
    // host name.
    if (target.address.setAddress(target.udpHost))
        return target.address.protocol() == QAbstractSocket::IPv4Protocol
                   ? std::variant<TargetAddress, QString>(target)
                   : wrong;
    return IsHostName(target.udpHost) ? std::variant<TargetAddress, QString>(target) : wrong;
}

// A host name's first IPv4 address, looked up once however many targets name it.
QString LookUp(TargetAddress& target, QHash<QString, QHostAddress>& known) {
    // Serial and replay targets have no host, and a literal address was set while parsing.
    if (target.udpHost.isEmpty() || !target.address.isNull())
        return {};
    // Just successful lookups are remembered; a failed one makes CompleteTargets give up, so it is
    // not asked for again.
    if (const auto found = known.constFind(target.udpHost); found != known.cend()) {
        target.address = *found;
        return {};
    }
    // This blocks until the resolver answers.
    const QHostInfo info = QHostInfo::fromName(target.udpHost);
    for (const QHostAddress& address : info.addresses()) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        // Fills the target and the cache in one step, so later targets with this host get the same
        // address even if the name has several.
        target.address = known[target.udpHost] = address;
        return {};
    }
    // A lookup can succeed and still bring nothing usable, for instance IPv6 addresses alone; the
    // resolver then has no error text and the message supplies its own.
    return QStringLiteral("--udp needs HOST:PORT with a host name it can look up: %1: %2")
        .arg(target.udpHost,
             info.error() == QHostInfo::NoError ? QStringLiteral("no IPv4 address") : info.errorString());
}

// What two targets share when they are the same gateway.
QString GatewayKey(const TargetAddress& target) {
    // The key is built from what the target leads to and not from how it was written.
    if (!target.replayFile.isEmpty())
        return target.replayFile;
    // The canonical path follows symbolic links, so two names of one device give the same key. It
    // is empty when the path does not exist, and the absolute path then stands in.
    if (!target.serialDevice.isEmpty()) {
        const QFileInfo device(target.serialDevice);
        const QString canonical = device.canonicalFilePath();
        return canonical.isEmpty() ? device.absoluteFilePath() : canonical;
    }
    return QStringLiteral("%1:%2").arg(target.address.toString()).arg(target.udpPort.toUInt());
}

// Options that take the next argument as their value. A new one also needs a place in NamingOption
// or a branch in ParseRunOptions, or its value is swallowed without effect; one missing here is
// refused as an unexpected argument.
const QStringList kValueOptions = {
    QStringLiteral("--udp"),       QStringLiteral("--local-port"), QStringLiteral("--serial"),
    QStringLiteral("--junit"),     QStringLiteral("--log-dir"),    QStringLiteral("--pcap"),
    QStringLiteral("--define"),    QStringLiteral("--targets"),    QStringLiteral("--station"),
    QStringLiteral("--operator"),  QStringLiteral("--dut"),        QStringLiteral("--record"),
    QStringLiteral("--html"),      QStringLiteral("--results"),    QStringLiteral("--history"),
    QStringLiteral("--busy-wait"), QStringLiteral("--replay")};

// Options that only name something: where the value goes.
QString* NamingOption(RunOptions& options, const QString& option) {
    // Pairs each option with the member that receives it. The pointer returned leads into options,
    // and nullptr tells the caller to handle the option itself. A repeated option overwrites the
    // earlier value.
    const std::pair<const char*, QString RunOptions::*> table[] = {
        {"--targets", &RunOptions::targetsFile},
        {"--junit", &RunOptions::junitFile},
        {"--pcap", &RunOptions::pcapFile},
        {"--log-dir", &RunOptions::logDir},
        {"--station", &RunOptions::station},
        {"--operator", &RunOptions::operatorName},
        {"--dut", &RunOptions::dut},
        {"--record", &RunOptions::recordFile},
        {"--html", &RunOptions::htmlFile},
        {"--results", &RunOptions::results},
    };
    for (const auto& [name, member] : table)
        if (option == QLatin1String(name))
            return &(options.*member);
    return nullptr;
}

} // namespace

// Written by hand and not built from the option tables, so a new option has to be added here too.
const char* UsageText() {
    return "Usage: varno-run (--udp HOST:PORT | --serial DEVICE | --targets FILE)... [--local-port N]\n"
           "                 [--define NAME=VALUE]... [--junit FILE] [--log-dir DIR] [--pcap FILE]\n"
           "                 [--station ID] [--operator NAME] [--dut ID] [--retry-never]\n"
           "                 [--record FILE.json] [--html FILE.html] [--results DB] [--busy-wait MS] SCRIPT\n"
           "       varno-run --replay FILE [options] SCRIPT   runs the script against a capture or day's "
           "file\n"
           "       varno-run --history DUT --results DB   lists the unit's runs in the results database\n"
           "       varno-run --buttons [PAGE]   lists the buttons a press can name and the fields each "
           "reads\n"
           "       varno-run --version\n"
           "Runs a gateway test script through the console engine, without a window; with several\n"
           "targets, against each at once.\n"
           "--pcap FILE records every frame sent and received into FILE (pcapng).\n"
           "--replay FILE plays a record (pcapng/pcap capture or day's file) as fast as it goes: the\n"
           "script's times are the record's, and a press passes when the record sent that frame next.\n"
           "--busy-wait MS is how long a press waits for the send gate (10000; a busy-wait step changes "
           "it).\n"
           "Exit status: 0 every step passed, 1 an expect or check failed, 2 script, link or output\n"
           "error, 129/130/143 ended by SIGHUP/Ctrl-C/SIGTERM (log and report written); with several\n"
           "targets the worst of them.\n";
}

// A leading slash alone marks a device; a relative path is read as HOST:PORT. The device is not
// looked for here.
std::variant<TargetAddress, QString> ParseTarget(const QString& text) {
    if (text.startsWith(QLatin1Char('/')))
        return TargetAddress{text, {}, {}, text, {}};
    return UdpTarget(text);
}

std::variant<std::monostate, TargetAddress, QString> ParseTargetLine(const QString& line) {
    // The blank before the # is required, so a # inside a word survives: "/dev/ttyS0#2 # bench"
    // leaves "/dev/ttyS0#2".
    static const QRegularExpression comment(QStringLiteral(R"((^|\s)#.*$)"));
    static const QRegularExpression blank(QStringLiteral(R"(\s)"));
    const QString text = QString(line).remove(comment).trimmed();
    if (text.isEmpty())
        return std::monostate{};
    // The first blank ends the target, and what follows it goes to ApplyTargetTags, which fills in
    // the parsed target.
    const qsizetype split = text.indexOf(blank);
    auto target = ParseTarget(split < 0 ? text : text.left(split));
    if (const QString* error = std::get_if<QString>(&target))
        return *error;
    TargetAddress parsed = std::get<TargetAddress>(target);
    if (split >= 0)
        if (const QString why = ApplyTargetTags(text.mid(split), parsed); !why.isEmpty())
            return why;
    return parsed;
}

// Reads the arguments from left to right and stops at the first error or at a help, buttons or
// version request, so what comes after that is not checked. Rules that involve several options
// wait until the loop is done, which lets them come in any order.
std::variant<RunOptions, Usage, ButtonList, VersionRequest, HistoryRequest, QString>
ParseRunOptions(const QStringList& arguments) {
    RunOptions options;
    QString history;
    // Starts at 1 because the first argument is the program's own name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        if (option == QLatin1String("-h") || option == QLatin1String("--help"))
            return Usage{};
        // Whatever follows is taken as the page, even if it looks like an option.
        if (option == QLatin1String("--buttons"))
            return ButtonList{i + 1 < arguments.size() ? arguments[i + 1] : QString()};
        if (option == QLatin1String("--version"))
            return VersionRequest{};
        if (option == QLatin1String("--retry-never")) {
            options.retryNever = true;
            continue;
        }
        // The first argument that is no option is the script; a second one, or an unknown text
        // starting with a hyphen, is an error.
        if (!kValueOptions.contains(option)) {
            if (option.startsWith(QLatin1Char('-')) || !options.script.isEmpty())
                return QStringLiteral("unexpected argument \"%1\"").arg(option);
            options.script = option;
            continue;
        }
        if (i + 1 >= arguments.size())
            return QStringLiteral("%1 needs a value").arg(option);
        // The value is taken as it is, even with a leading hyphen: "--station --dut" names the
        // station "--dut".
        const QString value = arguments[++i];
        if (QString* named = NamingOption(options, option)) {
            *named = value;
        } else if (option == QLatin1String("--history")) {
            history = value;
        } else if (option == QLatin1String("--udp")) {
            // Goes to UdpTarget directly, so a device path after --udp is an error, unlike on a
            // line of the targets file.
            const auto target = UdpTarget(value);
            if (const QString* error = std::get_if<QString>(&target))
                return *error;
            options.targets.push_back(std::get<TargetAddress>(target));
        } else if (option == QLatin1String("--replay")) {
            // The fields are filled by position and the record is the eighth, so a field added to
            // TargetAddress before replayFile shifts it.
            options.targets.push_back(TargetAddress{value, {}, {}, {}, {}, {}, {}, value});
        } else if (option == QLatin1String("--serial")) {
            options.targets.push_back(TargetAddress{value, {}, {}, value, {}});
        } else if (option == QLatin1String("--local-port")) {
            if (!ValidPort(value, true))
                return QStringLiteral("--local-port needs a port number, not \"%1\"").arg(value);
            options.localPort = value;
        } else if (option == QLatin1String("--define")) {
            // The name cannot contain an equals sign, so the cut is at the first one: A=b=c
            // defines A as b=c, and A= defines it as empty. A name defined again takes the later
            // value.
            static const QRegularExpression define(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)=(.*)$"));
            const QRegularExpressionMatch m = define.match(value);
            if (!m.hasMatch())
                return QStringLiteral("--define needs NAME=VALUE, not \"%1\"").arg(value);
            options.defines[m.captured(1)] = m.captured(2);
        } else if (option == QLatin1String("--busy-wait")) {
            const std::optional<int> ms = ParseMilliseconds(value);
            if (!ms)
                return QStringLiteral("--busy-wait needs milliseconds, not \"%1\"").arg(value);
            options.busyWaitMs = *ms;
        }
    }

    // A history request needs neither target nor script, so it is settled before those checks, and
    // other options given with it have no effect.
    if (!history.isEmpty()) {
        if (options.results.isEmpty())
            return QStringLiteral("--history needs --results");
        return HistoryRequest{history, options.results};
    }
    if (options.targets.empty() && options.targetsFile.isEmpty())
        return QStringLiteral("give a target: --udp, --serial, --targets or --replay");
    // A replay must be the sole target, so a second --replay is refused as well.
    const bool replay = std::any_of(options.targets.begin(), options.targets.end(),
                                    [](const TargetAddress& target) { return !target.replayFile.isEmpty(); });
    if (replay && (options.targets.size() > 1 || !options.targetsFile.isEmpty()))
        return QStringLiteral("--replay takes no other target");
    if (replay && !options.pcapFile.isEmpty())
        return QStringLiteral("--pcap records a link's traffic; --replay opens none");
    if (options.script.isEmpty())
        return QStringLiteral("no script given");
    return options;
}

// Works on options in place; after an error the list may already hold lines from the file. Empty
// text adds nothing, so targets given on the command line alone are checked here in the same way.
QString CompleteTargets(RunOptions& options, const QString& targetsText) {
    const QStringList lines = targetsText.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const auto parsed = ParseTargetLine(lines[i]);
        // Blank and comment lines count too, so the number matches what an editor shows.
        if (const QString* error = std::get_if<QString>(&parsed))
            return QStringLiteral("%1 line %2: %3").arg(options.targetsFile).arg(i + 1).arg(*error);
        if (const TargetAddress* target = std::get_if<TargetAddress>(&parsed))
            options.targets.push_back(*target);
    }
    if (options.targets.empty())
        return QStringLiteral("%1 names no target").arg(options.targetsFile);
    QHash<QString, QHostAddress> known;
    QHash<QString, QString> named; // gateway → the target naming it first
    // The lookup comes first in each round because GatewayKey reads the address it fills in.
    for (TargetAddress& target : options.targets) {
        if (const QString why = LookUp(target, known); !why.isEmpty())
            return why;
        // An empty string means no earlier target has this key.
        const QString first = named.value(GatewayKey(target));
        if (first.isEmpty()) {
            named.insert(GatewayKey(target), target.name);
            continue;
        }
        // When the two spellings differ, the message gives both, since the user may not see that
        // they lead to the same gateway.
        return first == target.name
                   ? QStringLiteral("target %1 is given twice").arg(target.name)
                   : QStringLiteral("target %1 is given twice (as %2)").arg(target.name, first);
    }
    // Runs after the file's targets are added, so those count as well. A fixed local port cannot
    // be shared by several targets, while 0 gives each its own.
    if (options.targets.size() > 1 && options.localPort != QLatin1String("0"))
        return QStringLiteral("--local-port takes one target only; several use free ports");
    return {};
}

} // namespace varno::runner
