/*
 * Supplies the fixed words and printf formats from which the frame decoders build a line of
 * display text. A line grows piece by piece: the time stamp opens it and the decoder for the frame
 * type appends its parts, so the blanks, colons and dashes at the ends of these strings are the
 * separators between parts. A string with directives needs arguments of the same number, order and
 * type at its call, and a changed directive means changing that call too.
 */
#pragma once

#include <span>

// The decoder's texts and formats, one place for the decoder and for the dissector's
// generated tables.
namespace varno::uplink {

namespace text {
// Takes the 32-bit stamp, then the hundredths in decimal. The leading line break starts a new log
// line for the frame.
inline constexpr const char* kTimeStamp = "\r\nT=%08X.%02d  ";
inline constexpr const char* kShortFrame = "非“ED”格式命令:";
inline constexpr const char* kOtherType = "-其他-";
// The dash follows the byte, so bytes 0x0A and 0xFF in a row read "0A-FF-".
inline constexpr const char* kByte = "%02X-";
// Answers
inline constexpr const char* kPacketTransfer = "下行P包数据传输";
inline constexpr const char* kFillable = "可填充包数%d";
inline constexpr const char* kLostContact = " 终端已失联!";
inline constexpr const char* kWireless = " 无线参数-";
// The two zeros are literal text after the number, so the argument counts in steps of 100 kHz:
// 4330 reads "433000KHz".
inline constexpr const char* kCurrentFrequency = "频率:%d00KHz ";
inline constexpr const char* kF1 = "F1:%d00KHz ";
inline constexpr const char* kF2 = "F2:%d00KHz ";
inline constexpr const char* kF3 = "F3:%d00KHz ";
inline constexpr const char* kPowerLevel = "功率等级:%d ";
inline constexpr const char* kRunning = " 运行信息 ";
inline constexpr const char* kGroupId = "群组ID:%d ";
inline constexpr const char* kCryptWord = "无线通信加密字:%d ";
inline constexpr const char* kTerminalsInNetwork = "在网终端个数:%d ";
inline constexpr const char* kVersion = " 版本号:";
inline constexpr const char* kSerialNumber = " 产品序列号:";
inline constexpr const char* kSerialByte = "-%02X";
inline constexpr const char* kSerialTail = "-%d%d-%d%d-%02X";
inline constexpr const char* kDash = "-";
inline constexpr const char* kDisplayNumber = " 展示编号:";
inline constexpr const char* kDisplayGap = "   ";
inline constexpr const char* kDisplayDigit = "-%X";
inline constexpr const char* kTerminalClass = "终端类别：%d ";
inline constexpr const char* kAnomalyTotal = "异常总数：%d ";
inline constexpr const char* kAnomalyId = "异常ID：%d ";
inline constexpr const char* kLostTotal = "失联总数：%d ";
inline constexpr const char* kLostId = "失联ID：%d ";
inline constexpr const char* kStatusTerminal = "终端ID：%04d ";
inline constexpr const char* kCurrentState = "当前状态";
// Indications and the probe
inline constexpr const char* kHeartbeatPeriod = "心跳周期%d ";
inline constexpr const char* kSearchFrequency = "   当前所处频率F%d ";
inline constexpr const char* kSearchOccupied = "占用个数%02d ";
inline constexpr const char* kSearchOccupancy = "占用情况%02X %02X %02X";
inline constexpr const char* kProbe = "网关探测";
// Terminal reports
inline constexpr const char* kPPacket = "ID=%04d  类型=上行P包  正计数=%04X ";
inline constexpr const char* kPFiller = "无效填充数据";
// The packet number goes in as a C string, not a number, because DecodeUplinkM builds it from two
// separate hex digits.
inline constexpr const char* kMFirstPacket = "ID=%04d  类型=上行M包(首包)  包号=%s ";
inline constexpr const char* kMPacket = "ID=%04d  类型=上行M包  包号=%s ";
inline constexpr const char* kMInvalid = "无效包";
inline constexpr const char* kTerminalId = "ID=%04d  ";
inline constexpr const char* kSourceFirstLevel = " 一级终端SF";
inline constexpr const char* kSourceRouter = "   路由SR";
inline constexpr const char* kSourceSecondLevel = " 二级终端SS ID=%02d";
inline constexpr const char* kNormalReport = "ID=%04d  类型=终端常态报告  数据=";
inline constexpr const char* kUrgentState = "类型=上行急态   状态=";
inline constexpr const char* kWoken = "ID=%04d   唤醒";
inline constexpr const char* kAsleep = "ID=%04d   休眠";
// Ends in an open label; kMaskBits must follow directly to give it its value.
inline constexpr const char* kStaticAttributes = "ID=%04d 类型=终端静态属性 数据=屏蔽位:";
inline constexpr const char* kMaskBits = "%02X%02X";
inline constexpr const char* kAttributeSerial = " 序列号:";
inline constexpr const char* kServiceClass = " 业务/功耗服务类别:%02X/%02X";
inline constexpr const char* kManagementPacket = "通讯管理包";
} // namespace text

struct NamedText {
    const char* name;
    const char* text;
};

// Every text above under a short name.
std::span<const NamedText> DecoderTexts();

} // namespace varno::uplink
