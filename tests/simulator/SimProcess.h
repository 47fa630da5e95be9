/*
 * Spawns the program named by VARNO_GATEWAY_SIM, gathers its stdout and stderr from one pipe into
 * a growing text, and lets a test wait for that text, signal the process and fetch its exit
 * status. The pipe is read only inside WaitUntil, on which WaitFor is built, so output() shows
 * just what earlier waits took in. ReadBytes does the same job for binary answers on any other
 * descriptor. Without VARNO_GATEWAY_SIM neither the class nor ReadBytes exists.
 */
#pragma once

// The simulator program as a child process, and reading what it sends.
#include "protocol/Bytes.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <regex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace varno::sim::testing {

#ifdef VARNO_GATEWAY_SIM

// The simulator as a child process with its stdout on a pipe.
class SimulatorProcess {
public:
    explicit SimulatorProcess(std::vector<std::string> args) {
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        args.insert(args.begin(), VARNO_GATEWAY_SIM);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        // posix_spawn needs a null at the end. The pointers lead into the strings of args, so args
        // must not change from here to the spawn.
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, VARNO_GATEWAY_SIM, &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        // The parent's own write end is closed next; while it stayed open, read would never report
        // the end of output after the child has gone.
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        m_out = out[0];
    }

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
        std::smatch match;
        // match points into m_output, which stays valid because nothing is appended after the
        // search that succeeds.
        if (!WaitUntil([&](const std::string& output) { return std::regex_search(output, match, pattern); },
                       std::chrono::seconds(5)))
            return {};
        return match.size() > 1 ? match[1].str() : match[0].str();
    }

    // Reads output until `done(output)` holds; false when it does not within `limit`.
    template <typename Done>
    bool WaitUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // Text collected earlier is tested first, so a wait can succeed without reading anything.
        while (!done(m_output)) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            pollfd fd{m_out, POLLIN, 0};
            // Waiting in steps of 100 ms brings a silent process back to the deadline check.
            if (::poll(&fd, 1, 100) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(m_out, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            m_output.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

    void Signal(int number) { ::kill(m_pid, number); }

    // Sends SIGINT and returns the exit status, or -1 when the process does not end in 5 s.
    int Interrupt() {
        ::kill(m_pid, SIGINT);
        return WaitExit();
    }

    int WaitExit() {
        for (int i = 0; i < 50; ++i) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                // Once reaped, the pid must not be killed or waited for again by the destructor.
                m_pid = -1;
                // Death by a signal gives 128 plus its number, so SIGKILL (9) reads as 137.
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
inline Bytes ReadBytes(int fd, std::size_t count) {
    Bytes bytes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (bytes.size() < count && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        std::uint8_t buffer[512];
        // Asking only for what is still missing keeps the result from growing past count.
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, count - bytes.size()));
        if (n > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

#endif

} // namespace varno::sim::testing
