#pragma once

#include "protocol/replay/PacketLayers.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varno::replay {

// Where and why reading stopped before the end of a file.
struct ReadStop {
    std::uint64_t offset = 0;
    std::string reason;
};

// Reads a pcapng or classic pcap file handed in as pieces of any size, so a file of several
// gigabytes is never held whole: Feed a piece, take frames with Next until it says none, feed
// the next piece, and call Finish at the end of the file. Damage stops reading where it is
// found; what came before stays good.
class CaptureReader {
public:
    void Feed(ByteView piece);
    std::optional<RecordedFrame> Next();
    // The file ended: bytes left inside a block mean it was cut.
    void Finish();

    const std::optional<ReadStop>& stopped() const { return m_stop; }
    std::uint64_t skipped(SkipReason reason) const { return m_skipped[static_cast<std::size_t>(reason)]; }
    std::uint64_t skippedTotal() const;
    std::uint64_t consumed() const { return m_consumed; }

private:
    enum class Format { Unknown, Pcapng, Pcap };
    struct Interface {
        std::uint32_t linkType = 0;
        std::uint64_t unitsPerSecond = 1'000'000;
    };

    std::optional<RecordedFrame> TakeBlock();
    std::optional<RecordedFrame> TakePcapngBlock();
    std::optional<RecordedFrame> TakePcapRecord();
    bool ReadSectionHeader(ByteView block);
    void ReadInterface(ByteView body);
    std::optional<RecordedFrame> ReadPacket(std::uint32_t interfaceId, std::uint64_t stamp, ByteView packet);
    std::uint32_t U32(ByteView b, std::size_t at) const;
    std::uint16_t U16(ByteView b, std::size_t at) const;
    void Stop(std::string reason);
    void Drop(std::size_t bytes);
    ByteView Pending() const;

    Bytes m_buffer;
    std::size_t m_head = 0; // bytes of m_buffer already taken
    std::uint64_t m_consumed = 0;
    Format m_format = Format::Unknown;
    bool m_bigEndian = false;
    std::vector<Interface> m_interfaces;
    std::optional<ReadStop> m_stop;
    std::array<std::uint64_t, kSkipReasons> m_skipped{};
};

} // namespace varno::replay
