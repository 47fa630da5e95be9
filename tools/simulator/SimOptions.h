#pragma once

#include "sim/FaultOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace varno::sim {

struct SimOptions {
    bool serial = false;
    std::string listenAddress = "127.0.0.1";
    std::uint16_t port = 3101; // 0: any free port, printed at start
    std::optional<std::string> consoleAddress;
    std::optional<std::uint16_t> consolePort;
    double rate = 1.0; // terminal frames per second
    int terminals = 8;
    int probeSeconds = 5;
    bool heartbeats = true;
    std::uint32_t procedureMs = 1500;
    std::optional<std::string> cloneFile;
    std::optional<std::string> saveClone;
    FaultOptions faults;
};

struct HelpRequested {};
struct VersionRequested {};

// Options, a request for help, or the reason the command line was refused.
std::variant<SimOptions, HelpRequested, VersionRequested, std::string> ParseOptions(int argc, char** argv);
const char* UsageText();

} // namespace varno::sim
