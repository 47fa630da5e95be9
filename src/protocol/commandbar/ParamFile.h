#pragma once

#include <string>
#include <string_view>
#include <vector>

// The command bar's parameter file: item 0 is the number of values N, items 1..N
// are the row edits' texts in id order; every item is followed by CR LF CR.
// Byte strings throughout: the caller converts to and from the legacy code page.
namespace varno::commandbar {

inline constexpr std::string_view kItemSeparator = "\r\n\r";

// Fifty rows of three values fit far below this; a larger file is damaged or foreign, and
// reading all of it would hold up the start.
inline constexpr long long kParamFileReadLimit = 1 << 20;

// N = values.size(), then the values, each item followed by the separator.
std::string SerializeParamFile(const std::vector<std::string>& values);

struct ParamFileContent {
    // N as written in item 0 (0 when the file names none or a negative count).
    long long declaredCount = 0;
    // The values actually present: at most declaredCount, each one closed by its
    // separator. A truncated file yields fewer.
    std::vector<std::string> values;
};

// Reads the whole content whatever its size. CR LF pairs read as LF and items end
// at LF followed by CR, the separator winning over a CR LF pair that would start
// with its CR. Bytes behind the N-th value (an older, longer save) are ignored.
ParamFileContent ParseParamFile(std::string_view content);

} // namespace varno::commandbar
