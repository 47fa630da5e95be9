// Gateway simulator: answers the console like a gateway, so the console can be tried without hardware.
#include "ReportSignal.h"
#include "Runs.h"
#include "SimLog.h"

#include "sim/CloneImage.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

using namespace varno::sim;

namespace {

// Returns false so that LoadClone can report and fail in one statement.
bool Refuse(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "clone file %s refused: %s\n", path.c_str(), why.c_str());
    return false;
}

// The file is held whole, so only what can be an image is read: /dev/zero or a FIFO would
// never end.
std::string WhyNoCloneFile(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error)
        return error.message();
    if (!std::filesystem::is_regular_file(status))
        return "not a regular file";
    if (std::filesystem::file_size(path, error) > kCloneFileMaxBytes)
        return "larger than " + std::to_string(kCloneFileMaxBytes >> 20) +
               " MiB, more than a clone image can be";
    return error ? error.message() : std::string();
}

bool LoadClone(const std::string& path, CloneImage& image) {
    if (const std::string why = WhyNoCloneFile(path); !why.empty())
        return Refuse(path, why);
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot open clone file %s\n", path.c_str());
        return false;
    }
    // Read no further than the limit, should the file have grown since.
    std::string text(kCloneFileMaxBytes + 1, '\0');
    // The one byte beyond the limit tells a file of exactly kCloneFileMaxBytes from a longer one.
    // A shorter file ends the read early, so gcount gives the real length and the rest of the
    // buffer is cut off.
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > kCloneFileMaxBytes)
        return Refuse(path, WhyNoCloneFile(path));
    const CloneLoadResult result = LoadCloneText(text, image);
    if (!result.ok)
        return Refuse(path, result.error);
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

// Checks the command line, prepares what can fail early, then hands over to one run until it ends.
// Exit code 2 means a bad command line, 1 a refused clone file, no signal watch or a failed save;
// otherwise it is the code of the run.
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
    // Chosen before the Simulator is built from options, so the logged seed is the one in use.
    // Without faults no seed is drawn or logged.
    if (options.faults.any() && !options.faults.seed) {
        options.faults.seed = std::random_device{}();
        LogNote("fault seed " + std::to_string(*options.faults.seed) + " (--seed repeats these faults)");
    }
    // The generated image is used unless --clone-file replaces it; a file that fails to load ends
    // the program instead of falling back.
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
    // Holds references, so both watches must outlive the run.
    const SignalFds signalFds{stop, report};
    // The image moves into the simulator, so the save after the run must ask the gateway for it.
    Simulator simulator(options, std::move(image), NowMs());
    const int code = options.serial ? RunSerial(simulator, signalFds) : RunUdp(options, simulator, signalFds);
    if (options.faults.any())
        LogNote(DescribeFaultCounts(simulator.faultCounts()));
    LogNote("stopped");
    // Saved only after a successful run, and a failed save turns code 0 into 1.
    if (code == 0 && options.saveClone && !SaveClone(*options.saveClone, simulator.gateway().cloneImage()))
        return 1;
    return code;
}
