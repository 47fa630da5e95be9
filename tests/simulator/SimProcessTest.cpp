// Starts the simulator program and talks to it like the console would.
#include "SimHex.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <regex>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace varno;
using varno::sim::testing::Command;
using varno::sim::testing::Hex;

extern char** environ;

namespace {

#ifdef VARNO_GATEWAY_SIM

// The simulator as a child process with its stdout on a pipe.
class SimulatorProcess {
public:
    // If the pipe or the spawn fails, m_pid stays or becomes -1 and started() is false, so a test
    // asserts started() before it uses the object.
    explicit SimulatorProcess(std::vector<std::string> args) {
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        // Error messages share the pipe with normal output, so WaitFor finds them as well.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        args.insert(args.begin(), VARNO_GATEWAY_SIM);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, VARNO_GATEWAY_SIM, &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        // The write end closes right after this, leaving the child's copies as the only ones, so
        // the pipe reports its end when the child exits.
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        m_out = out[0];
    }

    // A test that stops at a failed assertion still leaves no process behind: one not yet reaped
    // is killed and waited for here.
    ~SimulatorProcess() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0)
            ::close(m_out);
    }

    bool started() const { return m_pid > 0; }

    // Output until `pattern` matches (first group returned) or 5 s pass.
    std::string WaitFor(const std::regex& pattern) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::smatch match;
        // The search covers all output since the start, so lines may be waited for in another
        // order than they were printed.
        while (!std::regex_search(m_output, match, pattern)) {
            if (std::chrono::steady_clock::now() > deadline)
                return {};
            pollfd fd{m_out, POLLIN, 0};
            if (::poll(&fd, 1, 100) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(m_out, buffer, sizeof buffer);
            // End of output or a read error gives up at once instead of using up the 5 s.
            if (n <= 0)
                return {};
            m_output.append(buffer, static_cast<std::size_t>(n));
        }
        return match.size() > 1 ? match[1].str() : match[0].str();
    }

    // Sends SIGINT and returns the exit status, or -1 when the process does not end in 5 s.
    int Interrupt() {
        ::kill(m_pid, SIGINT);
        return WaitExit();
    }

    // Polls 50 times, 100 ms apart, because a blocking waitpid would hang the test on a process
    // that does not end. After success started() is false.
    int WaitExit() {
        for (int i = 0; i < 50; ++i) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            ::usleep(100'000);
        }
        return -1;
    }

    const std::string& output() const { return m_output; }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_output;
};

// Reads exactly `count` bytes or gives up after 3 s.
Bytes ReadBytes(int fd, std::size_t count) {
    Bytes bytes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (bytes.size() < count && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        std::uint8_t buffer[512];
        // The smaller of the buffer and the missing part is read: with 32 of 64 bytes in, at most
        // 32 more.
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, count - bytes.size()));
        if (n > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

// Port 0 lets the system pick a free port, so runs side by side do not collide; the test learns
// the number from the startup line.
TEST(SimulatorProcess, AnswersAWirelessQueryOverUdpAndStopsOnCtrlC) {
    SimulatorProcess sim({"--port", "0", "--quiet"});
    ASSERT_TRUE(sim.started());
    const std::string port = sim.WaitFor(std::regex(R"(listening on UDP 127\.0\.0\.1:(\d+))"));
    ASSERT_FALSE(port.empty()) << sim.output();

    const int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(port)));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    const Bytes query = Command("02 00 04 03"); // get wireless attributes
    // Pins the exact bytes on the wire: the UDP form puts 4E 54 55 before the 59 that opens the
    // frame.
    ASSERT_EQ(query, Hex("4E 54 55 59 02 00 04 03 06 47"));
    ASSERT_EQ(
        ::sendto(sock, query.data(), query.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address),
        static_cast<ssize_t>(query.size()));

    // The socket was never bound by hand; sendto gave it a local port, and the answer comes back
    // to that.
    const Bytes answer = ReadBytes(sock, 32);
    ::close(sock);
    ASSERT_EQ(answer.size(), 32U);
    EXPECT_EQ(answer[0], 0xED);
    // 4F 57 is ASCII "OW", the same letters the simulator prints in its data answer line below.
    EXPECT_EQ(Bytes(answer.begin() + 6, answer.begin() + 9), Hex("60 4F 57"));
    EXPECT_EQ(answer[10], 1);                                                       // F1 in use
    EXPECT_EQ(Bytes(answer.begin() + 16, answer.begin() + 20), Hex("32 64 96 07")); // F1-F3, power 7

    EXPECT_FALSE(sim.WaitFor(std::regex("get wireless attributes")).empty());
    EXPECT_FALSE(sim.WaitFor(std::regex("data answer OW: wireless parameters")).empty());
    // Status 0 shows that the program handled SIGINT and ended by itself; being killed by it would
    // give 130.
    EXPECT_EQ(sim.Interrupt(), 0);
    // The last line can still be read after the exit, since the pipe keeps its content until it is
    // drained.
    EXPECT_FALSE(sim.WaitFor(std::regex("stopped")).empty());
}

// Covers the serial form, where frames start at 59 without the UDP prefix, and checks that a bad
// frame gets an answer of its own.
TEST(SimulatorProcess, AnswersOverItsPseudoTerminalWithoutPrefix) {
    SimulatorProcess sim({"--serial", "--quiet"});
    ASSERT_TRUE(sim.started());
    const std::string path = sim.WaitFor(std::regex(R"(Serial device: (/dev/pts/\d+))"));
    ASSERT_FALSE(path.empty()) << sim.output();

    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    // Raw mode keeps the terminal layer from echoing, translating or holding back bytes until a
    // line end, all of which would spoil binary frames.
    termios raw{};
    ::tcgetattr(fd, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(fd, TCSANOW, &raw);
    // Two frames back to back: a version query and a frame with a bad end byte.
    Bytes frames = Command("02 00 04 09", "", LinkMode::Serial);
    // This is the wireless query of the UDP test without its prefix, with the last byte 48 in
    // place of 47.
    const Bytes broken = Hex("59 02 00 04 03 06 48");
    frames.insert(frames.end(), broken.begin(), broken.end());
    ASSERT_EQ(::write(fd, frames.data(), frames.size()), static_cast<ssize_t>(frames.size()));

    // Two answers of 32 bytes each. A terminal is a byte stream without message borders, so both
    // are collected together and split by offset.
    const Bytes answers = ReadBytes(fd, 64);
    ::close(fd);
    ASSERT_EQ(answers.size(), 64U);
    EXPECT_EQ(Bytes(answers.begin() + 6, answers.begin() + 9), Hex("60 4F 57"));
    EXPECT_EQ(std::string(answers.begin() + 9, answers.begin() + 12), "VGW");
    EXPECT_EQ(answers[32], 0xED);
    // The second answer starts at 32, so its byte 6 is at 38; 45 52 is ASCII "ER".
    EXPECT_EQ(Bytes(answers.begin() + 38, answers.begin() + 41), Hex("60 45 52"));
    EXPECT_EQ(sim.Interrupt(), 0);
}

// 70000 is above 65535, the highest port. The spawn itself succeeds, and the refusal shows only as
// exit status 2.
TEST(SimulatorProcess, RefusesABadOption) {
    SimulatorProcess sim({"--port", "70000"});
    ASSERT_TRUE(sim.started());
    EXPECT_EQ(sim.WaitExit(), 2);
}

#endif

} // namespace
