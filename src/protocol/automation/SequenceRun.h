#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The command bar's ticked rows sent top to bottom, each followed by its delay, for a number of
// rounds (0: until stopped). Fed with time and with what became of each send; the caller sends.
namespace varno::automation {

struct SequenceStep {
    int row = 0;     // 1-based, as the command bar numbers its rows
    int delayMs = 0; // after this row is sent
};

class SequenceRun {
public:
    SequenceRun(std::vector<SequenceStep> steps, int rounds);

    // The row to send when one is due at nowMs (the caller then reports Sent, Held or Refused).
    std::optional<int> Due(std::int64_t nowMs) const;
    // When the next row falls due; nullopt once finished.
    std::optional<std::int64_t> nextDueMs() const;

    void Start(std::int64_t nowMs);
    void Sent(std::int64_t nowMs);
    // The gate was not open yet: the same row is due again at retryMs.
    void Held(std::int64_t retryMs);
    void Refused(std::string why);
    void Stop(std::string why);

    bool finished() const { return m_finished; }
    // Why it ended before its rounds were done; empty when it ran to the end.
    const std::string& stopReason() const { return m_stopReason; }
    int round() const { return m_round; } // 1-based
    int currentRow() const;

private:
    void Finish(std::string why);

    std::vector<SequenceStep> m_steps;
    int m_rounds;
    std::size_t m_position = 0;
    int m_round = 1;
    std::int64_t m_dueMs = 0;
    bool m_started = false;
    bool m_finished = false;
    std::string m_stopReason;
};

} // namespace varno::automation
