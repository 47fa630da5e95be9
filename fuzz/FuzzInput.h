#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

// Takes the fuzzer's bytes front to back; reads past the end yield zeros, so every
// input drives a complete run.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data, size) {}

    std::uint8_t Byte() { return m_at < m_data.size() ? m_data[m_at++] : 0; }

    std::uint32_t Word() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | Byte();
        return value;
    }

    // Up to `count` bytes, fewer at the end of the input.
    std::span<const std::uint8_t> Take(std::size_t count) {
        const std::size_t n = count < remaining() ? count : remaining();
        const auto part = m_data.subspan(m_at, n);
        m_at += n;
        return part;
    }

    std::span<const std::uint8_t> Rest() { return Take(remaining()); }
    std::size_t remaining() const { return m_data.size() - m_at; }

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_at = 0;
};

// Aborts with the failed condition, so libFuzzer keeps the input as a crash.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);              \
            __builtin_trap();                                                                                \
        }                                                                                                    \
    } while (0)
