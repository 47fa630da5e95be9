// Starts the simulator program and talks to it like the console would.
#include "SimProcess.h"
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
using varno::sim::testing::ReadBytes;
using varno::sim::testing::SimulatorProcess;

namespace {

#ifdef VARNO_GATEWAY_SIM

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
    ASSERT_EQ(query, Hex("4E 54 55 59 02 00 04 03 06 47"));
    ASSERT_EQ(
        ::sendto(sock, query.data(), query.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address),
        static_cast<ssize_t>(query.size()));

    const Bytes answer = ReadBytes(sock, 32);
    ::close(sock);
    ASSERT_EQ(answer.size(), 32U);
    EXPECT_EQ(answer[0], 0xED);
    EXPECT_EQ(Bytes(answer.begin() + 6, answer.begin() + 9), Hex("60 4F 57"));
    EXPECT_EQ(answer[10], 1);                                                       // F1 in use
    EXPECT_EQ(Bytes(answer.begin() + 16, answer.begin() + 20), Hex("32 64 96 07")); // F1-F3, power 7

    EXPECT_FALSE(sim.WaitFor(std::regex("get wireless attributes")).empty());
    EXPECT_FALSE(sim.WaitFor(std::regex("data answer OW: wireless parameters")).empty());
    EXPECT_EQ(sim.Interrupt(), 0);
    EXPECT_FALSE(sim.WaitFor(std::regex("stopped")).empty());
}

TEST(SimulatorProcess, AnswersOverItsPseudoTerminalWithoutPrefix) {
    SimulatorProcess sim({"--serial", "--quiet"});
    ASSERT_TRUE(sim.started());
    const std::string path = sim.WaitFor(std::regex(R"(Serial device: (/dev/pts/\d+))"));
    ASSERT_FALSE(path.empty()) << sim.output();

    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios raw{};
    ::tcgetattr(fd, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(fd, TCSANOW, &raw);
    // Two frames back to back: a version query and a frame with a bad end byte.
    Bytes frames = Command("02 00 04 09", "", LinkMode::Serial);
    const Bytes broken = Hex("59 02 00 04 03 06 48");
    frames.insert(frames.end(), broken.begin(), broken.end());
    ASSERT_EQ(::write(fd, frames.data(), frames.size()), static_cast<ssize_t>(frames.size()));

    const Bytes answers = ReadBytes(fd, 64);
    ::close(fd);
    ASSERT_EQ(answers.size(), 64U);
    EXPECT_EQ(Bytes(answers.begin() + 6, answers.begin() + 9), Hex("60 4F 57"));
    EXPECT_EQ(std::string(answers.begin() + 9, answers.begin() + 12), "VGW");
    EXPECT_EQ(answers[32], 0xED);
    EXPECT_EQ(Bytes(answers.begin() + 38, answers.begin() + 41), Hex("60 45 52"));
    EXPECT_EQ(sim.Interrupt(), 0);
}

TEST(SimulatorProcess, RefusesABadOption) {
    SimulatorProcess sim({"--port", "70000"});
    ASSERT_TRUE(sim.started());
    EXPECT_EQ(sim.WaitExit(), 2);
}

#endif

} // namespace
