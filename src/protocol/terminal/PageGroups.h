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

// The quick group's controls, the same on both pages that carry it.
namespace quick_group_ids {
inline constexpr int kId = 1143;
inline constexpr int kCommand = 1073;
inline constexpr int kSingleButton = 1095;
inline constexpr int kCategory = 1101;
inline constexpr int kCategoryCommand = 1098;
inline constexpr int kCategoryButton = 1096;
inline constexpr int kMultiButton = 1099;
} // namespace quick_group_ids

// The data-editing area and the U, P and M packet rows.
namespace packet_group_ids {
inline constexpr int kFirstHexBox = 1079;
inline constexpr int kHexBoxes = 16;
inline constexpr int kWriteUButton = 1014;
inline constexpr int kWritePButton = 1015;
inline constexpr int kWriteMButton = 1016;
inline constexpr int kClearButton = 1024;
inline constexpr int kUId = 1157;
inline constexpr int kUQuality = 1050;
inline constexpr int kSendUButton = 1020;
inline constexpr int kUData = 1019;
inline constexpr int kPId = 1161;
inline constexpr int kPQuality = 1051;
inline constexpr int kPCount = 1041;
inline constexpr int kOpenPButton = 1046;
inline constexpr int kSendPButton = 1040;
inline constexpr int kClosePButton = 1054;
inline constexpr int kPData = 1023;
inline constexpr int kMId = 1042;
inline constexpr int kMQuality = 1052;
inline constexpr int kSendMButton = 1045;
inline constexpr int kMData = 1044;
} // namespace packet_group_ids

// The controls of one command data box: its "写入命令数据框" fields and the box.
struct CommandDataBoxIds {
    int command = 0;
    int id = 0;
    int count = 0;
    int box = 0;
};

std::vector<std::string> NumberItems(int first, int last);
std::vector<std::string> HexDigitItems();

// Fields of each kind; LABEL is the text in front of the field on screen.
page::FieldSpec Digits(int id, std::string initial, std::string_view label = {});
page::FieldSpec Text(int id, std::string initial, std::string_view label = {});
page::FieldSpec List(int id, std::vector<std::string> items, std::string initial,
                     std::string_view label = {});
page::FieldSpec EditableList(int id, std::vector<std::string> items, std::string initial,
                             std::string_view label = {});
page::FieldSpec DataBox(int id, std::string_view label = {});
page::FieldSpec Check(int id, std::string_view caption);
page::FieldSpec HexBox(int id);

// A button sending a table row with the texts of fieldIds in the row's order; block ids are
// the parameter block's check boxes and values in flag-bit order (0 = not on the page).
struct ParameterBlockIds {
    std::array<int, kParameterCount> checks{};
    std::array<int, kParameterCount> values{};
};
// A button that sends what BUILD makes of the fields it READS, and one that only edits fields.
page::ButtonSpec SendingButton(int id, std::string_view caption, std::string_view echo,
                               std::vector<int> reads, std::function<page::Outcome(page::PageState&)> build);
page::ButtonSpec EditButton(int id, std::string_view caption, std::vector<int> reads,
                            std::function<void(page::PageState&)> edit);
page::ButtonSpec RowButton(int id, std::string_view caption, const CommandRow& row,
                           std::vector<int> fieldIds);
page::ButtonSpec RowButtonWithBlock(int id, std::string_view caption, const CommandRow& row,
                                    std::vector<int> fieldIds, ParameterBlockIds block);

Bytes ParameterBlockOf(const page::PageState& state, const ParameterBlockIds& ids);

// "写入命令数据框": an entry appended to the box, the count advanced.
void WriteCommandEntry(page::PageState& state, const CommandDataBoxIds& ids);
// QUALIFIER: the title of the group it is in, which tells it from the page's other such button.
page::ButtonSpec WriteEntryButton(int id, std::string_view alias, std::string_view qualifier,
                                  const CommandDataBoxIds& ids);
page::ButtonSpec MultiTerminalButton(int id, std::string_view caption, const MultiTerminalRow& row,
                                     const CommandDataBoxIds& ids);

// What differs between the first-level page's and the router's quick group.
struct QuickGroupSpec {
    std::string_view title;
    std::string_view categoryLabel;
    std::string_view dataLabel;  // the command data box's
    page::FieldKind entryIdKind; // the ID of a "写入命令数据框" entry
    page::FieldKind countKind;   // "客包总数"
    int writeButton;
    std::string_view writeAlias;
    CommandDataBoxIds box;
    const CommandRow& single;
    const CommandRow& category;
    const MultiTerminalRow& multi;
};

void AddQuickGroup(page::PageTable& table, const QuickGroupSpec& group);
void AddPacketGroup(page::PageTable& table, const PacketVariant& variant);

} // namespace varno::terminal
