#pragma once

#include "sim/Wire.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varno::sim {

// Positions (0,0) ... (6,128): high index 0-6, low index 0-255.
inline constexpr int kClonePositions = 6 * 256 + 129;
inline constexpr std::size_t kCloneFramesPerPosition = 16;
inline constexpr std::size_t kCloneDataPerFrame = 16;
inline constexpr std::size_t kCloneLineChars = 1536; // 512 bytes as "%02X "
// A full image file is 1665 lines of 1539 bytes (2.5 MB); the rest is room for characters a
// reader ignores. A larger file is refused before it is read.
inline constexpr std::uint64_t kCloneFileMaxBytes = std::uint64_t{4} << 20;

struct ClonePosition {
    std::uint8_t tag = 0; // byte 10 of the clone frames, kept as received
    std::array<std::uint8_t, kCloneFramesPerPosition * kCloneDataPerFrame> data{};
};

class CloneImage {
public:
    // A recognisable pattern that differs per position.
    static CloneImage Generated();

    static bool Contains(int high, int low);
    const ClonePosition& At(int high, int low) const;
    void Store(int high, int low, const ClonePosition& position);

private:
    CloneImage() : m_positions(kClonePositions) {}
    std::vector<ClonePosition> m_positions;
};

struct CloneLoadResult {
    bool ok = false;
    int lines = 0;     // positions taken from the file
    std::string error; // why the file was refused
};

// Reads clone read file text into `image`: one line per position, 512 bytes as "%02X ", line ends
// CR CR LF (read up to LF, anything after character 1536 ignored). An empty line ends the data.
CloneLoadResult LoadCloneText(std::string_view text, CloneImage& image);

// The image as a clone read file, lines in position order; each frame's header as the gateway sends it.
std::string FormatCloneText(const CloneImage& image);

} // namespace varno::sim
