// Gateway simulator: answers the console like a gateway, so the console can be tried without hardware.
#include "ReportSignal.h"
#include "Runs.h"
#include "SimLog.h"

#include "sim/CloneImage.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

using namespace varno::sim;

namespace {

bool LoadClone(const std::string& path, CloneImage& image) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot open clone file %s\n", path.c_str());
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const CloneLoadResult result = LoadCloneText(text, image);
    if (!result.ok) {
        std::fprintf(stderr, "clone file %s refused: %s\n", path.c_str(), result.error.c_str());
        return false;
    }
    LogNote("clone image: " + std::to_string(result.lines) + " positions from " + path);
    return true;
}

bool SaveClone(const std::string& path, const CloneImage& image) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << FormatCloneText(image);
    if (!file) {
        std::fprintf(stderr, "cannot write clone file %s\n", path.c_str());
        return false;
    }
    LogNote("clone image saved to " + path);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const auto parsed = ParseOptions(argc, argv);
    if (std::holds_alternative<HelpRequested>(parsed)) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (std::holds_alternative<VersionRequested>(parsed)) {
        std::puts("varno-gateway-sim " VARNO_VERSION);
        return 0;
    }
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "varno-gateway-sim: %s\n\n%s", error->c_str(), UsageText());
        return 2;
    }
    SimOptions options = std::get<SimOptions>(parsed);
    if (options.faults.any() && !options.faults.seed) {
        options.faults.seed = std::random_device{}();
        LogNote("fault seed " + std::to_string(*options.faults.seed) + " (--seed repeats these faults)");
    }
    CloneImage image = CloneImage::Generated();
    if (options.cloneFile && !LoadClone(*options.cloneFile, image))
        return 1;
    varno::platform::SignalWatch stop(varno::platform::SignalWatch::Kind::Stop);
    varno::platform::SignalWatch report(varno::platform::SignalWatch::Kind::Report);
    if (stop.waitable() == varno::platform::kNoWaitable ||
        report.waitable() == varno::platform::kNoWaitable) {
        std::perror("pipe");
        return 1;
    }
    const SignalFds signalFds{stop, report};
    Simulator simulator(options, std::move(image), NowMs());
    const int code = options.serial ? RunSerial(simulator, signalFds) : RunUdp(options, simulator, signalFds);
    if (options.faults.any())
        LogNote(DescribeFaultCounts(simulator.faultCounts()));
    LogNote("stopped");
    if (code == 0 && options.saveClone && !SaveClone(*options.saveClone, simulator.gateway().cloneImage()))
        return 1;
    return code;
}
