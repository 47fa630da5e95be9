/*
 * Gathers received serial bytes in one buffer and hands them on as 32-byte blocks. Feed appends,
 * and Poll, called once per period, decides from recent arrivals and the buffer size whether Cut
 * runs. What Cut leaves stays at the front of the buffer for the next batch. Drain empties the
 * buffer but leaves the started flag set, so Reset must come before a new stream is fed.
 */
#include "protocol/serial/SerialStreamCutter.h"

#include "protocol/DownlinkFrame.h"

#include <algorithm>
#include <cstdio>

namespace varno {

namespace {} // namespace

std::size_t SerialBatch::blockCount() const {
    return blocks.size() / SerialStreamCutter::kBlockSize;
}

ByteView SerialBatch::block(std::size_t index) const {
    return ByteView(blocks).subspan(index * SerialStreamCutter::kBlockSize, SerialStreamCutter::kBlockSize);
}

void SerialStreamCutter::Feed(ByteView bytes) {
    if (bytes.empty())
        return;
    if (!m_started) {
        const auto lead = std::find(bytes.begin(), bytes.end(), kUplinkLead);
        if (lead == bytes.end())
            return;
        bytes = bytes.subspan(static_cast<std::size_t>(lead - bytes.begin()));
        m_started = true;
    }
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    m_fedSincePoll = true;
}

std::optional<SerialBatch> SerialStreamCutter::Poll() {
    const bool quiet = !m_fedSincePoll;
    m_fedSincePoll = false;
    // At 5 ms a poll, ten busy ones force a cut after about 50 ms. With under 32 bytes waiting the
    // count is kept, so a later busy poll can cut at once.
    m_busyPolls = quiet ? 0 : m_busyPolls + 1;
    const bool due = quiet || m_busyPolls >= kForcedCutPolls || m_buffer.size() >= kCapacity;
    if (!due || m_buffer.size() < kBlockSize)
        return std::nullopt;
    m_busyPolls = 0;
    return Cut();
}

// A count that is not a multiple of 32 first loses the bytes before its first 0xED;
// a whole multiple is cut as it stands, and the decoder reports blocks that do not
// start a frame.
SerialBatch SerialStreamCutter::Cut() {
    SerialBatch batch;
    auto start = m_buffer.begin();
    if (m_buffer.size() % kBlockSize != 0) {
        start = std::find(m_buffer.begin(), m_buffer.end(), kUplinkLead);
        batch.skipped.assign(m_buffer.begin(), start);
    }
    // Rounds down to whole blocks: 70 bytes with the first 0xED at index 3 give 3 skipped, 64 cut
    // and 3 kept.
    const auto whole = static_cast<std::ptrdiff_t>((m_buffer.end() - start) / kBlockSize * kBlockSize);
    batch.blocks.assign(start, start + whole);
    m_buffer.erase(m_buffer.begin(), start + whole);
    return batch;
}

std::vector<SerialBatch> SerialStreamCutter::Drain() {
    std::vector<SerialBatch> batches;
    if (m_buffer.size() >= kBlockSize)
        batches.push_back(Cut());
    if (!m_buffer.empty()) {
        SerialBatch tail;
        tail.skipped = std::move(m_buffer);
        // A moved-from container is valid but not guaranteed to be empty.
        m_buffer.clear();
        batches.push_back(std::move(tail));
    }
    m_fedSincePoll = false;
    m_busyPolls = 0;
    return batches;
}

void SerialStreamCutter::Reset() {
    m_buffer.clear();
    m_started = false;
    m_fedSincePoll = false;
    m_busyPolls = 0;
}

std::string SkipLineText(ByteView skipped) {
    if (skipped.empty())
        return {};
    char count[32];
    std::snprintf(count, sizeof count, "长度%02zu ", skipped.size());
    return "\r\n未解析 " + BytesToHexText(skipped) + count;
}

} // namespace varno
