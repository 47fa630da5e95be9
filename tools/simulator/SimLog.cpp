/*
 * Prints the simulator's log to stdout: both entry points write the local time without a newline
 * first, then complete the line and flush it.
 */
#include "SimLog.h"

#include "platform/LocalTime.h"
#include "sim/Wire.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace varno::sim {

namespace {

void PrintTime() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // A time_t holds whole seconds, so the milliseconds come from the same clock reading:
    // 1700000000123 ms since the epoch gives 123.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::tm local = varno::platform::LocalTime(seconds);
    std::printf("%02d:%02d:%02d.%03lld ", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<long long>(millis));
}

} // namespace

void LogTraffic(std::string_view direction, std::string_view peer, ByteView bytes, std::string_view note) {
    PrintTime();
    const std::string hex = HexText(bytes);
    // A string_view need not end in a null byte, so each one is printed with an explicit length.
    std::printf("%.*s %.*s [%zu] %s| %.*s\n", static_cast<int>(direction.size()), direction.data(),
                static_cast<int>(peer.size()), peer.data(), bytes.size(), hex.c_str(),
                static_cast<int>(note.size()), note.data());
    std::fflush(stdout);
}

void LogNote(std::string_view text) {
    PrintTime();
    std::printf("%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stdout);
}

} // namespace varno::sim
