// Texts of the gateway's own frames: answers, data answers, indications, probe, clone blocks.
#include "protocol/UplinkFrames.h"
#include "protocol/uplink/UplinkDecoder.h"

#include <gtest/gtest.h>

using namespace varno;
using namespace varno::test;

namespace {

struct TextCase {
    const char* name;
    Bytes frame;
    int pendingKind;
    std::string expected; // after the time stamp line
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class GatewayFrameText : public testing::TestWithParam<TextCase> {};

TEST_P(GatewayFrameText, ReadsExactly) {
    const TextCase& c = GetParam();
    DecoderState state;
    state.pendingKind = c.pendingKind;
    EXPECT_EQ(DecodeUplinkFrame(c.frame, state).text, kStamp + c.expected);
}

std::string CaseName(const testing::TestParamInfo<TextCase>& info) {
    return info.param.name;
}

const TextCase kChannelAnswers[] = {
    {"OpenUplinkU_Normal", Frame(0x60, {{7, {0x0F, 0x00}}, {30, {0x05, 0x00}}}), 0,
     "开启上行U包通道的应答--开启正常--"},
    {"OpenDownlinkP_Abnormal", Frame(0x60, {{7, {0x0A, 0x01}}}), 0, "开启下行P包通道的应答--开启异常--"},
    {"OpenDownlinkP_UnlistedStatus", Frame(0x60, {{7, {0x0A, 0x02}}}), 0, "开启下行P包通道的应答"},
    {"OpenUplinkP", Frame(0x60, {{7, {0x0B, 0x00}}}), 0, "开启上行P包通道的应答--开启正常--"},
    {"OpenDownlinkM", Frame(0x60, {{7, {0x0C, 0x00}}}), 0, "开启下行M包通道的应答--开启正常--"},
    {"OpenUplinkM", Frame(0x60, {{7, {0x0D, 0x00}}}), 0, "开启上行M包通道的应答--开启正常--"},
    {"OpenDownlinkU", Frame(0x60, {{7, {0x0E, 0x00}}}), 0, "开启下行U包通道的应答--开启正常--"},
    {"CloseDownlinkP", Frame(0x60, {{7, {0x14, 0x00, 0x00}}}), 0,
     "关闭下行P包通道的应答--关闭正常-- --传输正常--"},
    {"CloseUplinkP_AbnormalTransferNormal", Frame(0x60, {{7, {0x15, 0x01, 0x00}}}), 0,
     "关闭上行P包通道的应答--关闭异常-- --传输正常--"},
    {"CloseDownlinkM_TransferAbnormal", Frame(0x60, {{7, {0x16, 0x00, 0x01}}}), 0,
     "关闭下行M包通道的应答--关闭正常-- --传输异常--"},
    {"CloseUplinkM_UnlistedTransfer", Frame(0x60, {{7, {0x17, 0x01, 0x07}}}), 0,
     "关闭上行M包通道的应答--关闭异常--"},
    {"CloseDownlinkU_UnlistedStatus", Frame(0x60, {{7, {0x18, 0x05, 0x01}}}), 0,
     "关闭下行U包通道的应答 --传输异常--"},
    {"CloseUplinkU", Frame(0x60, {{7, {0x19, 0x00, 0x00}}}), 0,
     "关闭上行U包通道的应答--关闭正常-- --传输正常--"},
    {"OpenDownlinkMResend", Frame(0x60, {{7, {0x34, 0x00}}}), 0, "开启下行M包重传通道的应答--开启正常--"},
    {"OpenUplinkMResend", Frame(0x60, {{7, {0x35, 0x01}}}), 0, "开启上行M包重传通道的应答--开启异常--"},
    {"FillableCountZeroReadsMinusOne", Frame(0x60, {{7, {0x28}}, {10, {0x00}}}), 0,
     "下行P包数据传输可填充包数-1"},
    {"FillableCount", Frame(0x60, {{7, {0x28}}, {10, {0x05}}}), 0, "下行P包数据传输可填充包数4"},
    {"UnlistedAnswerCode", Frame(0x60, {{7, {0x99, 0x00}}}), 0, ""},
};
INSTANTIATE_TEST_SUITE_P(ChannelAnswers, GatewayFrameText, testing::ValuesIn(kChannelAnswers), CaseName);

const TextCase kLetterAnswers[] = {
    {"BusyAnySecondLetter", Frame(0x60, {{7, {'B', 'Z'}}}), 0, "送入命令时系统处于忙状态--BY--"},
    {"FormatError", Frame(0x60, {{7, {'E', 'R'}}}), 0,
     "送入命令的数据格式验证出错或所携带的参数不合法--ER--"},
    {"WrongTiming", Frame(0x60, {{7, {'E', 'Q'}}}), 0, "送入命令的环境与时机不合适--EQ--"},
    {"UnlistedSecondLetter", Frame(0x60, {{7, {'E', 'Z'}}}), 0, ""},
    {"SilentProcedureAnswer", Frame(0x60, {{7, {'X', 'D'}}}), 0, "（串口静默型）过程应答--XD--"},
    {"SilentProcedureEnd", Frame(0x60, {{7, {'X', 'E'}}}), 0, "（串口静默型）过程结束--XE--"},
    {"SilentProcedureRestart", Frame(0x60, {{7, {'X', 'R'}}}), 0, "（串口静默型）过程应答带重启--XR--"},
    {"CommandAnswerEndsInOK", Frame(0x60, {{7, {'O', 'C'}}}), 0, "指令应答--OK--"},
    {"ProcedureAnswer", Frame(0x60, {{7, {'O', 'D'}}}), 0, "过程应答--OD--"},
    {"RetrievalAnswer", Frame(0x60, {{7, {'O', 'I'}}}), 0, "检索令专用应答--OI--"},
    {"BasicAnswer", Frame(0x60, {{7, {'O', 'K'}}}), 0, "基本应答--OK--"},
    {"DataAnswerOM", Frame(0x60, {{7, {'O', 'M'}}}), 0, "数据应答--OM--"},
    {"ProcedureRestart", Frame(0x60, {{7, {'O', 'R'}}}), 0, "过程应答带重启--OR--"},
    {"DataAnswerWithoutQuery", Frame(0x60, {{7, {'O', 'W'}}}), 0, "数据应答--OW--"},
};
INSTANTIATE_TEST_SUITE_P(LetterAnswers, GatewayFrameText, testing::ValuesIn(kLetterAnswers), CaseName);

Bytes DataAnswer(std::initializer_list<Patch> body) {
    Bytes frame = Frame(0x60, body);
    frame[7] = 'O';
    frame[8] = 'W';
    return frame;
}

const TextCase kDataAnswers[] = {
    {"LostContactWithoutQuery", DataAnswer({{29, {0xFE}}}), 0, "数据应答--OW-- 终端已失联!"},
    {"UnknownKindShowsHeadingOnly", DataAnswer({{9, Counting(1, 20)}}), 201, "数据应答--OW--"},
    {"WirelessCurrentIsF2", DataAnswer({{10, {2}}, {16, {0x00, 0x05, 0x0A, 0x03}}}), 1,
     "数据应答--OW-- 无线参数-频率:471000KHz F1:470000KHz F2:471000KHz F3:472000KHz 功率等级:3 "},
    {"WirelessCurrentFromByte15", DataAnswer({{10, {0}}, {15, {0x64, 0x00, 0x01, 0x02, 0x07}}}), 1,
     "数据应答--OW-- 无线参数-频率:490000KHz F1:470000KHz F2:470200KHz F3:470400KHz 功率等级:7 "},
    {"WirelessCurrentFromLastByte", DataAnswer({{10, {16}}, {16, {0x01, 0x02, 0x03, 0x04}}, {31, {0x0A}}}), 1,
     "数据应答--OW-- 无线参数-频率:472000KHz F1:470200KHz F2:470400KHz F3:470600KHz 功率等级:4 "},
    {"WirelessCurrentOutsideFrameIsLeftOut", DataAnswer({{10, {17}}, {16, {0x01, 0x02, 0x03, 0x04}}}), 1,
     "数据应答--OW-- 无线参数-F1:470200KHz F2:470400KHz F3:470600KHz 功率等级:4 "},
    {"WirelessHighestChannel", DataAnswer({{10, {255}}, {16, {0xFF, 0x00, 0x00, 0x00}}}), 1,
     "数据应答--OW-- 无线参数-F1:521000KHz F2:470000KHz F3:470000KHz 功率等级:0 "},
    {"RunningInformation", DataAnswer({{19, {0x34, 0x12, 0x01, 0x00}}, {25, {0x10, 0x00}}}), 2,
     "数据应答--OW-- 运行信息 群组ID:4660 无线通信加密字:1 在网终端个数:16 "},
    {"VersionEndsAtZero", DataAnswer({{9, {'V', '1', '.', '2', 0x00, 'X'}}}), 3,
     "数据应答--OW-- 版本号:V1.2"},
    {"VersionOfTwentyCharacters", DataAnswer({{9, Counting('A', 20)}}), 3,
     "数据应答--OW-- 版本号:ABCDEFGHIJKLMNOPQRST"},
    {"VersionByteAbove127IsItsOwnCharacter", DataAnswer({{9, {'v', 0xB5}}}), 3, "数据应答--OW-- 版本号:vµ"},
    {"SerialNumber", DataAnswer({{9, Counting(1, 10)}}), 4,
     "数据应答--OW-- 产品序列号:-01-02-03-04-05-67-89-0A-"},
    {"SerialNumberDecimalsOfLargeBytes", DataAnswer({{9, {0xAB, 0, 0, 0, 0, 12, 255, 0, 7, 0xC1}}}), 4,
     "数据应答--OW-- 产品序列号:-AB-00-00-00-00-12255-07-C1-"},
    {"DisplayNumber", DataAnswer({{9, Counting(1, 17)}}), 5,
     "数据应答--OW-- 展示编号:-1-2-3-4-5   -6-7-8-9-A   -B-C-D-E-F   -10-11-"},
    {"AnomaliesWithTerminal", DataAnswer({{9, {0x2A, 0x01}}, {29, {3, 0x02, 0x00}}}), 7,
     "数据应答--OW--终端类别：3 异常总数：2 异常ID：298 "},
    {"NoAnomalies", DataAnswer({{9, {0x2A, 0x00}}, {29, {3, 0x00, 0x00}}}), 7,
     "数据应答--OW--终端类别：3 异常总数：0 "},
    {"LostContactsWithTerminal", DataAnswer({{9, {0x07, 0x00}}, {29, {1, 0x01, 0x01}}}), 8,
     "数据应答--OW--终端类别：1 失联总数：257 失联ID：7 "},
    {"LostMarkBeforeTheCount", DataAnswer({{29, {0xFE, 0x00, 0x00}}}), 8,
     "数据应答--OW-- 终端已失联!终端类别：254 失联总数：0 "},
    {"TerminalStatus", DataAnswer({{9, Counting(0xA0, 16)}, {30, {0x07, 0x00}}}), 9,
     "数据应答--OW--终端ID：0007 当前状态" + DashedHex(0xA0, 16)},
    {"FrequencySearchIsNotADataAnswer", DataAnswer({{15, {2}}}), 10, "数据应答--OW--"},
};
INSTANTIATE_TEST_SUITE_P(DataAnswers, GatewayFrameText, testing::ValuesIn(kDataAnswers), CaseName);

const TextCase kGatewayIndications[] = {
    {"Heartbeat", Frame(0x50, {{7, {0x48, 0x00, 30}}}), 0, "心跳指示--HO--心跳周期30 "},
    {"Restart", Frame(0x50, {{7, {0xF0}}}), 0, "重启指示"},
    {"InProgress", Frame(0x50, {{7, {0xF1}}}), 0, "过程进行中指示"},
    {"EndedWithoutSearch", Frame(0x50, {{7, {0xF2}}, {15, {2}}, {30, {5}}}), 0, "过程结束指示"},
    {"EndedSearch", Frame(0x50, {{7, {0xF2}}, {15, {2, 0, 0x0A, 0x0B, 0x0C}}, {30, {5}}}), 10,
     "过程结束指示   当前所处频率F2 占用个数05 占用情况0A 0B 0C"},
    {"Result", Frame(0x50, {{7, {0xF4}}}), 0, "过程结果指示"},
    {"UnlistedIndication", Frame(0x50, {{7, {0xF3}}}), 0, ""},
    {"Probe", Frame(0x70), 0, "网关探测"},
    {"CloneBlockShowsOnlyItsStamp", Frame(0xC0, {{9, {0, 0, 0, 3}}}), 0, ""},
};
INSTANTIATE_TEST_SUITE_P(Indications, GatewayFrameText, testing::ValuesIn(kGatewayIndications), CaseName);

} // namespace
