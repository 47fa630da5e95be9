#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

namespace varno::runner {

// One line of the script as it will run: includes read in, repeats unrolled, variables set by
// `set` and --define filled in. Captured values (${NAME} of `expect … as NAME`) stay for the run.
struct SourceLine {
    QString file; // empty for the script itself, else the included file as named
    int line = 0; // 1-based within that file
    QString text;
    QString pass; // inside repeats of more than one time round: "[2/3]", the outer one first
                  // ("[1/2][3/3]"); else empty

    // "line 3" or "common.txt line 3", for messages.
    QString Where() const;
};

struct ExpandedScript {
    std::vector<SourceLine> lines;
    QStringList errors; // "line N: why"
};

// Reads includes relative to the including file, each once however often it is included.
// Values given by --define win over `set`, so a script's `set` is its default. Bounded by
// ScriptLimits.h in memory, and in time by the size of what it unrolls to.
ExpandedScript ExpandScript(const QString& text, const QString& path, const QMap<QString, QString>& defines);

// "${NAME}" or "${NAME.2}" references in a text.
struct VariableReference {
    QString name;
    int group = 1;
    qsizetype start = 0;
    qsizetype length = 0;
};
std::vector<VariableReference> VariableReferences(const QString& text);

} // namespace varno::runner
