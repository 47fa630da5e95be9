#pragma once

#include "protocol/commandbar/CommandBarRows.h"
#include "session/link/SerialReconnect.h"
#include "session/send/CommandBarSender.h"

#include <QString>

#include <optional>

// The commands of the command bar and of 自动重连: the rows' rules, their counters, timed
// sending and the reconnect policy are the engine's; the views hand over what they hold.
namespace varno::client {

// --- the command bar ------------------------------------------------------------------
// Rows added come blank; a removed row that was timed ends timed sending.
struct SetCommandBarRowCount {
    using Result = void;
    int count = 0;
};
// What row index's controls hold now.
struct SetCommandBarRow {
    using Result = void;
    int index = 0;
    commandbar::RowEntry entry;
};
// The row's send button: the link check, the build, echo and transmit.
struct SendCommandBarRow {
    using Result = CommandBarPress;
    int index = 0;
};
struct PreviewCommandBarRow {
    using Result = CommandBarPreview;
    int index = 0;
};
// Row (1-based) as a sequence step or an auto-reply sends it now.
struct BuildCommandBarRow {
    using Result = commandbar::RowBuild;
    int row = 0;
};
// Row (1-based) left by a sequence or an auto-reply: its {n} moves on.
struct CountCommandBarRowSent {
    using Result = void;
    int row = 0;
};
// A timed-send box clicked: false when the link check failed and nothing changed.
struct ClickTimedBox {
    using Result = bool;
    int index = 0;
    bool checked = false;
};
// The boxes of a TimedSendPrompts event were answered.
struct AnswerTimedPrompts {
    using Result = void;
};
// The timer's period while timed sending runs.
struct GetTimedPeriod {
    using Result = std::optional<int>;
};

// --- 自动重连 ----------------------------------------------------------------------------
struct SetAutoReconnect {
    using Result = bool; // unticking ended the waiting
    bool on = false;
};
// The device of the open port went away: the link is let go, the device awaited if ticked.
struct DropSerialDevice {
    using Result = SerialReconnect::Dropped;
    QString device;
};
// One look for the awaited device; it is opened once back.
struct LookForAwaitedDevice {
    using Result = SerialReconnect::Looked;
};

class EngineParts;
void Apply(EngineParts& engine, const SetCommandBarRowCount& command);
void Apply(EngineParts& engine, const SetCommandBarRow& command);
CommandBarPress Apply(EngineParts& engine, const SendCommandBarRow& command);
CommandBarPreview Apply(EngineParts& engine, const PreviewCommandBarRow& command);
commandbar::RowBuild Apply(EngineParts& engine, const BuildCommandBarRow& command);
void Apply(EngineParts& engine, const CountCommandBarRowSent& command);
bool Apply(EngineParts& engine, const ClickTimedBox& command);
void Apply(EngineParts& engine, const AnswerTimedPrompts& command);
std::optional<int> Apply(EngineParts& engine, const GetTimedPeriod& command);
bool Apply(EngineParts& engine, const SetAutoReconnect& command);
SerialReconnect::Dropped Apply(EngineParts& engine, const DropSerialDevice& command);
SerialReconnect::Looked Apply(EngineParts& engine, const LookForAwaitedDevice& command);

} // namespace varno::client
