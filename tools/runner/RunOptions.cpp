#include "RunOptions.h"

#include <QHostAddress>

namespace varno::runner {

namespace {

bool ValidPort(const QString& text, bool zeroAllowed) {
    bool ok = false;
    const uint port = text.toUInt(&ok);
    return ok && port <= 65535 && (zeroAllowed || port > 0);
}

} // namespace

const char* UsageText() {
    return "Usage: varno-run (--udp HOST:PORT [--local-port N] | --serial DEVICE) [--junit FILE]\n"
           "                 [--log-dir DIR] [--pcap FILE] SCRIPT\n"
           "       varno-run --buttons [PAGE]   lists the buttons a press can name and the fields each "
           "reads\n"
           "Runs a gateway test script through the console engine, without a window.\n"
           "--pcap FILE records every frame sent and received into FILE (pcapng).\n"
           "Exit status: 0 every step passed, 1 an expect failed, 2 script, link or capture error.\n";
}

std::variant<RunOptions, Usage, ButtonList, QString> ParseRunOptions(const QStringList& arguments) {
    RunOptions options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        if (option == QLatin1String("-h") || option == QLatin1String("--help"))
            return Usage{};
        if (option == QLatin1String("--buttons"))
            return ButtonList{i + 1 < arguments.size() ? arguments[i + 1] : QString()};
        const bool takesValue = option == QLatin1String("--udp") || option == QLatin1String("--local-port") ||
                                option == QLatin1String("--serial") || option == QLatin1String("--junit") ||
                                option == QLatin1String("--log-dir") || option == QLatin1String("--pcap");
        if (!takesValue) {
            if (option.startsWith(QLatin1Char('-')) || !options.script.isEmpty())
                return QStringLiteral("unexpected argument \"%1\"").arg(option);
            options.script = option;
            continue;
        }
        if (i + 1 >= arguments.size())
            return QStringLiteral("%1 needs a value").arg(option);
        const QString value = arguments[++i];
        if (option == QLatin1String("--udp")) {
            const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
            options.udpHost = value.left(colon);
            options.udpPort = value.mid(colon + 1);
            if (colon < 0 || QHostAddress(options.udpHost).isNull() || !ValidPort(options.udpPort, false))
                return QStringLiteral("--udp needs HOST:PORT with an IP address, not \"%1\"").arg(value);
        } else if (option == QLatin1String("--local-port")) {
            if (!ValidPort(value, true))
                return QStringLiteral("--local-port needs a port number, not \"%1\"").arg(value);
            options.localPort = value;
        } else if (option == QLatin1String("--serial")) {
            options.serialDevice = value;
        } else if (option == QLatin1String("--junit")) {
            options.junitFile = value;
        } else if (option == QLatin1String("--pcap")) {
            options.pcapFile = value;
        } else {
            options.logDir = value;
        }
    }
    if (options.udpHost.isEmpty() == options.serialDevice.isEmpty())
        return QStringLiteral("give exactly one of --udp and --serial");
    if (options.script.isEmpty())
        return QStringLiteral("no script given");
    return options;
}

} // namespace varno::runner
