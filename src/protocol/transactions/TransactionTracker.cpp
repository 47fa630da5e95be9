/*
 * Keeps the list of transactions and pairs received answers with sent commands. The rows live in
 * m_rows, while the queues hold their ids: OnSent puts an id in m_waiting, OnTime moves it to
 * m_overdue, and a started procedure enters m_running until its end comes. OnReceived first brings
 * these queues up to the given time, then looks for a repeat, a running procedure, a waiting
 * command and an overdue one, in that order. Dropped rows can leave ids behind, so a lookup may
 * find nothing.
 */
#include "protocol/transactions/TransactionTracker.h"

#include "protocol/AwaitedAnswer.h"
#include "protocol/Codes.h"

#include <algorithm>
#include <utility>

namespace varno::transactions {

namespace {

// Enough to tell a repeated answer from the ones the gateway sends for the commands after it.
constexpr std::size_t kRecentAnswers = 8;

bool IsGatewayPortFrame(ByteView frame) {
    return frame.size() == kSetGatewayPortSize &&
           std::equal(kSetGatewayPortLead.begin(), kSetGatewayPortLead.end(), frame.begin());
}

// The decoded text on one line, without the time stamp line the decoder starts it with.
std::string OneLine(std::string_view text) {
    std::string line;
    for (const char c : text) {
        // A run of line breaks becomes one blank, and breaks at the start add none: "a\r\n\r\nb"
        // gives "a b".
        if (c == '\r' || c == '\n') {
            if (!line.empty() && line.back() != ' ')
                line += ' ';
            continue;
        }
        line += c;
    }
    // The time stamp "T=…" and its two blanks lead every decoded text.
    const auto stampEnd = line.rfind("T=", 0) == 0 ? line.find("  ") : std::string::npos;
    // Erases up to the two blanks but not the blanks themselves; the trimming below removes them.
    if (stampEnd != std::string::npos)
        line.erase(0, stampEnd);
    const auto first = line.find_first_not_of(' ');
    const auto last = line.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
}

// Refusal and busy outrank lateness in the state; the row's latency still shows how long they
// took.
State StateOfAnswer(AnswerKind kind, bool late) {
    switch (kind) {
    case AnswerKind::Refused:
        return State::Refused;
    case AnswerKind::Busy:
        return State::Busy;
    default:
        return late ? State::Late : State::Answered;
    }
}

} // namespace

std::string MarkText(const ReceiveOutcome& outcome) {
    switch (outcome.mark) {
    case Mark::None:
        return {};
    case Mark::Late:
        return "（迟到 " + std::to_string(outcome.latencyMs) + " ms）";
    case Mark::Unsolicited:
        return "（无请求）";
    case Mark::Duplicate:
        return "（重复）";
    }
    return {};
}

std::optional<Transaction> TransactionTracker::OnSent(const SentCommand& sent, std::int64_t nowMs) {
    Transaction t;
    t.sentMs = nowMs;
    t.frame = sent.frame;
    t.name = sent.name;
    if (const CatalogueEntry* entry = FindCatalogueEntry(sent.frame)) {
        // The send options and the catalogue entry complement each other: a flag set in either
        // holds, while a non-zero pending kind from the sender overrides the entry's.
        const bool longProcedure = sent.longProcedure || entry->longProcedure;
        const int pendingKind = sent.pendingKind ? sent.pendingKind : entry->pendingKind.value_or(0);
        t.expect = ExpectationOf(entry->commandClass, entry->code, pendingKind,
                                 sent.responseTimer || entry->responseTimer, longProcedure);
        if (t.name.empty())
            t.name = entry->name;
    } else if (IsGatewayPortFrame(sent.frame)) {
        t.expect = Expectation{Awaits::Letter, 0, kAnswerLimitMs, false};
        if (t.name.empty())
            t.name = kSetGatewayPortName;
    } else {
        return std::nullopt;
    }
    // Add gives the row its id, so the id can be queued only afterwards.
    Transaction& added = Add(std::move(t));
    m_waiting.push_back(added.id);
    return added;
}

ReceiveOutcome TransactionTracker::OnReceived(ByteView frame, std::string_view text, std::int64_t nowMs) {
    const std::optional<Answer> answer = ClassifyAnswer(frame);
    if (!answer)
        return {};
    // Must run before pairing, so that expired commands at the head of the queue are already
    // overdue and no longer compete as waiting ones.
    OnTime(nowMs);
    ForgetStale(nowMs);
    // Checked before pairing, or the second copy of an answer could be taken by the next command
    // that waits for the same kind.
    if (IsRepeat(frame))
        return {Mark::Duplicate, 0, std::nullopt};
    // An end belongs to the oldest started procedure before any waiting command may claim it.
    if (answer->kind == AnswerKind::ProcedureEnd && !m_running.empty()) {
        Transaction* running = Find(m_running.front());
        m_running.pop_front();
        if (running) {
            running->procedureRunning = false;
            running->endedMs = nowMs;
            return {Mark::None, 0, *running};
        }
    }
    if (const auto id = TakeFirst(m_waiting, *answer)) {
        // Find cannot fail here: TakeFirst has just found this row, and nothing was dropped since.
        Transaction& t = *Find(*id);
        Pair(t, *answer, text, nowMs);
        Remember(frame);
        return {Mark::None, 0, t};
    }
    if (const auto id = TakeFirst(m_overdue, *answer)) {
        Transaction& t = *Find(*id);
        // OnTime counted this row as unanswered. The count drops as Pair changes the state, so
        // that Add does not subtract it again when the row is dropped.
        --m_unanswered;
        Pair(t, *answer, text, nowMs);
        Remember(frame);
        return {Mark::Late, t.latencyMs().value_or(0), t};
    }
    // The ends of procedures and further clone blocks come unasked in the normal course.
    if (answer->kind == AnswerKind::ProcedureEnd || answer->kind == AnswerKind::CloneData)
        return {};
    // With no sentMs the row has no latency, and the statistics pass over it.
    Transaction unsolicited;
    unsolicited.state = State::Unsolicited;
    unsolicited.answeredMs = nowMs;
    unsolicited.answer = OneLine(text);
    return {Mark::Unsolicited, 0, Add(std::move(unsolicited))};
}

std::vector<Transaction> TransactionTracker::OnTime(std::int64_t nowMs) {
    std::vector<Transaction> ended;
    while (!m_waiting.empty()) {
        Transaction* t = Find(m_waiting.front());
        // The limit has passed once the sum is reached: sent at 1000 with 2000 ms, a command
        // expires at 3000. sentMs is set for every queued id, since OnSent alone fills m_waiting.
        if (t && *t->sentMs + t->expect.limitMs > nowMs)
            break;
        m_waiting.pop_front();
        if (!t)
            continue;
        t->state = State::Unanswered;
        ++m_unanswered;
        m_overdue.push_back(t->id);
        ended.push_back(*t);
    }
    return ended;
}

// Looks at the first waiting command whose row is still kept, the same one at which OnTime would
// stop.
std::optional<std::int64_t> TransactionTracker::nextDeadline() const {
    for (const std::uint64_t id : m_waiting) {
        if (const Transaction* t = Find(id))
            return *t->sentMs + t->expect.limitMs;
    }
    return std::nullopt;
}

// m_nextId runs on, so an id handed out before the clearing cannot match a later row.
void TransactionTracker::Clear() {
    m_rows.clear();
    m_waiting.clear();
    m_overdue.clear();
    m_running.clear();
    m_recentAnswers.clear();
    m_unanswered = 0;
}

const Transaction* TransactionTracker::Find(std::uint64_t id) const {
    // Ids are consecutive and rows leave only at the front, so the distance from the first id is
    // the index: with 5 in front, id 7 is at index 2. The range test also keeps the unsigned
    // subtraction from wrapping.
    if (m_rows.empty() || id < m_rows.front().id || id > m_rows.back().id)
        return nullptr;
    return &m_rows[id - m_rows.front().id];
}

Transaction* TransactionTracker::Find(std::uint64_t id) {
    return const_cast<Transaction*>(std::as_const(*this).Find(id));
}

Transaction& TransactionTracker::Add(Transaction transaction) {
    transaction.id = m_nextId++;
    m_rows.push_back(std::move(transaction));
    while (m_rows.size() > m_keep) {
        // Keeps the count in step with the kept rows. Ids of dropped rows stay in the queues until
        // a later pass finds them gone.
        if (m_rows.front().state == State::Unanswered)
            --m_unanswered;
        m_rows.pop_front();
    }
    return m_rows.back();
}

void TransactionTracker::Pair(Transaction& t, const Answer& answer, std::string_view text,
                              std::int64_t nowMs) {
    // Must be set before late() is asked below, which needs both times.
    t.answeredMs = nowMs;
    t.answer = OneLine(text);
    t.state = StateOfAnswer(answer.kind, t.late());
    if (t.expect.awaits == Awaits::Procedure && answer.kind == AnswerKind::ProcedureStart) {
        t.procedureRunning = true;
        m_running.push_back(t.id);
    }
    if (t.expect.awaits == Awaits::Procedure && answer.kind == AnswerKind::ProcedureEnd)
        t.endedMs = nowMs;
}

// The first command in IDS that ANSWER answers, taken out of IDS.
std::optional<std::uint64_t> TransactionTracker::TakeFirst(std::deque<std::uint64_t>& ids,
                                                           const Answer& answer) {
    // Commands that await another kind are stepped over and keep their place, so an answer may
    // pair with a younger command.
    for (auto it = ids.begin(); it != ids.end(); ++it) {
        const Transaction* t = Find(*it);
        if (!t || !Answers(t->expect, answer))
            continue;
        const std::uint64_t id = *it;
        ids.erase(it);
        return id;
    }
    return std::nullopt;
}

// Commands too long overdue for a late answer, and the ones no longer kept.
void TransactionTracker::ForgetStale(std::int64_t nowMs) {
    // With a limit of 2000 ms the command leaves 6000 ms after it was sent. Its row stays
    // Unanswered and remains counted.
    std::erase_if(m_overdue, [&](std::uint64_t id) {
        const Transaction* t = Find(id);
        return !t || *t->sentMs + kLateWindowFactor * t->expect.limitMs <= nowMs;
    });
    std::erase_if(m_running, [this](std::uint64_t id) { return Find(id) == nullptr; });
}

bool TransactionTracker::IsRepeat(ByteView frame) const {
    // Needs a frame of at least kUplinkFrameSize bytes, which ClassifyAnswer has ensured. Bytes
    // beyond that are not compared.
    const ByteView head = frame.first(kUplinkFrameSize);
    return std::any_of(m_recentAnswers.begin(), m_recentAnswers.end(), [&](const Bytes& seen) {
        return std::equal(seen.begin(), seen.end(), head.begin(), head.end());
    });
}

// Called for answers paired with a waiting or overdue command; the oldest entry makes room once
// the list is full.
void TransactionTracker::Remember(ByteView frame) {
    const ByteView head = frame.first(kUplinkFrameSize);
    m_recentAnswers.emplace_back(head.begin(), head.end());
    if (m_recentAnswers.size() > kRecentAnswers)
        m_recentAnswers.pop_front();
}

} // namespace varno::transactions
