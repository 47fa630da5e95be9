// The simulator program refuses a clone file it cannot hold, before reading any of it.
#include "SimProcess.h"

#include "sim/CloneImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/stat.h>

using varno::sim::testing::SimulatorProcess;

namespace {

#ifdef VARNO_GATEWAY_SIM

namespace fs = std::filesystem;

// One row of the table stands for one run of the program. make is a plain function pointer, so a
// lambda in the table can capture nothing; it gets the test's own folder as its argument. refusal
// is both the expected wording and the switch between the two branches of the test.
struct CloneFileCase {
    const char* name;
    // Makes the file in `folder` and returns its path.
    std::string (*make)(const fs::path& folder);
    const char* refusal; // empty: the image loads
};

// The stream is a temporary, closed at the end of the statement, so the text is in the file before
// the path is handed on. Binary mode keeps the size exact to the byte.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A full image padded with line ends, which end its data, to `size` bytes.
std::string Padded(const fs::path& path, std::uint64_t size) {
    std::string text = varno::sim::FormatCloneText(varno::sim::CloneImage::Generated());
    // resize cuts as well as pads, so size must not be smaller than the formatted image, or data
    // would be lost.
    text.resize(size, '\n');
    WriteFile(path, text);
    return path.string();
}

class SimCloneFile : public ::testing::TestWithParam<CloneFileCase> {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_folder = fs::temp_directory_path() / ("sim-clone-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }
    fs::path m_folder;
};

TEST_P(SimCloneFile, RefusedWithAMessageOrLoaded) {
    const CloneFileCase& c = GetParam();
    const std::string path = c.make(m_folder);
    SimulatorProcess sim({"--port", "0", "--quiet", "--clone-file", path});
    ASSERT_TRUE(sim.started());
    if (*c.refusal == '\0') {
        EXPECT_FALSE(sim.WaitFor(std::regex("clone image: 1665 positions")).empty()) << sim.output();
        EXPECT_FALSE(sim.WaitFor(std::regex("listening on UDP")).empty()) << sim.output();
        EXPECT_EQ(sim.Interrupt(), 0);
        return;
    }
    EXPECT_EQ(sim.WaitExit(), 1);
    // The comparison below is exact, so the test waits for the line end first; half a message
    // would not match.
    sim.WaitUntil([](const std::string& output) { return output.find('\n') != std::string::npos; });
    EXPECT_EQ(sim.output(), "clone file " + path + " refused: " + c.refusal + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, SimCloneFile,
    ::testing::Values(CloneFileCase{"EndlessDevice", [](const fs::path&) { return std::string("/dev/zero"); },
                                    "not a regular file"},
                      CloneFileCase{"Fifo",
                                    [](const fs::path& folder) {
                                        // This pipe has no writer, so a plain blocking open for
                                        // reading would hang on it; the case expects an exit
                                        // instead.
                                        const fs::path path = folder / "fifo";
                                        ::mkfifo(path.c_str(), 0600);
                                        return path.string();
                                    },
                                    "not a regular file"},
                      CloneFileCase{"Folder", [](const fs::path& folder) { return folder.string(); },
                                    "not a regular file"},
                      CloneFileCase{"AtTheLimit",
                                    [](const fs::path& folder) {
                                        return Padded(folder / "limit.txt", varno::sim::kCloneFileMaxBytes);
                                    },
                                    ""},
                      CloneFileCase{"PastTheLimit",
                                    [](const fs::path& folder) {
                                        // One byte past AtTheLimit, and that byte is a line end:
                                        // the size alone turns a file that loads into a refused
                                        // one.
                                        return Padded(folder / "large.txt",
                                                      varno::sim::kCloneFileMaxBytes + 1);
                                    },
                                    "larger than 4 MiB, more than a clone image can be"}),
    [](const auto& info) { return std::string(info.param.name); });

#endif

} // namespace
