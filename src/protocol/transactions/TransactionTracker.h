#pragma once

#include "protocol/transactions/Transaction.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace varno::transactions {

// A command as it left: its frame (without the link's framing) and its post-send options.
struct SentCommand {
    Bytes frame;
    std::string name; // UTF-8 echo name; the command table's name when empty
    int pendingKind = 0;
    bool responseTimer = false;
    bool longProcedure = false;
};

// How a received frame's line is marked.
enum class Mark {
    None,
    Late,        // "（迟到 2350 ms）"
    Unsolicited, // "（无请求）"
    Duplicate,   // "（重复）": the same bytes as an answer already paired
};

struct ReceiveOutcome {
    Mark mark = Mark::None;
    std::int64_t latencyMs = 0;         // Mark::Late
    std::optional<Transaction> changed; // the transaction the frame answered, or its 无请求 row
};

// The text a marked line ends with; empty for Mark::None.
std::string MarkText(const ReceiveOutcome& outcome);

// Every command sent and what answered it: fed with sent commands, received frames and the
// time, it pairs answers first in, first out among the commands waiting for that kind of
// answer, then with the oldest command whose limit passed (late), and says what changed.
// Keeps the latest `keep` transactions.
class TransactionTracker {
public:
    static constexpr std::size_t kKeep = 100000;

    explicit TransactionTracker(std::size_t keep = kKeep) : m_keep(keep) {}

    // A command left; nothing when FRAME is no command the tracker knows how to pair.
    std::optional<Transaction> OnSent(const SentCommand& sent, std::int64_t nowMs);
    // A received uplink frame (32 bytes from the lead) with its decoded text.
    ReceiveOutcome OnReceived(ByteView frame, std::string_view text, std::int64_t nowMs);
    // The commands whose limit passed by NOWMS, now 无应答.
    std::vector<Transaction> OnTime(std::int64_t nowMs);
    // When OnTime next has something to do.
    std::optional<std::int64_t> nextDeadline() const;

    const std::deque<Transaction>& transactions() const { return m_rows; }
    // Commands whose limit passed with no answer so far.
    int unansweredCount() const { return m_unanswered; }
    void Clear();

private:
    const Transaction* Find(std::uint64_t id) const;
    Transaction* Find(std::uint64_t id);
    Transaction& Add(Transaction transaction);
    void Pair(Transaction& t, const Answer& answer, std::string_view text, std::int64_t nowMs);
    std::optional<std::uint64_t> TakeFirst(std::deque<std::uint64_t>& ids, const Answer& answer);
    void ForgetStale(std::int64_t nowMs);
    bool IsRepeat(ByteView frame) const;
    void Remember(ByteView frame);

    std::size_t m_keep;
    std::deque<Transaction> m_rows;
    std::uint64_t m_nextId = 1;
    std::deque<std::uint64_t> m_waiting; // in order sent
    std::deque<std::uint64_t> m_overdue; // limit passed, a late answer may still come
    std::deque<std::uint64_t> m_running; // procedures that started and whose end is awaited
    std::deque<Bytes> m_recentAnswers;   // the latest paired answers, to tell repeats
    int m_unanswered = 0;
};

} // namespace varno::transactions
