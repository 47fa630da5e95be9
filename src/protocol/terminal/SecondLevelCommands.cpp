#include "protocol/terminal/SecondLevelCommands.h"

#include "protocol/Codes.h"
#include "protocol/DownlinkFrame.h"
#include "protocol/page/FieldRules.h"
#include "protocol/terminal/PacketCommands.h"

namespace varno::terminal::second_level {

namespace {

// Shared by the four management rows and the U packet, so these commands differ in their payload
// and not in their header.
constexpr CommandHeader kUHeader{0x16, 0x00, command_class::kPacket, command_code::packet::kDownlinkU};
constexpr std::uint16_t kMaxQuality = 15;
// Taken from the same constant that fills the page's ID2 lists, so the limit and the choices
// offered change together.
constexpr std::uint16_t kMaxId2 = page::kSecondLevelIds;
constexpr int kMaxSequence = 255;
// The U packet reaches this length without padding: two words of two bytes, four single bytes and
// twelve data bytes make 20.
constexpr std::size_t kPayloadBytes = 20;

// A hex box of the page: blanks are skipped, one digit is its own value; false when a
// character is not a hex digit.
bool BoxByte(std::string_view box, std::uint8_t& out) {
    // Starting at 0 means an empty or all-blank box counts as the byte 0 and is not refused.
    int value = 0;
    for (char c : box) {
        if (c == ' ')
            continue;
        const std::uint8_t nibble = HexCharToNibble(static_cast<unsigned char>(c));
        if (nibble >= 16)
            return false;
        // Earlier digits move up one place: "1F" gives 1 * 16 + 15 = 31.
        value = value * 16 + nibble;
    }
    // Only the last two digits count: "123" is 0x123 and leaves 0x23.
    out = static_cast<std::uint8_t>(value & 0xFF);
    return true;
}

} // namespace

// Items that need a control take the button's fields in turn: ID1, quality, ID2 and category. The
// two Zero items use none, and the Block comes from the parameter controls given separately to the
// button.
const CommandRow kConfiguration{.label = "\r\n发送指令：发送配置令 ",
                                .header = kUHeader,
                                .payload = {{Op::Word},
                                            {Op::WordAtMost, kMaxQuality},
                                            {Op::ByteAtMost, kMaxId2},
                                            {Op::CategoryCode, 1},
                                            {Op::Zero},
                                            {Op::Zero},
                                            {Op::Block}},
                                .padTo = kPayloadBytes};
// Takes five fields, the last being the archive index with a limit of 5. The limit matters because
// the page's index list is editable.
const CommandRow kLogout{.label = "\r\n发送指令：发送注销令 ",
                         .header = kUHeader,
                         .payload = {{Op::Word},
                                     {Op::WordAtMost, kMaxQuality},
                                     {Op::ByteAtMost, kMaxId2},
                                     {Op::CategoryCode, 2},
                                     {Op::Zero},
                                     {Op::ByteAtMost, 5}},
                         .padTo = kPayloadBytes};
// Has a fixed byte where configuration and logout have the category, so its button passes four
// fields and no category. The index limit is 4 here, against 5 for logout.
const CommandRow kArchiveQuery{.label = "\r\n发送指令：发送档案查询令 ",
                               .header = kUHeader,
                               .payload = {{Op::Word},
                                           {Op::WordAtMost, kMaxQuality},
                                           {Op::ByteAtMost, kMaxId2},
                                           {Op::Literal, 0x0E},
                                           {Op::Zero},
                                           {Op::ByteAtMost, 4}},
                               .padTo = kPayloadBytes};
const CommandRow kAttributes{
    .label = "\r\n发送指令：发送获取属性令 ",
    .header = kUHeader,
    .payload = {{Op::Word}, {Op::WordAtMost, kMaxQuality}, {Op::ByteAtMost, kMaxId2}, {Op::Literal, 0x0C}},
    .padTo = kPayloadBytes};

// The page's reactions use this to enable controls. BuildUPacket decides from the result of
// ReadCategory instead, so a change to what counts as zero has to be made for both.
bool IsCategoryZero(std::string_view category) {
    return page::FirstHexDigit(category) == 0;
}

page::Outcome BuildUPacket(const UPacketFields& fields, page::SequenceMemory& memory) {
    std::array<std::uint8_t, 12> data{};
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (!BoxByte(fields.boxes[i].text, data[i]))
            return page::Outcome::Refuse(page::kInvalidHexMessage);
    }
    page::PageSend send;
    std::vector<page::Rewrite>& rewrites = send.rewrites;
    const long long id1 = page::ReadDecimal(fields.id1);
    const long long quality = page::ReadAtMost(fields.quality, kMaxQuality, rewrites);
    const long long id2 = page::ReadAtMost(fields.id2, kMaxId2, rewrites);
    const std::uint8_t category = page::ReadCategory(fields.category, rewrites);
    long long sequence = 0;
    if (category == 0) {
        sequence = page::ReadDecimal(fields.sequence);
        if (id2 != 0)
            ++sequence;
        if (sequence > kMaxSequence)
            sequence = 1;
        if (id2 != 0)
            memory.Store(id2, static_cast<int>(sequence));
        rewrites.push_back({fields.sequence.key, page::Decimal(sequence)});
    }
    const auto sequenceByte = static_cast<std::uint8_t>(sequence & 0xFF);
    Bytes& payload = send.command.payload;
    page::AppendWord(payload, id1);
    page::AppendWord(payload, quality);
    payload.push_back(static_cast<std::uint8_t>(id2 & 0xFF));
    payload.push_back(static_cast<std::uint8_t>(category * 16));
    payload.push_back(sequenceByte);
    payload.push_back(0);
    payload.insert(payload.end(), data.begin(), data.end());
    send.command.header = kUHeader;
    send.command.label = std::string(kUPacketLabel);
    send.command.post.pendingKind = kUPacketPendingKind;
    send.countedKind = PacketKind::U;
    std::string line = "\n网关SG向 二级终端SS ID1=" + page::Decimal(id1) + " ID2=" + page::Decimal(id2) +
                       " 流水数=" + page::Decimal(sequenceByte) + " 下行U包 数据：";
    for (const page::Field& box : fields.boxes)
        line += box.text + " ";
    send.note = page::PacketNote{static_cast<int>(id1), std::move(line), PacketKind::U};
    return page::Outcome::Send(std::move(send));
}

} // namespace varno::terminal::second_level
