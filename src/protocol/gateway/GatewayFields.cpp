/*
 * Builds the start-up values of the gateway page's fields once and hands out views into that one
 * list. Typed fields get a text and no items, while lists get generated items and take their shown
 * text from among them. Lookups by id scan the same list, which never changes after it is built,
 * so returned pointers and spans stay valid.
 */
#include "protocol/gateway/GatewayFields.h"

#include "protocol/gateway/GatewayControlIds.h"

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

// `shown` is an index into `items` and must be below the item count. The text is copied out first
// because the return statement moves the items away.
FieldDefault List(int id, std::vector<std::string> items, std::size_t shown = 0) {
    std::string text = items[shown];
    return {id, std::move(items), std::move(text)};
}

std::vector<FieldDefault> MakeDefaults() {
    const auto decimal = [](int i) { return std::to_string(i); };
    // The index must stay below 16; Items(16, hexDigit) gives "0" to "F".
    const auto hexDigit = [](int i) { return std::string(1, "0123456789ABCDEF"[i]); };
    // Appended, not "F" + ...: GCC 12 at -O3 warns of an overlapping copy in that operator+.
    const auto band = [](int i) { return std::string("F").append(std::to_string(i + 1)); };
    std::vector<FieldDefault> fields;
    for (int id : ids::kTimeBoxes)
        fields.push_back({id, {}, "00"});
    for (const auto& [id, text] : {std::pair{ids::kHeartbeatPeriod, "30"},
                                   {ids::kFrequencyNumber, "001"},
                                   {ids::kNetworkingRounds, "05"},
                                   {ids::kStatusTerminalId, "0001"},
                                   {ids::kOwnSearchRounds, "01"},
                                   {ids::kBandSearchRounds, "01"},
                                   {ids::kAttributesTerminalId, "0001"}})
        fields.push_back({id, {}, text});
    // i runs from 0 to 16, so the items are "1" to "17" and the field starts at "1".
    fields.push_back(List(ids::kDisplayNumber, Items(17, [](int i) { return std::to_string(i + 1); })));
    for (int id : {ids::kAnomalyClass, ids::kLostContactClass})
        fields.push_back(List(id, Items(16, hexDigit)));
    for (int id : {ids::kJumpWithTerminalsTarget, ids::kJumpAloneTarget})
        fields.push_back(List(id, Items(3, band)));
    for (int id : {ids::kAnomalyGroup, ids::kLostContactGroup})
        fields.push_back(List(id, Items(200, decimal)));
    // Index 7 is the last of the eight items "0" to "7", so this list starts at its highest value.
    fields.push_back(List(ids::kPowerLevel, Items(8, decimal), 7));
    return fields;
}

} // namespace

std::span<const FieldDefault> FieldDefaults() {
    static const std::vector<FieldDefault> fields = MakeDefaults();
    return fields;
}

const FieldDefault* FindFieldDefault(int id) {
    const auto fields = FieldDefaults();
    const auto it =
        std::find_if(fields.begin(), fields.end(), [id](const FieldDefault& f) { return f.id == id; });
    return it == fields.end() ? nullptr : &*it;
}

} // namespace varno::gateway
