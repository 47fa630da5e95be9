#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

namespace varno::runner {

// Steps that open a block closed by `end`.
inline const QStringList kBlockVerbs = {QStringLiteral("repeat")};

// One file of a script, its lines cut into verb and rest and its blocks matched once, so that
// unrolling never searches for an `end`.
struct ScriptFile {
    struct Line {
        int number = 0; // 1-based
        QString text;   // blanks trimmed
        QString verb;
        QString rest; // blanks trimmed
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
