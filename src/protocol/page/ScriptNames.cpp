#include "protocol/page/ScriptNames.h"

#include "protocol/page/ControlNumbers.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <string_view>

namespace varno::page {

namespace {

// Joined by appending: GCC 12 at -O3 takes a literal followed by a temporary string for an
// overlapping copy (-Wrestrict) that cannot happen.
std::string Concat(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts)
        text += part;
    return text;
}

// Succeeds only when the whole text is one decimal int: "1143" gives 1143, while "", "12a", "+5"
// and a value too large for int give nullopt and are then treated as names.
std::optional<int> Number(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The button asked about is itself counted, so it takes a second match to make the caption a
// repeated one.
bool CaptionRepeats(const PageTable& table, const ButtonSpec& button) {
    return std::count_if(table.buttons.begin(), table.buttons.end(),
                         [&](const ButtonSpec& b) { return b.caption == button.caption; }) > 1;
}

std::string QualifiedName(const ButtonSpec& button) {
    return std::string(button.qualifier) + "/" + std::string(button.caption);
}

std::string NoButton(const PageTable& table, const std::string& name) {
    return "the " + std::string(table.name) + " page has no " + std::string(table.buttonNoun) + " \"" + name +
           "\"";
}

std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : separator) + part;
    return text;
}

// Scripts give a control's number where its name does not tell it.
std::string NumberText(std::string_view key) {
    return std::to_string(NumberOf(key));
}

std::string Described(const PageTable& table, std::string_view key) {
    const std::string name = FieldName(*table.FindField(key));
    return name.empty() ? NumberText(key) : name + " (" + NumberText(key) + ")";
}

std::string ReadsText(const PageTable& table, const ButtonSpec& button) {
    if (button.reads.empty())
        return "it reads no field";
    std::vector<std::string> fields;
    for (std::string_view key : button.reads)
        fields.push_back(Described(table, key));
    return "it reads " + Join(fields, ", ");
}

std::optional<int> ValueOf(const std::string& item, int base) {
    int value = 0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value, base);
    if (error != std::errc{} || end != item.data() + item.size())
        return std::nullopt;
    return value;
}

// Needs at least one item, which the size test in ItemsText ensures. An item that does not parse
// gives an empty optional, which never equals a number, so it ends the run.
bool Consecutive(const std::vector<std::string>& items, int base) {
    const std::optional<int> first = ValueOf(items.front(), base);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!first || ValueOf(items[i], base) != *first + static_cast<int>(i))
            return false;
    return true;
}

// "0..199" for a run of numbers or hex digits, else the items themselves.
std::string ItemsText(const std::vector<std::string>& items) {
    // Decimal is tried first, then hex: "08", "09", "0A", "0B" fails in base 10 at "0A" but counts
    // 8 to 11 in base 16, giving "08..0B". Three items or fewer are always written out.
    if (items.size() > 3 && (Consecutive(items, 10) || Consecutive(items, 16)))
        return items.front() + ".." + items.back();
    return Join(items, " | ");
}

} // namespace

bool Offered(const PageTable& table, const ButtonSpec& button) {
    return !table.ServiceModeOnly(button.key) && (button.sends() || button.edit);
}

std::string TakesText(const FieldSpec& field) {
    switch (field.kind) {
    case FieldKind::Digits:
        return "digits";
    case FieldKind::Text:
        return "one line of text";
    case FieldKind::List:
        return "one of " + ItemsText(field.items);
    case FieldKind::EditableList:
        return ItemsText(field.items) + " or typed text";
    case FieldKind::HexBox:
        return "2 hex digits";
    case FieldKind::DataBox:
        return "hex data, \\n between lines";
    case FieldKind::Check:
        return "check box, 1 ticks it, 0 clears it";
    }
    // Reached only for a kind outside the cases above. Without a default label, compilers can warn
    // when a new FieldKind has no case.
    return {};
}

std::string FieldName(const FieldSpec& field) {
    std::string name(field.label);
    // The cut is made in bytes, three for the full-width colon in UTF-8, so no part of the
    // character stays behind.
    for (const std::string colon : {"：", ":"})
        if (name.ends_with(colon))
            name.resize(name.size() - colon.size());
    return name;
}

std::string ButtonName(const PageTable& table, const ButtonSpec& button) {
    // A repeated caption without a qualifier stays bare, so this name alone does not tell such
    // buttons apart.
    if (CaptionRepeats(table, button) && !button.qualifier.empty())
        return QualifiedName(button);
    return std::string(button.caption);
}

std::string OlderButtonName(const ButtonSpec& button) {
    if (!button.alias.empty())
        return std::string(button.alias);
    if (button.echo.empty())
        return std::string(button.caption);
    // Takes the text after the first full-width colon up to the next space. With no colon it
    // starts at the beginning, and with no space it runs to the end, because substr accepts npos
    // as a length.
    std::string_view text = button.echo;
    constexpr std::string_view kColon = "：";
    if (const auto at = text.find(kColon); at != std::string_view::npos)
        text.remove_prefix(at + kColon.size());
    return std::string(text.substr(0, text.find(' ')));
}

ButtonLookup FindButton(const PageTable& table, const std::string& name) {
    if (const std::optional<int> number = Number(name)) {
        const ButtonSpec* button = table.FindButton(KeyOf(table.name, *number));
        return button ? ButtonLookup{button, {}} : ButtonLookup{nullptr, NoButton(table, name)};
    }
    std::vector<std::string> sharing;
    for (const ButtonSpec& button : table.buttons) {
        if (button.caption == name && CaptionRepeats(table, button)) {
            sharing.push_back(QualifiedName(button));
            continue;
        }
        if (button.caption == name || ButtonName(table, button) == name || OlderButtonName(button) == name ||
            (!button.qualifier.empty() && QualifiedName(button) == name))
            return {&button, {}};
    }
    if (sharing.empty())
        return {nullptr, NoButton(table, name)};
    return {nullptr, NoButton(table, name) + " alone: it is one of " + Join(sharing, ", ")};
}

FieldLookup FindField(const PageTable& table, const ButtonSpec& button, const std::string& idOrLabel) {
    const std::string pressed =
        Concat({"\"", ButtonName(table, button), "\" (", NumberText(button.key), ")"});
    if (const std::optional<int> number = Number(idOrLabel)) {
        const std::string_view key = KeyOf(table.name, *number);
        if (!table.FindField(key))
            return {{}, "the " + std::string(table.name) + " page has no field " + idOrLabel};
        // Hidden fields are refused when typed into, with their own reason.
        if (table.ServiceModeOnly(key) || button.Reads(key))
            return {key, {}};
        return {{}, "field " + idOrLabel + " is not read by " + pressed + "; " + ReadsText(table, button)};
    }
    std::vector<std::string_view> named;
    for (std::string_view key : button.reads)
        if (FieldName(*table.FindField(key)) == idOrLabel)
            named.push_back(key);
    if (named.size() == 1)
        return {named.front(), {}};
    if (named.empty())
        return {{}, "\"" + idOrLabel + "\" is no field " + pressed + " reads; " + ReadsText(table, button)};
    std::vector<std::string> ids;
    for (std::string_view key : named)
        ids.push_back(NumberText(key));
    return {{},
            "\"" + idOrLabel + "\" labels several fields " + pressed + " reads: give the id, " +
                Join(ids, ", ")};
}

namespace {

// A field's name in a press: its label where that names it among the fields its button
// reads, its number otherwise.
std::string NameInPress(const PageTable& table, const ButtonSpec& button, std::string_view key) {
    const std::string name = FieldName(*table.FindField(key));
    const auto same = std::count_if(button.reads.begin(), button.reads.end(), [&](std::string_view other) {
        return FieldName(*table.FindField(other)) == name;
    });
    return name.empty() || same > 1 ? NumberText(key) : name;
}

// Quotes and escapes as a press's words are split.
std::string Quoted(const std::string& text) {
    // Empty text is quoted too, as otherwise nothing would stand for the value.
    if (!text.empty() && text.find_first_of(" \t\n\"\\") == std::string::npos)
        return text;
    std::string quoted = "\"";
    // A line break becomes a backslash and an n, and a carriage return is dropped, so the result
    // stays on one line. Tabs pass unchanged inside the quotes.
    for (char c : text) {
        if (c == '\n')
            quoted += "\\n";
        else if (c == '"' || c == '\\')
            quoted += std::string("\\") + c;
        else if (c != '\r')
            quoted += c;
    }
    return quoted + "\"";
}

} // namespace

std::string PressStep(const PageTable& table, const ButtonSpec& button, const PageState& state) {
    std::string step = Concat({"press ", table.name, " ", Quoted(ButtonName(table, button))});
    for (std::string_view key : button.reads) {
        // Hidden and disabled fields cannot be typed into; they keep what they hold.
        if (table.ServiceModeOnly(key) || !state.Enabled(key))
            continue;
        step += Concat({" ", NameInPress(table, button, key), "=", Quoted(state.Text(key))});
    }
    return step;
}

std::string ButtonListing(const PageTable& table) {
    const std::string page(table.name);
    std::string text;
    for (const ButtonSpec& button : table.buttons) {
        if (!Offered(table, button))
            continue;
        const std::string older = OlderButtonName(button);
        text += Concat({page, " ", NumberText(button.key), " ", older});
        if (!CaptionRepeats(table, button) && button.caption != older)
            text += Concat({" ", button.caption});
        text += Concat({"\n    press ", page, " ", ButtonName(table, button), "\n"});
        for (std::string_view key : button.reads) {
            const FieldSpec& field = *table.FindField(key);
            if (table.ServiceModeOnly(key))
                continue;
            text += Concat({"    ", Described(table, key), ": ", TakesText(field)});
            if (field.kind != FieldKind::DataBox)
                text += Concat({", initially \"", field.initial, "\""});
            text += "\n";
        }
    }
    return text;
}

} // namespace varno::page
