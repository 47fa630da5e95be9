#include "sim/CloneImage.h"

#include "sim/UplinkBuilders.h"
#include "sim/Wire.h"

namespace varno::sim {

namespace {

// Positions lie row by row: (6,128) gives 6 * 256 + 128 = 1664, the last of 1665 entries.
int IndexOf(int high, int low) {
    return high * 256 + low;
}

// One frame is 32 bytes at three characters each, so 16 frames fill the 1536 characters of a line.
constexpr std::size_t kFrameChars = 96;

int Nibble(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The byte at `offset` of frame `frameIndex` in a line, or -1 when it is not two hex digits.
int LineByte(std::string_view line, std::size_t frameIndex, std::size_t offset) {
    // Frame 1, offset 14 starts at character 96 + 42 = 138. There is no bounds check here: the
    // caller must have checked the line length first. The separator after the digits is not
    // examined.
    const std::size_t at = kFrameChars * frameIndex + 3 * offset;
    const int high = Nibble(line[at]);
    const int low = Nibble(line[at + 1]);
    if (high < 0 || low < 0)
        return -1;
    return high * 16 + low;
}

std::string LineError(int number, const char* what) {
    return "line " + std::to_string(number) + ": " + what;
}

} // namespace

CloneImage CloneImage::Generated() {
    CloneImage image;
    // The cast keeps the low eight bits: byte 0 of position 40 is 280, stored as 24.
    for (int index = 0; index < kClonePositions; ++index) {
        ClonePosition& position = image.m_positions[static_cast<std::size_t>(index)];
        for (std::size_t i = 0; i < position.data.size(); ++i)
            position.data[i] = static_cast<std::uint8_t>(index * 7 + i * 13 + (i / 16));
    }
    return image;
}

bool CloneImage::Contains(int high, int low) {
    // The limit on low stops one entry from having two names: (0,300) would otherwise land on
    // index 300, which is (1,44).
    return high >= 0 && low >= 0 && low < 256 && IndexOf(high, low) < kClonePositions;
}

const ClonePosition& CloneImage::At(int high, int low) const {
    // The checked access throws std::out_of_range for an index beyond the table, so callers test
    // Contains first or stay within kClonePositions.
    return m_positions.at(static_cast<std::size_t>(IndexOf(high, low)));
}

void CloneImage::Store(int high, int low, const ClonePosition& position) {
    m_positions.at(static_cast<std::size_t>(IndexOf(high, low))) = position;
}

CloneLoadResult LoadCloneText(std::string_view text, CloneImage& image) {
    CloneLoadResult result;
    int number = 0;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        text = lf == std::string_view::npos ? std::string_view{} : text.substr(lf + 1);
        ++number;
        // Stripping every trailing CR lets lines ending in LF or CR LF load as well.
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            break;
        if (line.size() < kCloneLineChars) {
            result.error = LineError(number, "shorter than 1536 characters");
            return result;
        }
        // Only the first frame's header places the line; the headers of the other 15 are not
        // compared with it.
        const int high = LineByte(line, 0, 9);
        const int tag = LineByte(line, 0, 10);
        const int low = LineByte(line, 0, 11);
        if (high < 0 || tag < 0 || low < 0) {
            result.error = LineError(number, "position bytes are not hex");
            return result;
        }
        if (!CloneImage::Contains(high, low)) {
            result.error = LineError(number, "position outside (0,0)-(6,128)");
            return result;
        }
        ClonePosition position;
        position.tag = static_cast<std::uint8_t>(tag);
        for (std::size_t k = 0; k < kCloneFramesPerPosition; ++k) {
            for (std::size_t j = 0; j < kCloneDataPerFrame; ++j) {
                const int value = LineByte(line, k, 14 + j);
                if (value < 0) {
                    result.error = LineError(number, "data bytes are not hex");
                    return result;
                }
                position.data[k * kCloneDataPerFrame + j] = static_cast<std::uint8_t>(value);
            }
        }
        // Stored only once the whole line has decoded, so a bad line leaves its own position
        // untouched. A repeated position replaces the earlier one and is counted again.
        image.Store(high, low, position);
        ++result.lines;
    }
    // Text with no lines also ends here, as a success with zero lines.
    result.ok = true;
    return result;
}

std::string FormatCloneText(const CloneImage& image) {
    std::string text;
    text.reserve(static_cast<std::size_t>(kClonePositions) * (kCloneLineChars + 3));
    for (int index = 0; index < kClonePositions; ++index) {
        const int high = index / 256;
        const int low = index % 256;
        const ClonePosition& position = image.At(high, low);
        for (std::size_t k = 0; k < kCloneFramesPerPosition; ++k) {
            const ByteView data(position.data.data() + k * kCloneDataPerFrame, kCloneDataPerFrame);
            const UplinkFrame frame =
                CloneFrame({}, static_cast<std::uint8_t>(high), position.tag, static_cast<std::uint8_t>(low),
                           static_cast<std::uint8_t>(k), data);
            text += HexText(frame);
        }
        text += "\r\r\n";
    }
    return text;
}

} // namespace varno::sim
