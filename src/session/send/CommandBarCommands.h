#pragma once

#include "protocol/commandbar/CommandBarRows.h"

#include <cstdint>
#include <string>

// What a press of a row's send button came to: the refusal's text when its build refused
// (the link check's and the link's own prompts are the session's).
struct CommandBarPress {
    bool sent = false;
    std::string refusal; // UTF-8
};

// A row's build now with the counter it was built with, for a tooltip.
struct CommandBarPreview {
    varno::commandbar::RowBuild built;
    std::uint32_t counter = 0;
};

// What the command bar's page may ask of the engine, in plain values; the rows' rules,
// their counters and timed sending are the engine's.
class CommandBarCommands {
public:
    // Rows added come blank; a removed row that was timed ends timed sending.
    virtual void SetCommandBarRowCount(int count) = 0;
    // What row index's controls hold now.
    virtual void SetCommandBarRow(int index, const varno::commandbar::RowEntry& entry) = 0;
    virtual CommandBarPress SendCommandBarRow(int index) = 0;
    virtual CommandBarPreview PreviewCommandBarRow(int index) = 0;
    // Row (1-based) as a sequence step or an auto-reply sends it now.
    virtual varno::commandbar::RowBuild BuildCommandBarRow(int row) = 0;
    // Row (1-based) left by a sequence or an auto-reply: its {n} moves on.
    virtual void CountCommandBarRowSent(int row) = 0;
    // The link check, then timed sending moves to the row or, unchecked, stops; false when
    // the check failed and nothing changed.
    virtual bool ClickTimedBox(int index, bool checked) = 0;

protected:
    ~CommandBarCommands() = default;
};
