#pragma once

#include <QString>

#include <cstddef>
#include <vector>

namespace varno::runner {

// What the expansion does with a line; every other step is emitted as it stands.
enum class Verb { Repeat, Retry, End, Set, Include, Expect, Other };

// One file of a script, its lines cut and its blocks matched once, so that unrolling never
// searches for an `end`.
struct ScriptFile {
    struct Line {
        int number = 0; // 1-based
        QString text;   // blanks trimmed
        Verb verb = Verb::Other;
        qsizetype restAt = 0; // where the words after the verb start

        QString Rest() const { return text.mid(restAt).trimmed(); }
    };
    static constexpr std::size_t kNoMatch = static_cast<std::size_t>(-1);

    std::vector<Line> lines; // blank and comment lines left out
    // For a line opening a block, the index of its `end`; for an `end`, the index of the line
    // it closes; kNoMatch when there is none.
    std::vector<std::size_t> match;
};

ScriptFile CutScriptFile(const QString& text);

// The first word and the rest, blanks trimmed.
std::pair<QString, QString> VerbAndRest(const QString& text);

} // namespace varno::runner
