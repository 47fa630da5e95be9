#pragma once

#include <span>
#include <string_view>

// The command pages name their controls by keys ("gateway.query-version": the page, a dot,
// lower-case words joined by '-'). The numbers the controls had in the old dialog resources
// live on only here: as the widgets' objectNames, which tests and outside scripts find them
// by, and as the ids older scripts give for buttons and fields.
namespace varno::page {

struct ControlNumber {
    std::string_view key;
    int number = 0;
};

// Every control of every command page, page by page.
std::span<const ControlNumber> ControlNumbers();

// The control's number; 0 when the key names none.
int NumberOf(std::string_view key);
// The key of the control numbered NUMBER on PAGE (a runner page name); empty when none.
std::string_view KeyOf(std::string_view page, int number);
// The page part of a key: "gateway" for "gateway.query-version".
std::string_view PageOfKey(std::string_view key);

} // namespace varno::page
