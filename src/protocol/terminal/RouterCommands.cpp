/*
 * Defines the router page's command rows as data. The two single-step quick commands reuse the
 * payload rules and headers shared with the first-level page and supply only their own labels. The
 * management commands share one header and one payload opening made by Management, differ in code
 * and tail, and are padded to the same payload size. The page's buttons keep references to these
 * rows, so they stay at namespace level.
 */
#include "protocol/terminal/RouterCommands.h"

#include "protocol/Codes.h"

namespace varno::terminal::router {

namespace {

constexpr CommandHeader kUHeader{0x16, 0x00, command_class::kPacket, command_code::packet::kDownlinkU};
constexpr std::uint16_t kRouterMarker = 0x3F;
constexpr std::uint16_t kMaxQuality = 15;
constexpr std::uint16_t kMaxIndex = 32;
constexpr std::size_t kPayloadBytes = 20;
// Positions, counted from 0, in the field list the page's button passes: the ID is 0, the quality
// 1 and the command's own field 2.
constexpr int kQualityText = 1;
constexpr int kThirdFieldText = 2;

// ID, quality, marker, management code, 00, then the command's own bytes.
std::vector<Slot> Management(std::uint16_t code, std::vector<Slot> tail) {
    std::vector<Slot> slots{{Op::Word},
                            {Op::WordAtMost, kMaxQuality},
                            {Op::Literal, kRouterMarker},
                            {Op::Literal, code},
                            {Op::Zero}};
    // The tail goes last, so the five opening slots stay the same for each management command.
    slots.insert(slots.end(), tail.begin(), tail.end());
    return slots;
}

} // namespace

const CommandRow kSingleQuick{
    .label = "\r\n发送指令：单终終端快捷令 ", .header = kSingleQuickHeader, .payload = SingleQuickPayload()};
const CommandRow kCategoryQuick{.label = "\r\n发送指令：同类别快捷令 ",
                                .header = kCategoryQuickHeader,
                                .payload = CategoryQuickPayload()};
const MultiTerminalRow kMultiQuick{"\r\n发送指令：多终端快捷令 ", kMultiQuickHeader, false};

// The Block slot takes the bytes of the parameter block, so this row needs RowButtonWithBlock; a
// plain RowButton passes no block.
const CommandRow kConfiguration{.label = "\r\n发送指令：发送配置令 ",
                                .header = kUHeader,
                                .payload = Management(0x01, {{Op::Zero}, {Op::Block}}),
                                .padTo = kPayloadBytes};
// The page's ID2 list is editable, so a typed number can lie outside its items; the slot carries
// its own limit of 32.
const CommandRow kLogout{.label = "\r\n发送指令：发送注销令 ",
                         .header = kUHeader,
                         .payload = Management(0x02, {{Op::ByteAtMost, kMaxIndex}}),
                         .appendedField = kThirdFieldText,
                         .padTo = kPayloadBytes};
const CommandRow kArchiveQuery{.label = "\r\n发送指令：发送查询档案令 ",
                               .header = kUHeader,
                               .payload = Management(0x0E, {{Op::ByteAtMost, kMaxIndex}}),
                               .padTo = kPayloadBytes};
const CommandRow kActivation{.label = "\r\n发送指令：发送激活令 ",
                             .header = kUHeader,
                             .payload = Management(0x0F, {{Op::ByteAtMost, kMaxIndex}}),
                             .appendedField = kThirdFieldText,
                             .padTo = kPayloadBytes,
                             .pendingKind = kActivationPendingKind};
// With an empty tail there are only two fields, so the appended text is the quality and not a
// third field.
const CommandRow kAttributes{.label = "\r\n发送指令：发送获取属性令 ",
                             .header = kUHeader,
                             .payload = Management(0x0C, {}),
                             .appendedField = kQualityText,
                             .padTo = kPayloadBytes};
const CommandRow kControl{.label = "\r\n发送指令：发送控制令 ",
                          .header = kUHeader,
                          .payload = Management(0x0D, {{Op::Zero}, {Op::CommandType}}),
                          .appendedField = kThirdFieldText,
                          .padTo = kPayloadBytes};

} // namespace varno::terminal::router
