#pragma once

#include "protocol/page/PageTable.h"
#include "protocol/terminal/CommandRow.h"
#include "protocol/terminal/PacketCommands.h"
#include "protocol/terminal/ParameterBlock.h"
#include "protocol/terminal/QuickCommands.h"

#include <array>
#include <string>
#include <vector>

// Pieces the terminal pages' tables share: item lists, rows of fields and buttons, and the
// groups the first-level page and the router page both carry.
namespace varno::terminal {

// The quick group's controls; the first-level page and the router each carry one.
struct QuickGroupKeys {
    std::string_view id;
    std::string_view command;
    std::string_view singleButton;
    std::string_view category;
    std::string_view categoryCommand;
    std::string_view categoryButton;
    std::string_view multiButton;
};

// The data-editing area and the U, P and M packet rows, on the same two pages.
inline constexpr std::size_t kPacketHexBoxes = 16;
struct PacketGroupKeys {
    std::array<std::string_view, kPacketHexBoxes> hexBoxes;
    std::string_view writeUButton;
    std::string_view writePButton;
    std::string_view writeMButton;
    std::string_view clearButton;
    std::string_view uId;
    std::string_view uQuality;
    std::string_view sendUButton;
    std::string_view uData;
    std::string_view pId;
    std::string_view pQuality;
    std::string_view pCount;
    std::string_view openPButton;
    std::string_view sendPButton;
    std::string_view closePButton;
    std::string_view pData;
    std::string_view mId;
    std::string_view mQuality;
    std::string_view sendMButton;
    std::string_view mData;
};

// The controls of one command data box: its "写入命令数据框" fields and the box.
struct CommandDataBoxKeys {
    std::string_view command;
    std::string_view id;
    std::string_view count;
    std::string_view box;
};

std::vector<std::string> NumberItems(int first, int last);
std::vector<std::string> HexDigitItems();

// Fields of each kind; LABEL is the text in front of the field on screen.
page::FieldSpec Digits(std::string_view key, std::string initial, std::string_view label = {});
page::FieldSpec Text(std::string_view key, std::string initial, std::string_view label = {});
page::FieldSpec List(std::string_view key, std::vector<std::string> items, std::string initial,
                     std::string_view label = {});
page::FieldSpec EditableList(std::string_view key, std::vector<std::string> items, std::string initial,
                             std::string_view label = {});
page::FieldSpec DataBox(std::string_view key, std::string_view label = {});
page::FieldSpec Check(std::string_view key, std::string_view caption);
page::FieldSpec HexBox(std::string_view key);

// A button sending a table row with the texts of FIELDS in the row's order; block keys are
// the parameter block's check boxes and values in flag-bit order (empty = not on the page).
struct ParameterBlockKeys {
    std::array<std::string_view, kParameterCount> checks{};
    std::array<std::string_view, kParameterCount> values{};
};
// A button that sends what BUILD makes of the fields it READS, and one that only edits fields.
page::ButtonSpec SendingButton(std::string_view key, std::string_view caption, std::string_view echo,
                               std::vector<std::string_view> reads,
                               std::function<page::Outcome(page::PageState&)> build);
page::ButtonSpec EditButton(std::string_view key, std::string_view caption,
                            std::vector<std::string_view> reads, std::function<void(page::PageState&)> edit);
page::ButtonSpec RowButton(std::string_view key, std::string_view caption, const CommandRow& row,
                           std::vector<std::string_view> fields);
page::ButtonSpec RowButtonWithBlock(std::string_view key, std::string_view caption, const CommandRow& row,
                                    std::vector<std::string_view> fields, ParameterBlockKeys block);

Bytes ParameterBlockOf(const page::PageState& state, const ParameterBlockKeys& keys);

// "写入命令数据框": an entry appended to the box, the count advanced.
void WriteCommandEntry(page::PageState& state, const CommandDataBoxKeys& keys);
// QUALIFIER: the title of the group it is in, which tells it from the page's other such button.
page::ButtonSpec WriteEntryButton(std::string_view key, std::string_view alias, std::string_view qualifier,
                                  const CommandDataBoxKeys& keys);
page::ButtonSpec MultiTerminalButton(std::string_view key, std::string_view caption,
                                     const MultiTerminalRow& row, const CommandDataBoxKeys& keys);

// What differs between the first-level page's and the router's quick group.
struct QuickGroupSpec {
    std::string_view title;
    std::string_view categoryLabel;
    std::string_view dataLabel;  // the command data box's
    page::FieldKind entryIdKind; // the ID of a "写入命令数据框" entry
    page::FieldKind countKind;   // "客包总数"
    std::string_view writeButton;
    std::string_view writeAlias;
    CommandDataBoxKeys box;
    QuickGroupKeys keys;
    const CommandRow& single;
    const CommandRow& category;
    const MultiTerminalRow& multi;
};

void AddQuickGroup(page::PageTable& table, const QuickGroupSpec& group);
void AddPacketGroup(page::PageTable& table, const PacketVariant& variant, const PacketGroupKeys& keys);

} // namespace varno::terminal
