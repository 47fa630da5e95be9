#include "protocol/commandbar/CommandFrame.h"

#include "protocol/HexBytes.h"

#include <gtest/gtest.h>

using varno::Bytes;
using varno::commandbar::BuildCommandFrame;
using varno::commandbar::DiagnoseCommandFrame;

namespace {

struct BuildCase {
    const char* name;
    std::uint8_t commandClass;
    std::uint8_t code;
    Bytes payload;
    Bytes frame;
};

Bytes LongFrame() {
    Bytes frame = Hex("59 2E 01 06 01");
    frame.resize(frame.size() + 300, 0x00);
    frame.push_back(0x29);
    frame.push_back(0x47);
    return frame;
}

class CommandFrameBuild : public testing::TestWithParam<BuildCase> {};

TEST_P(CommandFrameBuild, WritesTheWholeFrameThatPassesItsOwnDiagnosis) {
    const BuildCase& c = GetParam();
    const Bytes frame = BuildCommandFrame(c.commandClass, c.code, c.payload);
    EXPECT_EQ(frame, c.frame);
    EXPECT_TRUE(DiagnoseCommandFrame(frame).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Frames, CommandFrameBuild,
    testing::Values(BuildCase{"NoPayload", 0x04, 0x03, {}, Hex("59 02 00 04 03 06 47")},
                    BuildCase{"SetTime", 0x01, 0x01, Hex("12 34 56 78"),
                              Hex("59 06 00 01 01 12 34 56 78 0F 47")},
                    BuildCase{"UpdateReportOn", 0x01, 0x02, Hex("01 00"), Hex("59 04 00 01 02 01 00 07 47")},
                    BuildCase{"LengthBeyondOneByte", 0x06, 0x01, Bytes(300, 0x00), LongFrame()}),
    [](const testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.name); });

struct DiagnosisCase {
    const char* name;
    Bytes row;
    std::vector<std::string> problems;
};

class CommandFrameDiagnosis : public testing::TestWithParam<DiagnosisCase> {};

TEST_P(CommandFrameDiagnosis, NamesWhatIsWrong) {
    EXPECT_EQ(DiagnoseCommandFrame(GetParam().row), GetParam().problems);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CommandFrameDiagnosis,
    testing::Values(DiagnosisCase{"Sound", Hex("59 04 00 01 02 01 00 07 47"), {}},
                    DiagnosisCase{"Checksum", Hex("59 02 00 04 03 07 47"), {"校验和应为 06，实为 07"}},
                    DiagnosisCase{"LengthAndTheChecksumOverIt",
                                  Hex("59 03 00 04 03 06 47"),
                                  {"长度应为 02 00，实为 03 00（类别、命令码和数据共 2 字节）",
                                   "校验和应为 05，实为 06"}},
                    DiagnosisCase{"Envelope",
                                  Hex("58 02 00 04 03 06 46"),
                                  {"帧头应为 59，实为 58", "帧尾应为 47，实为 46"}},
                    DiagnosisCase{"TooShort",
                                  Hex("59 02"),
                                  {"帧尾应为 47，实为 02", "长度不足：整帧至少 7 字节，实为 2 字节"}},
                    DiagnosisCase{"Empty",
                                  {},
                                  {"帧头应为 59，实为 空", "帧尾应为 47，实为 空",
                                   "长度不足：整帧至少 7 字节，实为 0 字节"}}),
    [](const testing::TestParamInfo<DiagnosisCase>& info) { return std::string(info.param.name); });

} // namespace
