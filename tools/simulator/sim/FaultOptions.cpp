/*
 * Turns command line fault options into FaultOptions fields, and adds up and prints the fault
 * counts. A table pairs each option name with a setter, which passes the text to a small parser
 * for its kind of value. Parsers accept a text only as a whole and return nullopt otherwise, which
 * ApplyFaultOption reports as false. Most setters leave the field alone on a bad value, but those
 * for silentAfter and seed clear it.
 */
#include "sim/FaultOptions.h"

#include <charconv>

namespace varno::sim {

namespace {

constexpr std::uint32_t kMaxDelayMs = 600000;
constexpr std::uint32_t kMaxBusySeconds = 3600;

// The end check refuses trailing text such as "10ms", and from_chars itself refuses leading
// spaces, a plus sign and values too large for T. Unsigned types also refuse a minus sign.
template <typename T> std::optional<T> Whole(std::string_view text, int base = 10) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::uint32_t> DelayMs(std::string_view text) {
    const std::optional<std::uint32_t> ms = Whole<std::uint32_t>(text);
    if (!ms || *ms > kMaxDelayMs)
        return std::nullopt;
    return ms;
}

std::optional<CommandCode> Code(std::string_view text) {
    // Exactly two hex digits each, without 0x: "0A1F" gives class 0x0A and code 0x1F, while "A1F"
    // is refused.
    if (text.size() != 4)
        return std::nullopt;
    const std::optional<std::uint8_t> commandClass = Whole<std::uint8_t>(text.substr(0, 2), 16);
    const std::optional<std::uint8_t> code = Whole<std::uint8_t>(text.substr(2), 16);
    if (!commandClass || !code)
        return std::nullopt;
    return CommandCode{*commandClass, *code};
}

std::optional<double> Probability(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Written as a negated range test so that NaN, which from_chars can read, is refused too:
    // every comparison with it is false.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        !(value >= 0 && value <= 1))
        return std::nullopt;
    return value;
}

std::optional<DelayRange> Delay(std::string_view text) {
    const std::size_t dash = text.find('-');
    // Without a dash the whole text is both ends, so "50" gives 50 to 50. "20-80" gives a range,
    // while "80-20" and "-5" are refused, the last because its low end is empty.
    const std::optional<std::uint32_t> low = DelayMs(text.substr(0, dash));
    const std::optional<std::uint32_t> high =
        dash == std::string_view::npos ? low : DelayMs(text.substr(dash + 1));
    if (!low || !high || *high < *low)
        return std::nullopt;
    return DelayRange{*low, *high};
}

std::optional<std::vector<CommandCode>> CommandCodes(std::string_view text) {
    std::vector<CommandCode> codes;
    while (true) {
        const std::size_t comma = text.find(',');
        // An empty piece is not a code, so an empty list, a doubled comma or a trailing comma
        // refuses the whole list.
        const std::optional<CommandCode> code = Code(text.substr(0, comma));
        if (!code)
            return std::nullopt;
        codes.push_back(*code);
        if (comma == std::string_view::npos)
            return codes;
        text.remove_prefix(comma + 1);
    }
}

// The field is a template argument, so each instance is an ordinary function whose address fits
// the table.
template <auto Member> bool SetProbability(FaultOptions& faults, std::string_view text) {
    const std::optional<double> value = Probability(text);
    if (value)
        faults.link.*Member = *value;
    return value.has_value();
}

bool SetDelay(FaultOptions& faults, std::string_view text) {
    const std::optional<DelayRange> range = Delay(text);
    if (range)
        faults.link.delay = *range;
    return range.has_value();
}

bool SetSilentAfter(FaultOptions& faults, std::string_view text) {
    // Zero is accepted and makes the gateway silent from the first frame.
    faults.answers.silentAfter = Whole<std::uint32_t>(text);
    return faults.answers.silentAfter.has_value();
}

bool SetRefused(FaultOptions& faults, std::string_view text) {
    const std::optional<std::vector<CommandCode>> codes = CommandCodes(text);
    // The new list replaces the old one, so when the option is repeated the last list counts.
    if (codes)
        faults.answers.refuse = *codes;
    return codes.has_value();
}

bool SetBusyFor(FaultOptions& faults, std::string_view text) {
    const std::optional<std::uint32_t> seconds = Whole<std::uint32_t>(text);
    if (!seconds || *seconds > kMaxBusySeconds)
        return false;
    // The limit keeps the product within 32 bits: 3600 seconds gives 3600000 ms.
    faults.busyForMs = *seconds * 1000;
    return true;
}

bool SetSeed(FaultOptions& faults, std::string_view text) {
    faults.seed = Whole<std::uint64_t>(text);
    return faults.seed.has_value();
}

struct FaultOptionRow {
    std::string_view name;
    bool (*apply)(FaultOptions&, std::string_view);
};

// IsFaultOption and ApplyFaultOption both search this table, so a new row makes an option known
// and settable at once.
constexpr FaultOptionRow kFaultOptions[] = {
    {"--drop", SetProbability<&LinkFaults::drop>},
    {"--corrupt", SetProbability<&LinkFaults::corrupt>},
    {"--truncate", SetProbability<&LinkFaults::truncate>},
    {"--duplicate", SetProbability<&LinkFaults::duplicate>},
    {"--reorder", SetProbability<&LinkFaults::reorder>},
    {"--delay", SetDelay},
    {"--silent-after", SetSilentAfter},
    {"--refuse", SetRefused},
    {"--busy-for", SetBusyFor},
    {"--seed", SetSeed},
};

// The returned pointer refers to the static table and stays valid; names must match exactly,
// dashes included.
const FaultOptionRow* FindFaultOption(std::string_view option) {
    for (const FaultOptionRow& row : kFaultOptions) {
        if (row.name == option)
            return &row;
    }
    return nullptr;
}

} // namespace

bool LinkFaults::any() const {
    // Testing the high end is enough for the delay, since the parser refuses a range whose high
    // end is below its low end. A delay of 0 is no fault.
    return drop > 0 || corrupt > 0 || truncate > 0 || duplicate > 0 || reorder > 0 || delay.highMs > 0;
}

FaultCounts operator+(const FaultCounts& a, const FaultCounts& b) {
    // The values are matched by place, not by name, so their order must follow the declaration of
    // FaultCounts. A new counter has to be added here and in DescribeFaultCounts.
    return {a.dropped + b.dropped,       a.delayed + b.delayed,
            a.corrupted + b.corrupted,   a.truncated + b.truncated,
            a.duplicated + b.duplicated, a.reordered + b.reordered,
            a.refused + b.refused,       a.refusedQueries + b.refusedQueries,
            a.unanswered + b.unanswered, a.prolonged + b.prolonged};
}

std::string DescribeFaultCounts(const FaultCounts& c) {
    const std::pair<const char*, std::uint64_t> rows[] = {
        {"dropped", c.dropped},       {"delayed", c.delayed},
        {"corrupted", c.corrupted},   {"truncated", c.truncated},
        {"duplicated", c.duplicated}, {"reordered", c.reordered},
        {"refused", c.refused},       {"refused queries", c.refusedQueries},
        {"unanswered", c.unanswered}, {"kept busy", c.prolonged},
    };
    std::string text = "faults:";
    // The text ends in a colon only before the first row, which therefore gets a space where later
    // rows get a comma.
    for (const auto& [name, count] : rows)
        text += std::string(text.back() == ':' ? " " : ", ") + name + ' ' + std::to_string(count);
    return text;
}

bool IsFaultOption(std::string_view option) {
    return FindFaultOption(option) != nullptr;
}

bool ApplyFaultOption(FaultOptions& faults, std::string_view option, std::string_view value) {
    const FaultOptionRow* row = FindFaultOption(option);
    // The null test comes first, so an unknown option returns false without calling a setter.
    return row != nullptr && row->apply(faults, value);
}

} // namespace varno::sim
