/*
 * Turns a byte stream of a pcapng or classic pcap file into recorded frames. Feed appends to a
 * buffer, and Next keeps taking blocks from its head until one yields a frame or the bytes run
 * out. The first four bytes choose the format, after which each block is checked, unwrapped by
 * UnwrapPacket and dropped. The byte order and interface list found in the headers steer how later
 * packets are read, so blocks must be taken in file order. Damage sets m_stop, which ends Feed and
 * Next for good.
 */
#include "protocol/replay/CaptureReader.h"

#include <numeric>

namespace varno::replay {

namespace {

// These bytes read the same in both directions, so a section header is recognised before its byte
// order is known.
constexpr std::uint32_t kSectionHeader = 0x0A0D0D0A;
constexpr std::uint32_t kByteOrderMagic = 0x1A2B3C4D;
constexpr std::uint32_t kInterfaceDescription = 0x00000001;
constexpr std::uint32_t kSimplePacket = 0x00000003;
constexpr std::uint32_t kEnhancedPacket = 0x00000006;
constexpr std::uint16_t kOptionEnd = 0;
constexpr std::uint16_t kOptionTimeResolution = 9;

constexpr std::uint32_t kPcapMicros = 0xA1B2C3D4;
constexpr std::uint32_t kPcapNanos = 0xA1B23C4D;
constexpr std::size_t kPcapHeaderBytes = 24;
constexpr std::size_t kPcapRecordHeaderBytes = 16;

// No block of a console's or tshark's capture comes near this; a larger length is damage.
constexpr std::uint32_t kLargestBlock = 64u << 20;

std::uint32_t Swap32(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

std::uint32_t Le32(ByteView b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

} // namespace

// Take the frames out with Next between calls, since only dropped blocks free space here.
void CaptureReader::Feed(ByteView piece) {
    if (m_stop)
        return;
    // Compact before growing, so the buffer stays about one block plus one piece.
    if (m_head > 0 && m_head * 2 >= m_buffer.size()) {
        // Erasing waits until at least half the buffer is taken, so no more bytes are moved than
        // are removed: with 600 of 1000 taken, 400 move.
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_head));
        m_head = 0;
    }
    m_buffer.insert(m_buffer.end(), piece.begin(), piece.end());
}

// An empty result means either that more bytes are needed or that reading stopped; stopped() tells
// which.
std::optional<RecordedFrame> CaptureReader::Next() {
    while (!m_stop) {
        const std::size_t before = m_head;
        std::optional<RecordedFrame> frame = TakeBlock();
        if (frame)
            return frame;
        // A moved head without a frame means a header, a skipped packet or a block of no interest
        // was taken, so the loop goes on. An unmoved head means the block is incomplete, or that
        // reading has just stopped.
        if (m_head == before)
            return std::nullopt; // needs more bytes
    }
    return std::nullopt;
}

// Call this only after Next has returned nothing for the last piece; whole blocks still waiting
// would be reported as a cut file.
void CaptureReader::Finish() {
    if (m_stop)
        return;
    if (m_format == Format::Unknown && Pending().empty() && m_consumed == 0) {
        Stop("文件为空");
        return;
    }
    if (!Pending().empty())
        Stop("文件在记录中间结束");
}

std::uint64_t CaptureReader::skippedTotal() const {
    return std::accumulate(m_skipped.begin(), m_skipped.end(), std::uint64_t{0});
}

ByteView CaptureReader::Pending() const {
    return ByteView(m_buffer).subspan(m_head);
}

// Advances the buffer position and the file offset together. m_head falls back to 0 when Feed
// compacts, while m_consumed keeps counting from the start of the file. Views from Pending stay
// valid, as the bytes are not moved here.
void CaptureReader::Drop(std::size_t bytes) {
    m_head += bytes;
    m_consumed += bytes;
}

// Blocks are dropped only after they parse, so m_consumed is still the start of the damaged one.
void CaptureReader::Stop(std::string reason) {
    m_stop = ReadStop{m_consumed, std::move(reason)};
}

std::uint32_t CaptureReader::U32(ByteView b, std::size_t at) const {
    const std::uint32_t v = Le32(b, at);
    return m_bigEndian ? Swap32(v) : v;
}

std::uint16_t CaptureReader::U16(ByteView b, std::size_t at) const {
    return m_bigEndian ? static_cast<std::uint16_t>(b[at] << 8 | b[at + 1])
                       : static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// Takes at most one block. A return without a frame must leave m_head alone if more bytes are
// needed and move it if something was taken, because Next tells the two apart by that.
std::optional<RecordedFrame> CaptureReader::TakeBlock() {
    const ByteView pending = Pending();
    if (m_format == Format::Unknown) {
        if (pending.size() < 4)
            return std::nullopt;
        // The format is only peeked at here; the four bytes stay in the buffer for the header
        // parser.
        const std::uint32_t magic = Le32(pending, 0);
        if (magic == kSectionHeader) {
            m_format = Format::Pcapng;
        } else if (magic == kPcapMicros || magic == kPcapNanos || Swap32(magic) == kPcapMicros ||
                   Swap32(magic) == kPcapNanos) {
            m_format = Format::Pcap;
        } else {
            Stop("不是 pcapng 或 pcap 文件");
            return std::nullopt;
        }
    }
    return m_format == Format::Pcapng ? TakePcapngBlock() : TakePcapRecord();
}

std::optional<RecordedFrame> CaptureReader::TakePcapngBlock() {
    const ByteView pending = Pending();
    if (pending.size() < 12)
        return std::nullopt;
    const std::uint32_t type = Le32(pending, 0);
    // The byte order has to be settled before the length is read, and it can change with each
    // section of the file.
    if (type == kSectionHeader) {
        const std::uint32_t magic = Le32(pending, 8);
        if (magic != kByteOrderMagic && Swap32(magic) != kByteOrderMagic) {
            Stop("节头的字节序标记无效");
            return std::nullopt;
        }
        m_bigEndian = magic != kByteOrderMagic;
    }
    const std::uint32_t length = U32(pending, 4);
    // 12 bytes is the smallest block: type, length and the length repeated at the end. The upper
    // limit keeps a damaged length from making the reader buffer without end.
    if (length < 12 || length % 4 != 0 || length > kLargestBlock) {
        Stop("块长度无效");
        return std::nullopt;
    }
    if (pending.size() < length)
        return std::nullopt;
    const ByteView block = pending.first(length);
    if (U32(block, length - 4) != length) {
        Stop("块首尾长度不一致");
        return std::nullopt;
    }
    // The body leaves out the 8 bytes of type and length in front and the 4 bytes of repeated
    // length behind.
    const ByteView body = block.subspan(8, length - 12);
    const std::uint64_t offset = m_consumed;
    std::optional<RecordedFrame> frame;
    switch (U32(block, 0)) {
    case kSectionHeader:
        // Interface numbers start again at 0 in each section.
        m_interfaces.clear();
        break;
    case kInterfaceDescription:
        if (body.size() < 8) {
            Stop("接口描述块过短");
            return std::nullopt;
        }
        ReadInterface(body);
        break;
    case kEnhancedPacket: {
        // The size is tested first, so that the subtraction cannot wrap below zero.
        if (body.size() < 20 || U32(body, 12) > body.size() - 20) {
            Stop("数据包块损坏");
            return std::nullopt;
        }
        const std::uint64_t stamp = static_cast<std::uint64_t>(U32(body, 4)) << 32 | U32(body, 8);
        frame = ReadPacket(U32(body, 0), stamp, body.subspan(20, U32(body, 12)));
        break;
    }
    // A simple packet has no interface number and no time, so it goes to interface 0 with stamp 0.
    // Its length field is that of the original packet, which can exceed what was captured, hence
    // the minimum.
    case kSimplePacket:
        if (body.size() < 4) {
            Stop("数据包块损坏");
            return std::nullopt;
        }
        frame = ReadPacket(0, 0, body.subspan(4, std::min<std::size_t>(U32(body, 0), body.size() - 4)));
        break;
    default:
        break; // statistics, name resolution, custom blocks: nothing to replay
    }
    Drop(length);
    if (frame)
        frame->offset = offset;
    return frame;
}

// Adds one interface, whose index in m_interfaces is the number that packets refer to. The caller
// has checked that the 8 fixed bytes are there; options follow them.
void CaptureReader::ReadInterface(ByteView body) {
    Interface interface;
    interface.linkType = U16(body, 0);
    std::size_t at = 8;
    while (at + 4 <= body.size()) {
        const std::uint16_t code = U16(body, at);
        const std::uint16_t length = U16(body, at + 2);
        at += 4;
        if (code == kOptionEnd || at + length > body.size())
            break;
        if (code == kOptionTimeResolution && length >= 1) {
            const std::uint8_t resolution = body[at];
            const unsigned exponent = resolution & 0x7F;
            // The top bit selects powers of two, otherwise powers of ten. 2^63 and 10^19 are the
            // largest that fit 64 bits; anything beyond leaves the microsecond default. A value of
            // 9 gives 1,000,000,000 units per second.
            if (exponent < 64 && (resolution & 0x80 || exponent <= 19)) {
                std::uint64_t units = 1;
                for (unsigned i = 0; i < exponent; ++i)
                    units *= (resolution & 0x80) ? 2 : 10;
                interface.unitsPerSecond = units;
            }
        }
        // Options are padded to four bytes, so a length of 5 advances by 8.
        at += (length + 3u) & ~3u;
    }
    m_interfaces.push_back(interface);
}

std::optional<RecordedFrame> CaptureReader::ReadPacket(std::uint32_t interfaceId, std::uint64_t stamp,
                                                       ByteView packet) {
    if (interfaceId >= m_interfaces.size()) {
        ++m_skipped[static_cast<std::size_t>(SkipReason::LinkType)];
        return std::nullopt;
    }
    const Interface& interface = m_interfaces[interfaceId];
    Unwrapped unwrapped = UnwrapPacket(interface.linkType, packet);
    if (!unwrapped.frame) {
        ++m_skipped[static_cast<std::size_t>(unwrapped.skipped)];
        return std::nullopt;
    }
    const std::uint64_t units = interface.unitsPerSecond;
    // Whole seconds and the remainder are scaled apart, because a present-day nanosecond stamp
    // times a million overflows 64 bits. With 1,000,000,000 units, 1,500,000,000 becomes 1,000,000
    // + 500,000.
    unwrapped.frame->microseconds =
        units == 1'000'000 ? stamp : stamp / units * 1'000'000 + stamp % units * 1'000'000 / units;
    return unwrapped.frame;
}

std::optional<RecordedFrame> CaptureReader::TakePcapRecord() {
    const ByteView pending = Pending();
    // An empty interface list marks the file header as unread. The header adds the one interface
    // that all records use.
    if (m_interfaces.empty()) {
        if (pending.size() < kPcapHeaderBytes)
            return std::nullopt;
        const std::uint32_t magic = Le32(pending, 0);
        // TakeBlock has already matched the magic, so if it is neither value as read, it must be
        // byte-swapped.
        m_bigEndian = magic != kPcapMicros && magic != kPcapNanos;
        const std::uint32_t host = m_bigEndian ? Swap32(magic) : magic;
        m_interfaces.push_back(
            {U32(pending, 20) & 0x0FFFFFFF, host == kPcapNanos ? 1'000'000'000u : 1'000'000u});
        Drop(kPcapHeaderBytes);
        return std::nullopt;
    }
    if (pending.size() < kPcapRecordHeaderBytes)
        return std::nullopt;
    const std::uint32_t captured = U32(pending, 8);
    if (captured > kLargestBlock) {
        Stop("记录长度无效");
        return std::nullopt;
    }
    if (pending.size() < kPcapRecordHeaderBytes + captured)
        return std::nullopt;
    const std::uint64_t units = m_interfaces.front().unitsPerSecond;
    // The second field counts fractions in the file's own units, so the seconds are scaled to
    // those units before adding.
    const std::uint64_t stamp = static_cast<std::uint64_t>(U32(pending, 0)) * units + U32(pending, 4);
    const std::uint64_t offset = m_consumed;
    std::optional<RecordedFrame> frame =
        ReadPacket(0, stamp, pending.subspan(kPcapRecordHeaderBytes, captured));
    Drop(kPcapRecordHeaderBytes + captured);
    if (frame)
        frame->offset = offset;
    return frame;
}

} // namespace varno::replay
