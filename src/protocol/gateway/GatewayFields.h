#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varno::gateway {

// What a field of the gateway page holds when the console starts: the items of a list
// (empty for a typed field) and the text shown.
struct FieldDefault {
    std::string_view key;
    std::vector<std::string> items;
    std::string shown;
};

// Every field of the gateway page the command rows read, in page order.
std::span<const FieldDefault> FieldDefaults();
const FieldDefault* FindFieldDefault(std::string_view key);

} // namespace varno::gateway
