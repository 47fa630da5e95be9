#include "protocol/commandbar/CommandBarRows.h"

#include "protocol/DownlinkFrame.h"
#include "protocol/commandbar/HexRefusal.h"
#include "protocol/commandbar/RowPlaceholders.h"

#include <algorithm>
#include <limits>

namespace varno::commandbar {

namespace {

RowBuild Refused(std::string_view heading, const std::string& reason) {
    RowBuild built;
    built.refusal = std::string(heading) + "\n" + reason;
    return built;
}

RowBuild PlaceholderRow(std::u32string_view text, std::uint32_t counter) {
    ExpandedRow expanded = ExpandPlaceholders(text, counter);
    if (expanded.error)
        return Refused(kHexRefusal, *expanded.error);
    if (expanded.bytes.size() >= kRowByteLimit)
        return Refused(kHexRefusal, "共 " + std::to_string(expanded.bytes.size()) + " 字节，最多 " +
                                        std::to_string(kRowByteLimit - 1) + " 字节");
    RowBuild built;
    built.bytes = std::move(expanded.bytes);
    built.counted = expanded.counted;
    return built;
}

RowBuild TextRow(std::u32string_view text, const EncodeText& encode) {
    Bytes bytes = encode(text);
    RowBuild built;
    if (bytes.size() >= kRowByteLimit)
        built.refusal = kTextRefusal;
    else
        built.bytes = std::move(bytes);
    return built;
}

} // namespace

std::string EchoLabel(std::string_view description) {
    return std::string(kEchoLabel) + std::string(description);
}

RowBuild BuildHexRow(std::u32string_view text) {
    if (const auto reason = HexRefusalReason(text, kRowByteLimit))
        return Refused(kHexRefusal, *reason);
    RowBuild built;
    built.bytes = HexToBytesKeepTail(text).bytes;
    return built;
}

RowBuild BuildRow(const RowEntry& row, std::uint32_t counter, const EncodeText& encode) {
    RowBuild built = !row.hex                       ? TextRow(row.command, encode)
                     : HasPlaceholders(row.command) ? PlaceholderRow(row.command, counter)
                                                    : BuildHexRow(row.command);
    if (built.bytes)
        built.label = EchoLabel(row.description);
    return built;
}

int TimedPeriodMs(std::u32string_view periodText) {
    const long long period = LeadingDecimal(periodText);
    return static_cast<int>(
        std::clamp<long long>(period, kMinTimedPeriodMs, std::numeric_limits<int>::max()));
}

std::string RefusalInBrackets(std::string_view refusal) {
    const std::size_t split = refusal.find('\n');
    if (split == std::string_view::npos)
        return std::string(refusal);
    return std::string(refusal.substr(0, split)) + "（" + std::string(refusal.substr(split + 1)) + "）";
}

std::string RefusalOnOneLine(std::string_view refusal) {
    std::string line(refusal);
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

std::string MissingRowRefusal(int row) {
    return "命令栏没有第 " + std::to_string(row) + " 行";
}

} // namespace varno::commandbar
