/*
 * Puts each reply frame through randomly drawn link faults and releases it when its time comes.
 * Submit sends each frame through Pass, which leaves it in one of three places: `m_withheld` if
 * dropped, `m_held` if it waits to swap with its successor, or `m_queue`. TakeDue empties these by
 * time and NextDue tells the caller when to come back. Time is only what the caller passes in, so
 * a held or queued frame moves only when one of these calls is made.
 */
#include "sim/FaultStage.h"

#include <algorithm>
#include <cstdio>

namespace varno::sim {

FaultStage::FaultStage(LinkFaults faults, std::uint64_t seed) : m_faults(faults), m_random(seed) {}

void FaultStage::Submit(const std::vector<Reply>& replies, Route route, std::uint64_t nowMs) {
    for (const Reply& reply : replies)
        Pass(reply, route, nowMs);
}

void FaultStage::Pass(const Reply& reply, Route route, std::uint64_t nowMs) {
    // Braces evaluate left to right, so the nine draws fill the fields in declaration order. They
    // are all taken before the first return, so a dropped frame uses up as many as a delivered
    // one.
    const Draws draws{m_random.Unit(), m_random.Unit(), m_random.Unit(), m_random.Unit(), m_random.Unit(),
                      m_random.Next(), m_random.Next(), m_random.Next(), m_random.Next()};
    Outgoing frame{Bytes(reply.frame.begin(), reply.frame.end()), reply.note, nowMs, route};
    if (draws.drop < m_faults.drop) {
        ++m_counts.dropped;
        frame.dropped = true;
        frame.note += " (dropped)";
        m_withheld.push_back(std::move(frame));
        return;
    }
    Damage(frame, draws);
    frame.dueMs = DueAfterDelay(nowMs, draws);
    std::vector<Outgoing> copies{frame};
    if (draws.duplicate < m_faults.duplicate) {
        ++m_counts.duplicated;
        copies.push_back(frame);
        copies.back().note += " (repeated)";
    }
    // Only one frame is held at a time. While `m_held` is occupied the next frame skips this
    // branch, is queued first, and the held one follows it, which makes the swap.
    if (m_held.empty() && draws.reorder < m_faults.reorder) {
        m_held = std::move(copies);
        m_heldUntil = frame.dueMs + kReorderHoldMs;
        return;
    }
    for (Outgoing& copy : copies)
        Queue(std::move(copy));
    if (m_held.empty())
        return;
    ++m_counts.reordered;
    for (Outgoing& held : m_held) {
        held.note += " (held back: swapped with the frame before)";
        Queue(std::move(held));
    }
    m_held.clear();
}

void FaultStage::Damage(Outgoing& frame, const Draws& draws) {
    char note[64];
    if (draws.truncate < m_faults.truncate && frame.bytes.size() > 1) {
        const std::size_t size = frame.bytes.size();
        // Leaves 1 to size - 1 bytes: with 20 bytes and a draw of 45, 45 % 19 = 7, so 8 remain. A
        // one-byte frame is excluded above because the divisor would be zero.
        frame.bytes.resize(1 + draws.cutAt % (size - 1));
        ++m_counts.truncated;
        std::snprintf(note, sizeof note, " (cut to %zu of %zu bytes)", frame.bytes.size(), size);
        frame.note += note;
    }
    if (draws.corrupt < m_faults.corrupt) {
        // Runs after the cut, so the changed byte is always one that is still sent.
        const std::size_t at = draws.byteAt % frame.bytes.size();
        const std::uint8_t was = frame.bytes[at];
        // The mask lies in 1 to 255 and is never zero, so the byte really changes.
        frame.bytes[at] = static_cast<std::uint8_t>(was ^ (1 + draws.byteFlip % 255));
        ++m_counts.corrupted;
        std::snprintf(note, sizeof note, " (byte %zu changed %02X->%02X)", at, was, frame.bytes[at]);
        frame.note += note;
    }
}

std::uint64_t FaultStage::DueAfterDelay(std::uint64_t nowMs, const Draws& draws) {
    const DelayRange& range = m_faults.delay;
    // Both ends are included: for 20 to 50 ms there are 31 values, and a draw of 40 gives 20 + 9 =
    // 29. The 64-bit arithmetic keeps the + 1 from wrapping.
    const std::uint64_t delay = range.lowMs + draws.delay % (std::uint64_t{range.highMs} - range.lowMs + 1);
    if (delay == 0)
        return nowMs;
    ++m_counts.delayed;
    return nowMs + delay;
}

// A frame never overtakes one queued before it: a late frame holds up those behind it, as
// on a line.
void FaultStage::Queue(Outgoing frame) {
    // With a tail due at 500, a frame due at 420 becomes due at 500. TakeDue and NextDue rely on
    // this when they look only at the front.
    if (!m_queue.empty())
        frame.dueMs = std::max(frame.dueMs, m_queue.back().dueMs);
    m_queue.push_back(std::move(frame));
}

std::vector<Outgoing> FaultStage::TakeDue(std::uint64_t nowMs) {
    std::vector<Outgoing> due = std::move(m_withheld);
    m_withheld.clear();
    // Must come before the queue is drained, so that a frame whose wait has run out can still
    // leave in this call.
    if (!m_held.empty() && nowMs >= m_heldUntil) {
        for (Outgoing& held : m_held) {
            held.note += " (held back: no frame followed)";
            Queue(std::move(held));
        }
        m_held.clear();
    }
    while (!m_queue.empty() && m_queue.front().dueMs <= nowMs) {
        due.push_back(std::move(m_queue.front()));
        m_queue.pop_front();
    }
    return due;
}

std::optional<std::uint64_t> FaultStage::NextDue() const {
    std::optional<std::uint64_t> next;
    const auto earliest = [&next](std::uint64_t due) { next = next ? std::min(*next, due) : due; };
    // Zero is never later than any `nowMs`, so dropped frames are reported as due at once.
    if (!m_withheld.empty())
        earliest(0);
    if (!m_queue.empty())
        earliest(m_queue.front().dueMs);
    if (!m_held.empty())
        earliest(m_heldUntil);
    return next;
}

} // namespace varno::sim
