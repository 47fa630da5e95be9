#include "protocol/commandbar/ParamFile.h"

#include "protocol/DownlinkFrame.h"

#include <algorithm>

namespace varno::commandbar {

namespace {

long long LeadingCount(std::string_view item) {
    std::u32string wide;
    for (unsigned char c : item)
        wide.push_back(c);
    return std::max(LeadingDecimal(wide), 0LL);
}

// Reads one item from `at` on; false when the content ends before its separator.
// A CR LF pair reads as LF and an item ends at LF followed by CR. The separator is
// taken as soon as it is complete, so its CR never pairs with an LF behind it (the
// first byte of an older save's remainder, for instance).
bool NextItem(std::string_view content, std::size_t& at, std::string& item) {
    item.clear();
    std::size_t i = at;
    while (i < content.size()) {
        const bool crLf = content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n';
        if (!crLf && content[i] != '\n') {
            item.push_back(content[i++]);
            continue;
        }
        i += crLf ? 2 : 1;
        if (i < content.size() && content[i] == '\r') {
            at = i + 1;
            return true;
        }
        item.push_back('\n');
    }
    return false;
}

} // namespace

std::string SerializeParamFile(const std::vector<std::string>& values) {
    std::string text = std::to_string(values.size());
    text += kItemSeparator;
    for (const std::string& value : values) {
        text += value;
        text += kItemSeparator;
    }
    return text;
}

ParamFileContent ParseParamFile(std::string_view content) {
    ParamFileContent result;
    std::size_t at = 0;
    std::string item;
    if (!NextItem(content, at, item))
        return result;
    result.declaredCount = LeadingCount(item);
    while (static_cast<long long>(result.values.size()) < result.declaredCount && NextItem(content, at, item))
        result.values.push_back(item);
    return result;
}

} // namespace varno::commandbar
