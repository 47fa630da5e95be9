#include "protocol/CommandCatalogue.h"

#include "protocol/Codes.h"
#include "protocol/clone/CloneFrames.h"
#include "protocol/gateway/GatewayCommands.h"
#include "protocol/terminal/FirstLevelCommands.h"
#include "protocol/terminal/PacketCommands.h"
#include "protocol/terminal/RouterCommands.h"
#include "protocol/terminal/SecondLevelCommands.h"

#include <algorithm>

namespace varno {

namespace {

constexpr std::string_view kLabelIntroducers[] = {"：", ": "};
constexpr std::string_view kCaptionEnd = "：";
constexpr std::string_view kNameSeparator = " / ";

struct Sighting {
    CommandHeader header;
    std::string_view label;
    std::optional<int> pendingKind;
    bool responseTimer = false;
    bool longProcedure = false;
};

// Returns a view into the given text, empty when it holds nothing but blanks and line breaks.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \r\n");
    return text.substr(first, last - first + 1);
}

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::vector<Sighting> AllCommands() {
    std::vector<Sighting> all;
    for (const gateway::CommandRow& row : gateway::CommandRows())
        all.push_back(
            {row.header, row.label, row.post.pendingKind, row.post.responseTimer, row.post.markBusy});
    namespace first = terminal::first_level;
    namespace second = terminal::second_level;
    namespace router = terminal::router;
    for (const terminal::CommandRow* row :
         {&first::kSingleQuick,    &first::kCategoryQuick,  &first::kSingleWake,     &first::kClassWake,
          &first::kBroadcastWake,  &first::kWakeAll,        &first::kWakeStart,      &first::kWakeStop,
          &second::kConfiguration, &second::kLogout,        &second::kArchiveQuery,  &second::kAttributes,
          &router::kSingleQuick,   &router::kCategoryQuick, &router::kConfiguration, &router::kLogout,
          &router::kArchiveQuery,  &router::kActivation,    &router::kAttributes,    &router::kControl})
        all.push_back({row->header, row->label, row->pendingKind});
    for (const terminal::MultiTerminalRow* row :
         {&first::kMultiQuick, &first::kMultiWake, &router::kMultiQuick})
        all.push_back({row->header, row->label, std::nullopt});
    for (const LabelledHeader& labelled : terminal::PacketCommandLabels()) {
        const bool uPacket = labelled.header[3] == command_code::packet::kDownlinkU;
        all.push_back({labelled.header, labelled.label,
                       uPacket ? std::optional<int>(terminal::kUPacketPendingKind) : std::nullopt});
    }
    for (const LabelledHeader& labelled : CloneCommandLabels())
        all.push_back({labelled.header, labelled.label, std::nullopt});
    return all;
}

// The names under one header, without repeats, in table order.
void AddName(std::vector<std::string>& names, std::string name) {
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(std::move(name));
}

std::string Joined(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : std::string(kNameSeparator)) + name;
    return joined;
}

} // namespace

std::string EchoedName(std::string_view label) {
    std::string_view name = Trimmed(label);
    // Introducers are tried in list order, not by their place in the text: a full-width colon
    // anywhere wins over an earlier ": ". Only the first match is cut, so a colon in the trailing
    // caption survives for the test below.
    for (std::string_view introducer : kLabelIntroducers) {
        const auto at = name.find(introducer);
        if (at != std::string_view::npos) {
            name = name.substr(at + introducer.size());
            break;
        }
    }
    name = Trimmed(name);
    // A caption needs both a blank before it and a colon at the end. "A B：" becomes "A", while "A
    // B" and "B：" stay whole.
    const auto lastBlank = name.rfind(' ');
    if (lastBlank != std::string_view::npos && EndsWith(name, kCaptionEnd))
        name = Trimmed(name.substr(0, lastBlank));
    return std::string(name);
}

std::vector<CatalogueEntry> CommandCatalogue() {
    std::vector<CatalogueEntry> entries;
    std::vector<std::vector<std::string>> names;
    for (const Sighting& sighting : AllCommands()) {
        const auto same = std::find_if(entries.begin(), entries.end(), [&](const CatalogueEntry& entry) {
            return entry.commandClass == sighting.header[2] && entry.code == sighting.header[3];
        });
        if (same == entries.end()) {
            entries.push_back({sighting.header[2],
                               sighting.header[3],
                               {},
                               sighting.pendingKind,
                               sighting.responseTimer,
                               sighting.longProcedure});
            names.push_back({EchoedName(sighting.label)});
            continue;
        }
        // Commands sharing a header only await an answer when they all await the same one.
        AddName(names[static_cast<std::size_t>(same - entries.begin())], EchoedName(sighting.label));
        if (same->pendingKind != sighting.pendingKind)
            same->pendingKind.reset();
        same->responseTimer = same->responseTimer && sighting.responseTimer;
        same->longProcedure = same->longProcedure && sighting.longProcedure;
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i].name = Joined(names[i]);
    return entries;
}

} // namespace varno
