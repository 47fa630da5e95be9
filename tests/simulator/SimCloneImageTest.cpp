/*
 * Checks the clone image of the simulated gateway and its text form, one line per position. Most
 * tests start from a generated image with one marked position, format it as text, then inspect,
 * damage or reload that text. The marked position is the last one, (6, 128), so its line is the
 * last of the file and easy to pick out. Loading goes into a second, freshly generated image,
 * which shows whether the values came from the text.
 */
#include "sim/CloneImage.h"

#include <gtest/gtest.h>

using namespace varno;
using namespace varno::sim;

namespace {

// Each line keeps its LF, so a test can check the complete line ending as well as the data.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t lf = text.find('\n', from);
        lines.push_back(text.substr(from, lf - from + 1));
        from = lf + 1;
    }
    return lines;
}

CloneImage Distinct() {
    CloneImage image = CloneImage::Generated();
    ClonePosition position;
    position.tag = 0x5C;
    // The fill and the tag mark this position, so it can be recognised both in the text and after
    // loading.
    position.data.fill(0xA7);
    image.Store(6, 128, position);
    return image;
}

TEST(CloneImage, PositionsRunFromZeroToSixOneTwentyEight) {
    // Six full groups of 256 and a last one of 129, numbered 0 to 128: 6 * 256 + 129 = 1665.
    EXPECT_EQ(kClonePositions, 1665);
    EXPECT_TRUE(CloneImage::Contains(0, 0));
    EXPECT_TRUE(CloneImage::Contains(5, 255));
    EXPECT_TRUE(CloneImage::Contains(6, 128));
    EXPECT_FALSE(CloneImage::Contains(6, 129));
    EXPECT_FALSE(CloneImage::Contains(0, 256));
    EXPECT_FALSE(CloneImage::Contains(-1, 0));
}

TEST(CloneImage, FileHasOneLinePerPositionInTheConsolesFormat) {
    const std::vector<std::string> lines = Lines(FormatCloneText(Distinct()));
    ASSERT_EQ(lines.size(), 1665U);
    for (const std::string& line : {lines.front(), lines.back()}) {
        // A line holds 16 frames of 96 characters, 1536 in all, followed by CR CR LF. Each byte
        // takes three characters, two digits and a space, so character offset 27 is byte 9 of a
        // frame.
        ASSERT_EQ(line.size(), kCloneLineChars + 3);
        EXPECT_EQ(line.substr(kCloneLineChars), "\r\r\n");
    }
    // Frame 0 of the last line: clone type, position (6, 128) with its tag, sequence 0, data.
    EXPECT_EQ(lines.back().substr(18, 3), "C0 ");
    // The tag stands between the two halves of the position: 06, then 5C, then 80, which is 128.
    // The 00 after it is the sequence number, at character 36.
    EXPECT_EQ(lines.back().substr(27, 12), "06 5C 80 00 ");
    EXPECT_EQ(lines.back().substr(42, 6), "A7 A7 ");
    // Frame 15 of the last line carries sequence number 15.
    EXPECT_EQ(lines.back().substr(96 * 15 + 36, 3), "0F ");
}

TEST(CloneImage, LoadsWhatItWrote) {
    const CloneImage original = Distinct();
    CloneImage loaded = CloneImage::Generated();
    const CloneLoadResult result = LoadCloneText(FormatCloneText(original), loaded);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.lines, 1665);
    EXPECT_EQ(loaded.At(6, 128).tag, 0x5C);
    EXPECT_EQ(loaded.At(6, 128).data, original.At(6, 128).data);
}

TEST(CloneImage, ReadsUpToLfAndIgnoresCharactersAfter1536) {
    const CloneImage source = Distinct();
    std::string line = Lines(FormatCloneText(source)).back();
    // The replacement covers exactly the CR CR LF, so the 1536 data characters stay intact.
    line.replace(kCloneLineChars, 3, "trailing junk\r\n"); // plain CR LF and junk past the data
    CloneImage image = CloneImage::Generated();
    // The second copy of the line follows an empty line and must not be counted.
    const CloneLoadResult result = LoadCloneText(line + "\r\n" + line, image);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.lines, 1); // the empty line ends the data
    EXPECT_EQ(image.At(6, 128).data, source.At(6, 128).data);
}

struct BadFile {
    const char* name;
    // The replacement overwrites as many characters as it has, so the line keeps its length unless
    // a line ending is written into it.
    std::size_t at; // character to overwrite in the last line
    const char* with;
    const char* errorPart;
};

class CloneImageRefuses : public ::testing::TestWithParam<BadFile> {};

TEST_P(CloneImageRefuses, DamagedLine) {
    std::string line = Lines(FormatCloneText(Distinct())).back();
    line.replace(GetParam().at, std::string(GetParam().with).size(), GetParam().with);
    CloneImage image = CloneImage::Generated();
    const CloneLoadResult result = LoadCloneText(line, image);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(GetParam().errorPart), std::string::npos) << result.error;
    // A refused line must leave the position as it was generated, not partly overwritten.
    EXPECT_EQ(image.At(6, 128).data, CloneImage::Generated().At(6, 128).data);
}

// Offset 96 * 3 + 45 is the second data byte of frame 3, so a fault beyond the first frame is
// found too. Writing 07 at offset 27 turns the position into (7, 128), which is valid hex but
// outside the image. The CR LF at 1000 ends the line before its 1536 characters.
INSTANTIATE_TEST_SUITE_P(Lines, CloneImageRefuses,
                         ::testing::Values(BadFile{"NonHexData", 96 * 3 + 45, "G", "data"},
                                           BadFile{"NonHexPosition", 27, "X", "position"},
                                           BadFile{"PositionPastTheImage", 27, "07", "outside"},
                                           BadFile{"ShortLine", 1000, "\r\n", "shorter"}),
                         [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; });

// No lines is a successful load of nothing, not an error.
TEST(CloneImage, EmptyFileLoadsNothing) {
    CloneImage image = CloneImage::Generated();
    const CloneLoadResult result = LoadCloneText("", image);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.lines, 0);
}

} // namespace
