/*
 * Keeps the gateway page's field texts and builds commands from them. The constructor loads the
 * defaults, Type overwrites single fields, and Press builds from the current texts and stores the
 * rewritten ones, so a later press starts from what the former left. Type itself checks nothing:
 * callers have to ask CheckField first. Button lookups and field checks are static and depend on
 * the protocol tables, not on what was typed.
 */
#include "GatewayPage.h"

#include "protocol/gateway/AccessCode.h"
#include "protocol/gateway/GatewayControlIds.h"
#include "protocol/gateway/GatewayFields.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace varno::runner {

namespace {

using gateway::ids::kCloneCommandButtons;
using gateway::ids::kTimeBoxes;
constexpr int kTimeBoxLength = 2;

bool IsTimeBox(int field) {
    return std::find(kTimeBoxes.begin(), kTimeBoxes.end(), field) != kTimeBoxes.end();
}

std::u32string FromUtf8(const std::string& text) {
    return QString::fromStdString(text).toStdU32String();
}

} // namespace

std::string GatewayPage::AliasOf(int button) {
    // The row is used without a null check, so the id must belong to a known command.
    std::string text = gateway::FindCommandRow(button)->label;
    // The full-width colon is tried first, wherever it stands; an ASCII colon matters only if
    // there is none. A label with neither is kept whole.
    for (const std::string colon : {"：", ":"}) {
        const auto at = text.find(colon);
        if (at != std::string::npos) {
            text = text.substr(at + colon.size());
            break;
        }
    }
    // Removing single bytes cannot damage the Chinese text: in UTF-8 the bytes of a multi-byte
    // character are never ASCII values.
    std::erase_if(text, [](char c) { return c == ' ' || c == '\r' || c == '\n'; });
    if (text.ends_with("："))
        text.resize(text.size() - std::string_view("：").size());
    return text;
}

bool GatewayPage::ServiceModeOnly(int button) {
    return std::find(kCloneCommandButtons.begin(), kCloneCommandButtons.end(), button) !=
           kCloneCommandButtons.end();
}

namespace {

gateway::AccessCode AccessCodeInUse() {
    const char* setting = std::getenv("VARNO_SERVICE_CODE");
    // A value that does not parse is treated like an unset variable, and the default code applies.
    if (setting)
        if (const auto code = gateway::ParseAccessCode(FromUtf8(setting)))
            return *code;
    return gateway::DefaultAccessCode();
}

} // namespace

GatewayPage::GatewayPage() {
    for (const gateway::FieldDefault& field : gateway::FieldDefaults())
        m_fields[field.id] = FromUtf8(field.shown);
}

std::optional<int> GatewayPage::FindButton(const std::string& idOrAlias) {
    int id = 0;
    const auto [end, error] = std::from_chars(idOrAlias.data(), idOrAlias.data() + idOrAlias.size(), id);
    // The whole text must be a number to count as an id: "12" is looked up as an id and never as
    // an alias, while "12a" goes on to the alias search.
    if (error == std::errc{} && end == idOrAlias.data() + idOrAlias.size())
        return gateway::FindCommandRow(id) ? std::optional<int>(id) : std::nullopt;
    for (const gateway::CommandRow& row : gateway::CommandRows())
        if (AliasOf(row.button) == idOrAlias)
            return row.button;
    return std::nullopt;
}

// The page's boxes decide what can be typed: lists take one of their items, the time
// boxes two characters, the others digits only.
std::optional<std::string> GatewayPage::CheckField(int field, const std::u32string& text) {
    const gateway::FieldDefault* known = gateway::FindFieldDefault(field);
    if (!known)
        return "the gateway page has no field " + std::to_string(field);
    if (!known->items.empty()) {
        const bool listed = std::any_of(known->items.begin(), known->items.end(),
                                        [&](const std::string& item) { return FromUtf8(item) == text; });
        if (!listed)
            return "field " + std::to_string(field) + " has no item \"" + gateway::ToUtf8(text) + "\"";
        return std::nullopt;
    }
    if (IsTimeBox(field)) {
        // The length is counted in code points, so two Chinese characters fit although they take
        // six bytes in UTF-8.
        if (text.size() > kTimeBoxLength)
            return "field " + std::to_string(field) + " takes at most 2 characters";
        return std::nullopt;
    }
    // An empty text passes, since there is no character to object to.
    if (!std::all_of(text.begin(), text.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; }))
        return "field " + std::to_string(field) + " takes digits only";
    return std::nullopt;
}

bool GatewayPage::HoldsAccessCode() const {
    gateway::AccessCode typed;
    // The code is read from the first four time boxes in order. at() throws for a missing field,
    // so these boxes need an entry among the defaults.
    for (int i = 0; i < 4; ++i)
        typed[static_cast<std::size_t>(i)] = m_fields.at(kTimeBoxes[static_cast<std::size_t>(i)]);
    return gateway::MatchesAccessCode(AccessCodeInUse(), typed);
}

OutgoingCommand GatewayPage::Press(int button) {
    const gateway::CommandRow& row = *gateway::FindCommandRow(button);
    gateway::BuiltCommand built = gateway::BuildCommand(row, m_fields);
    // Written back after the build, so the fields show the adjusted texts and the next press reads
    // those.
    for (auto& [id, text] : built.rewrites)
        m_fields[id] = std::move(text);
    return std::move(built.command);
}

} // namespace varno::runner
