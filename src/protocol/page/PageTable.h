#pragma once

#include "protocol/page/PageCommand.h"
#include "protocol/page/SequenceMemory.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace varno::page {

// What kind of control a field is; it decides what can be typed into it.
enum class FieldKind {
    Digits,       // line edit taking digits only
    Text,         // line edit taking any one line
    List,         // drop-down list: one of its items
    EditableList, // combo that also takes typed text
    HexBox,       // one byte in hex: two characters at most, hex digits and blanks
    DataBox,      // multi-line hex data text, typed in upper case
    Check,        // check box: "1" ticked, "0" not
};

struct FieldSpec {
    std::string_view key; // "gateway.power-level" (page/ControlNumbers.h has its number)
    FieldKind kind = FieldKind::Text;
    std::vector<std::string> items; // List and EditableList
    std::string initial;            // what the page shows once initialised
    std::string_view label;         // the text in front of it on screen (a check box's own); may be empty
};

// The longest text a hex box takes.
inline constexpr std::size_t kHexBoxLength = 2;
// What a hex box shows for the typed character C: hex digits upper-cased, a blank as it is;
// nothing when the box does not take it.
std::optional<char> HexBoxCharacter(char32_t c);

class PageState;

// One button of a page. A sending button builds its command from the page's fields (it
// runs once the link and the send gate let it through); an editing button only changes
// fields; a button with neither is the page's own (the gateway page's clone transfer).
struct ButtonSpec {
    std::string_view key;     // "gateway.query-version"
    std::string_view caption; // as on screen
    std::string_view echo;    // echo label of a sending button
    std::string_view alias;   // an older runner name where neither echo nor caption served
    std::function<Outcome(PageState&)> build;
    std::function<void(PageState&)> edit;
    std::vector<std::string_view> reads; // the fields whose texts it uses
    std::string_view qualifier;          // the label or group title in front of it, where it has one
    Confirm confirm = Confirm::None;
    std::string_view confirmText;

    bool sends() const { return static_cast<bool>(build); }
    bool Reads(std::string_view field) const;
};

// What choosing an item in a list does to other fields.
struct ChoiceReaction {
    std::string_view field;
    std::function<void(PageState&)> react;
};

// A command page: its fields and buttons as on screen and what each button does. The
// window builds its pages from these and the runner presses on them.
struct PageTable {
    std::string_view name; // the runner's page name
    // What a script's button is called in errors: a page with buttons that are no commands
    // says "command button".
    std::string_view buttonNoun = "button";
    std::vector<FieldSpec> fields;
    std::vector<ButtonSpec> buttons;
    std::vector<ChoiceReaction> reactions;
    std::vector<std::string_view> serviceModeOnly; // controls shown in service mode only

    const FieldSpec* FindField(std::string_view key) const;
    const ButtonSpec* FindButton(std::string_view key) const;
    const ChoiceReaction* FindReaction(std::string_view field) const;
    bool ServiceModeOnly(std::string_view key) const;
};

// A change of a page's control that the view carries out.
struct FieldEdit {
    enum class Kind { Set, Append, Enable, Disable };
    Kind kind = Kind::Set;
    std::string key;
    std::string text;
    bool operator==(const FieldEdit&) const = default;
};

// The texts of a page's fields, which of them are disabled, and the second-level page's
// sequence memory. Changes made by buttons and reactions are kept as edits for the view.
class PageState {
public:
    explicit PageState(const PageTable& table);

    // Every field back to its initial text, the sequence memory reset; no edits kept.
    void Reset();

    const std::string& Text(std::string_view key) const;
    Field FieldOf(std::string_view key) const { return {std::string(key), Text(key)}; }
    bool Checked(std::string_view key) const { return Text(key) == "1"; }
    bool Enabled(std::string_view key) const { return !m_disabled.contains(key); }

    // The view's current text; not an edit.
    void Load(std::string_view key, std::string text);
    void Set(std::string_view key, std::string text);
    void Append(std::string_view key, const std::string& text);
    void SetEnabled(std::string_view key, bool enabled);
    void Apply(const std::vector<Rewrite>& rewrites);

    SequenceMemory& sequences() { return m_sequences; }
    const SequenceMemory& sequences() const { return m_sequences; }

    std::vector<FieldEdit> TakeEdits();

private:
    std::string& TextOf(std::string_view key);

    const PageTable& m_table;
    std::map<std::string, std::string, std::less<>> m_texts;
    std::set<std::string, std::less<>> m_disabled;
    SequenceMemory m_sequences;
    std::vector<FieldEdit> m_edits;
};

// What typing TEXT (UTF-8) into the field gives (hex boxes and data boxes upper-case
// it), or why the field does not take it.
struct TypedText {
    std::optional<std::string> text;
    std::string refusal;
};
TypedText Type(const FieldSpec& field, const std::string& text);

// Typing into a field as the page's user does: a list's choice runs its reaction.
void TypeInto(const PageTable& table, PageState& state, std::string_view field, std::string text);

// A sending button's command: built, and on success its rewrites applied to the state.
Outcome PressSending(const ButtonSpec& button, PageState& state);

} // namespace varno::page
