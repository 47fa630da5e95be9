#include "protocol/page/PageTable.h"

#include "protocol/page/ControlNumbers.h"

#include <algorithm>
#include <utility>

namespace varno::page {

namespace {

template <class Row> const Row* FindByKey(const std::vector<Row>& rows, std::string_view key) {
    const auto it = std::find_if(rows.begin(), rows.end(), [key](const Row& row) { return row.key == key; });
    return it == rows.end() ? nullptr : &*it;
}

std::string UpperAscii(std::string text) {
    // Only a to z change, so the bytes of multi-byte UTF-8 characters stay intact.
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

TypedText Refuse(const FieldSpec& field, const std::string& why) {
    return {std::nullopt, "field " + std::to_string(NumberOf(field.key)) + " " + why};
}

} // namespace

std::optional<char> HexBoxCharacter(char32_t c) {
    if (c >= U'a' && c <= U'f')
        c = c - U'a' + U'A';
    const bool digit = (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'F');
    if (!digit && c != U' ')
        return std::nullopt;
    return static_cast<char>(c);
}

bool ButtonSpec::Reads(std::string_view field) const {
    return std::find(reads.begin(), reads.end(), field) != reads.end();
}

const FieldSpec* PageTable::FindField(std::string_view key) const {
    return FindByKey(fields, key);
}

const ButtonSpec* PageTable::FindButton(std::string_view key) const {
    return FindByKey(buttons, key);
}

const ChoiceReaction* PageTable::FindReaction(std::string_view field) const {
    const auto it = std::find_if(reactions.begin(), reactions.end(),
                                 [field](const ChoiceReaction& r) { return r.field == field; });
    return it == reactions.end() ? nullptr : &*it;
}

bool PageTable::ServiceModeOnly(std::string_view key) const {
    return std::find(serviceModeOnly.begin(), serviceModeOnly.end(), key) != serviceModeOnly.end();
}

// Only a reference to the table is kept, so the table must outlive the state.
PageState::PageState(const PageTable& table) : m_table(table) {
    Reset();
}

void PageState::Reset() {
    m_texts.clear();
    for (const FieldSpec& field : m_table.fields)
        m_texts.insert_or_assign(std::string(field.key), field.initial);
    m_sequences.Reset();
    m_edits.clear();
}

const std::string& PageState::Text(std::string_view key) const {
    static const std::string kNone;
    const auto it = m_texts.find(key);
    return it == m_texts.end() ? kNone : it->second;
}

std::string& PageState::TextOf(std::string_view key) {
    const auto it = m_texts.find(key);
    return it != m_texts.end() ? it->second : m_texts[std::string(key)];
}

void PageState::Load(std::string_view key, std::string text) {
    TextOf(key) = std::move(text);
}

void PageState::Set(std::string_view key, std::string text) {
    TextOf(key) = text;
    m_edits.push_back({FieldEdit::Kind::Set, std::string(key), std::move(text)});
}

void PageState::Append(std::string_view key, const std::string& text) {
    TextOf(key) += text;
    m_edits.push_back({FieldEdit::Kind::Append, std::string(key), text});
}

void PageState::SetEnabled(std::string_view key, bool enabled) {
    if (const auto it = m_disabled.find(key); enabled && it != m_disabled.end())
        m_disabled.erase(it);
    else if (!enabled)
        m_disabled.emplace(key);
    m_edits.push_back({enabled ? FieldEdit::Kind::Enable : FieldEdit::Kind::Disable, std::string(key), {}});
}

void PageState::Apply(const std::vector<Rewrite>& rewrites) {
    for (const Rewrite& rewrite : rewrites)
        Set(rewrite.key, rewrite.text);
}

std::vector<FieldEdit> PageState::TakeEdits() {
    // Leaves the queue empty, so each edit is handed out once and in the order it was made.
    return std::exchange(m_edits, {});
}

TypedText Type(const FieldSpec& field, const std::string& text) {
    switch (field.kind) {
    case FieldKind::Digits:
        // An empty text passes, as there is no character to object to.
        if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return Refuse(field, "takes digits only");
        return {text, {}};
    case FieldKind::Text:
    // The items of an editable list are only suggestions here; typed text need not match one.
    case FieldKind::EditableList:
        if (text.find('\n') != std::string::npos)
            return Refuse(field, "takes one line");
        return {text, {}};
    case FieldKind::List:
        if (std::find(field.items.begin(), field.items.end(), text) == field.items.end())
            return Refuse(field, "has no item \"" + text + "\"");
        return {text, {}};
    case FieldKind::HexBox: {
        std::string shown;
        // The cast keeps bytes above 0x7F from turning into huge character codes through a
        // negative char.
        for (char c : text)
            if (const std::optional<char> taken = HexBoxCharacter(static_cast<unsigned char>(c)))
                shown += *taken;
        // A shorter result means a character was dropped, and the whole text is refused rather
        // than shortened: 1G leaves 1 and fails, while a b-style pair such as 1f becomes 1F.
        if (text.size() > kHexBoxLength || shown.size() != text.size())
            return Refuse(field, "takes at most 2 hex digits");
        return {shown, {}};
    }
    case FieldKind::DataBox:
        return {UpperAscii(text), {}};
    case FieldKind::Check:
        if (text != "0" && text != "1")
            return Refuse(field, "is a check box: 1 ticks it, 0 clears it");
        return {text, {}};
    }
    return Refuse(field, "is unknown");
}

void TypeInto(const PageTable& table, PageState& state, std::string_view field, std::string text) {
    state.Load(field, std::move(text));
    if (const ChoiceReaction* reaction = table.FindReaction(field))
        reaction->react(state);
}

Outcome PressSending(const ButtonSpec& button, PageState& state) {
    // Needs a button whose sends() is true; calling an empty build function throws
    // std::bad_function_call.
    Outcome outcome = button.build(state);
    // A refused command brings no rewrites, so the fields are not corrected for something that is
    // not sent.
    if (outcome.send)
        state.Apply(outcome.send->rewrites);
    return outcome;
}

} // namespace varno::page
