#include "protocol/gateway/GatewayFields.h"

#include "protocol/gateway/GatewayControlKeys.h"

#include <algorithm>
#include <functional>

namespace varno::gateway {

namespace {

std::vector<std::string> Items(int count, const std::function<std::string(int)>& format) {
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i)
        items.push_back(format(i));
    return items;
}

FieldDefault List(std::string_view key, std::vector<std::string> items, std::size_t shown = 0) {
    std::string text = items[shown];
    return {key, std::move(items), std::move(text)};
}

std::vector<FieldDefault> MakeDefaults() {
    const auto decimal = [](int i) { return std::to_string(i); };
    const auto hexDigit = [](int i) { return std::string(1, "0123456789ABCDEF"[i]); };
    // Appended, not "F" + ...: GCC 12 at -O3 warns of an overlapping copy in that operator+.
    const auto band = [](int i) { return std::string("F").append(std::to_string(i + 1)); };
    std::vector<FieldDefault> fields;
    for (std::string_view key : keys::kTimeBoxes)
        fields.push_back({key, {}, "00"});
    for (const auto& [key, text] : {std::pair{keys::kHeartbeatPeriod, "30"},
                                    {keys::kFrequencyNumber, "001"},
                                    {keys::kNetworkingRounds, "05"},
                                    {keys::kStatusTerminalId, "0001"},
                                    {keys::kOwnSearchRounds, "01"},
                                    {keys::kBandSearchRounds, "01"},
                                    {keys::kAttributesTerminalId, "0001"}})
        fields.push_back({key, {}, text});
    fields.push_back(List(keys::kDisplayNumber, Items(17, [](int i) { return std::to_string(i + 1); })));
    for (std::string_view key : {keys::kAnomalyClass, keys::kLostContactClass})
        fields.push_back(List(key, Items(16, hexDigit)));
    for (std::string_view key : {keys::kJumpWithTerminalsTarget, keys::kJumpAloneTarget})
        fields.push_back(List(key, Items(3, band)));
    for (std::string_view key : {keys::kAnomalyGroup, keys::kLostContactGroup})
        fields.push_back(List(key, Items(200, decimal)));
    fields.push_back(List(keys::kPowerLevel, Items(8, decimal), 7));
    return fields;
}

} // namespace

std::span<const FieldDefault> FieldDefaults() {
    static const std::vector<FieldDefault> fields = MakeDefaults();
    return fields;
}

const FieldDefault* FindFieldDefault(std::string_view key) {
    const auto fields = FieldDefaults();
    const auto it =
        std::find_if(fields.begin(), fields.end(), [key](const FieldDefault& f) { return f.key == key; });
    return it == fields.end() ? nullptr : &*it;
}

} // namespace varno::gateway
