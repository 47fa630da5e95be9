#pragma once

#include "protocol/Bytes.h"
#include "protocol/page/Press.h"

#include <QString>

#include <optional>
#include <string>

// The commands the control API gives besides those of the window: typing into a page's field
// by its rules, a press that reports the log's position after its echo, and a command-bar row
// sent as bytes. Each runs on the engine's thread like every command.
namespace varno::client {

class EngineParts;

// Types into a page's field as its user would; why the page does not take it, when not.
struct TypeIntoField {
    using Result = std::optional<std::string>;
    std::string page;
    std::string field; // its key
    std::string text;
};

// A press with the page's fields as they stand; confirmed, a press that asks is sent at once.
// mark is the number of the log's line after the echo: what answers the press comes after it.
struct MarkedPressResult {
    page::PressResult press;
    QString echo; // the echo line as the log shows it
    qint64 mark = 0;
};
struct MarkedPress {
    using Result = MarkedPressResult;
    std::string page;
    std::string button; // its key
    bool confirmed = false;
};

// A command-bar row as bytes: no frame envelope, no gate (as the command bar sends a row).
struct SentRow {
    bool left = false;
    QString echo; // the echo line as the log shows it
    qint64 mark = 0;
};
struct SendRow {
    using Result = SentRow;
    std::string label; // UTF-8 echo label
    Bytes bytes;
    std::string step; // the script step that sends the same
};

std::optional<std::string> Apply(EngineParts& engine, const TypeIntoField& command);
MarkedPressResult Apply(EngineParts& engine, const MarkedPress& command);
SentRow Apply(EngineParts& engine, const SendRow& command);

} // namespace varno::client
