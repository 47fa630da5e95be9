#pragma once

#include "protocol/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// What a row of the command bar sends, and why it may not: the one set of rules for the
// window's page and the script runner.
namespace varno::commandbar {

inline constexpr int kMaxRows = 50;
// A row of this many bytes or more is refused.
inline constexpr std::size_t kRowByteLimit = 1024;
// Timed sending runs no faster than this, whatever the period box says.
inline constexpr int kMinTimedPeriodMs = 200;

inline constexpr std::string_view kEchoLabel = "\r\n发送指令：";
inline constexpr std::string_view kHexRefusal = "发送数据长度超出范围！";
inline constexpr std::string_view kTextRefusal = "发送数据长度超出范围";
inline constexpr std::string_view kCannotAddRow = "不能再添加！";
// A sequence step whose row was removed while the sequence ran.
inline constexpr std::string_view kRowRemoved = "该行已删除";

// A row as its controls stand.
struct RowEntry {
    std::u32string command;
    bool hex = false;
    std::string description; // UTF-8
    std::u32string period;
};

// What a row sends now: its bytes as they stand (no frame envelope, only the link's own
// framing) with the echo label, or the text of the box that refuses it.
struct RowBuild {
    std::optional<Bytes> bytes;
    std::string label;    // UTF-8
    std::string refusal;  // UTF-8, when bytes is empty: a heading, then the reason after "\n"
    bool counted = false; // the row holds {n}: its counter moves on once it left
};

// A plain row's text in the legacy code page; the caller's converter.
using EncodeText = std::function<Bytes(std::u32string_view text)>;

std::string EchoLabel(std::string_view description);
// A HEX row as typed, placeholders not taken (the runner's send-hex step).
RowBuild BuildHexRow(std::u32string_view text);
// A row with its counter for {n}.
RowBuild BuildRow(const RowEntry& row, std::uint32_t counter, const EncodeText& encode);
// The timer's period for the period box's text: its leading number, held to the minimum.
int TimedPeriodMs(std::u32string_view periodText);

// The refusal as one line of the display log: the reason in brackets after the heading.
std::string RefusalInBrackets(std::string_view refusal);
// The refusal as one line of a rule's status: the reason after a blank.
std::string RefusalOnOneLine(std::string_view refusal);
// An auto-reply that names a row the bar does not have (1-based).
std::string MissingRowRefusal(int row);

} // namespace varno::commandbar
