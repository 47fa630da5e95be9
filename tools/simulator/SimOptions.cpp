/*
 * Turns the command line into a SimOptions, or into the reason to stop. ParseOptions walks the
 * arguments once from left to right and overwrites the defaults that SimOptions starts with, so a
 * later --port replaces an earlier one. Plain settings are checked here, addresses with the
 * platform's IPv4 parser, while fault options go to the functions of sim/FaultOptions. The first
 * bad argument ends the walk, and the options gathered so far are discarded with it.
 */
#include "SimOptions.h"

#include "platform/UdpSocket.h"

#include <charconv>
#include <string_view>

namespace varno::sim {

namespace {

// Accepts the text only when all of it is one number from low to high, and leaves value untouched
// otherwise. For a uint16_t with bounds 0 and 65535, "80" passes, "80x" stops before the end, and
// "70000" does not fit the type, which from_chars reports as an error. Empty text, a leading space
// and a plus sign are errors too.
template <typename T> bool ParseNumber(std::string_view text, T& value, T low, T high) {
    T parsed{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc{} || end != text.data() + text.size() || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

bool ValidIpv4(const std::string& text) {
    return varno::platform::ParseIPv4(text).has_value();
}

} // namespace

const char* UsageText() {
    return "Usage: varno-gateway-sim [options]\n"
           "Answers the console like a gateway, over UDP (default) or a pseudo-terminal.\n"
           "\n"
           "  --serial              create a pseudo-terminal instead of a UDP socket and print its path\n"
           "  --listen ADDR         UDP address to listen on (default 127.0.0.1)\n"
           "  --port N              UDP port to listen on (default 3101; 0 picks a free port)\n"
           "  --console ADDR:PORT   where unprompted traffic goes (default: the sender of the last\n"
           "                        datagram, or the address the console's 设置网关端口 named)\n"
           "  --rate R              terminal frames per second (default 1; 0 keeps terminals silent)\n"
           "  --terminals N         simulated first-level terminals, IDs 1..N (default 8, at most 2000)\n"
           "  --probe S             seconds between gateway probes (default 5; 0 turns them off)\n"
           "  --no-heartbeat        no heartbeat indications\n"
           "  --quiet               no unprompted traffic at all (answers only)\n"
           "  --procedure-ms MS     how long long procedures keep the gateway busy (default 1500)\n"
           "  --clone-file PATH     load the clone image from a clone data file (default: generated)\n"
           "  --save-clone PATH     write the clone image to PATH when the simulator stops\n"
           "\n"
           "Faults, on either link (probabilities P from 0 to 1; counts printed on exit and SIGUSR1):\n"
           "  --drop P              a frame is not sent\n"
           "  --delay MS[-MS]       every frame leaves late, by MS or uniformly from MS to MS\n"
           "  --corrupt P           one byte of a frame changed (nothing else gives it away)\n"
           "  --truncate P          a frame cut short; the rest never comes\n"
           "  --duplicate P         a frame sent twice\n"
           "  --reorder P           a frame swapped with the next one\n"
           "  --silent-after N      after N received frames nothing more: no answers, reports,\n"
           "                        heartbeats or probes\n"
           "  --refuse CODE[,CODE]  answer these commands with --ER--; CODE is the command's class\n"
           "                        and code in hex, as in its frame: 0403 is get wireless attributes\n"
           "  --refuse-query        answer the queries (class 04) with --EQ--\n"
           "  --busy-for S          a long procedure keeps the gateway busy S seconds longer before\n"
           "                        its end (or restart) indication\n"
           "  --seed N              seed of the fault draws: the same seed and the same frames give\n"
           "                        the same faults (default: a new seed, printed at start)\n"
           "  -h, --help            show this text\n"
           "      --version         show the version\n";
}

std::variant<SimOptions, HelpRequested, VersionRequested, std::string> ParseOptions(int argc, char** argv) {
    SimOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // as an option. Anything counts as a value: in "--listen --port", "--port" is taken as the
        // address and then fails the IPv4 check. The view points into argv, so nothing is copied
        // here.
        const auto value = [&](std::string_view& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string_view text;
        const std::string missing = std::string(option) + " needs a value";
        const std::string invalid = "invalid value for " + std::string(option);
        // Acts as soon as it is reached: "--port x --help" reports the bad port instead, because
        // that comes first.
        if (option == "-h" || option == "--help")
            return HelpRequested{};
        if (option == "--version")
            return VersionRequested{};
        if (option == "--serial") {
            options.serial = true;
        } else if (option == "--no-heartbeat") {
            options.heartbeats = false;
        } else if (option == "--refuse-query") {
            // Takes no value, so it is matched ahead of the branch below, which consumes the next
            // argument for every option it accepts.
            options.faults.answers.refuseQueries = true;
        } else if (IsFaultOption(option)) {
            if (!value(text))
                return missing;
            if (!ApplyFaultOption(options.faults, option, text))
                return invalid;
        } else if (option == "--quiet") {
            // Order matters: "--quiet --rate 2" brings terminal frames back, while "--rate 2
            // --quiet" ends with none. Heartbeats stay off either way, as no option turns them on.
            options.rate = 0;
            options.probeSeconds = 0;
            options.heartbeats = false;
        } else if (option == "--listen") {
            if (!value(text))
                return missing;
            options.listenAddress = std::string(text);
            if (!ValidIpv4(options.listenAddress))
                return invalid;
        } else if (option == "--port") {
            if (!value(text))
                return missing;
            // The type is spelled out because the int literals would otherwise conflict with the
            // uint16_t of the port when T is deduced.
            if (!ParseNumber<std::uint16_t>(text, options.port, 0, 65535))
                return invalid;
        } else if (option == "--console") {
            if (!value(text))
                return missing;
            // Both halves must pass before either is stored. "ADDR:4000" splits at the last colon
            // into address and port; port 0 is refused, since here it names a destination and not
            // a free port to pick.
            const std::size_t colon = text.rfind(':');
            std::uint16_t port = 0;
            if (colon == std::string_view::npos || !ValidIpv4(std::string(text.substr(0, colon))) ||
                !ParseNumber<std::uint16_t>(text.substr(colon + 1), port, 1, 65535))
                return invalid;
            // Set as a pair: UdpPeer reads consolePort after testing consoleAddress alone.
            options.consoleAddress = std::string(text.substr(0, colon));
            options.consolePort = port;
        } else if (option == "--rate") {
            if (!value(text))
                return missing;
            double rate = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rate);
            // Same full-match rule as ParseNumber, for a fraction: "0.5" means a frame every two
            // seconds, and "1000.5" is refused.
            if (error != std::errc{} || end != text.data() + text.size() || rate < 0 || rate > 1000)
                return invalid;
            options.rate = rate;
        } else if (option == "--terminals") {
            if (!value(text))
                return missing;
            if (!ParseNumber(text, options.terminals, 0, 2000))
                return invalid;
        } else if (option == "--probe") {
            if (!value(text))
                return missing;
            if (!ParseNumber(text, options.probeSeconds, 0, 3600))
                return invalid;
        } else if (option == "--procedure-ms") {
            if (!value(text))
                return missing;
            if (!ParseNumber<std::uint32_t>(text, options.procedureMs, 0, 600000))
                return invalid;
        } else if (option == "--clone-file") {
            if (!value(text))
                return missing;
            // Only the path is kept here; main reads the file later and may still refuse it.
            options.cloneFile = std::string(text);
        } else if (option == "--save-clone") {
            if (!value(text))
                return missing;
            options.saveClone = std::string(text);
        } else {
            return "unknown option " + std::string(option);
        }
    }
    return options;
}

} // namespace varno::sim
