/*
 * Cuts a script's text into trimmed lines that carry their number and verb, then pairs each block
 * opener with its end, so that the unrolling can jump over a block by index. Nothing is judged
 * here: an opener or an end without a partner keeps kNoMatch, and the caller reports it.
 * VerbAndRest splits a filled-in line at its first blank in the same way.
 */
#include "ScriptFile.h"

#include <QRegularExpression>

#include <utility>

namespace varno::runner {

namespace {

const std::pair<QLatin1String, Verb> kVerbs[] = {
    {QLatin1String("repeat"), Verb::Repeat},   {QLatin1String("retry"), Verb::Retry},
    {QLatin1String("end"), Verb::End},         {QLatin1String("set"), Verb::Set},
    {QLatin1String("include"), Verb::Include}, {QLatin1String("expect"), Verb::Expect},
};

// Lines that open a block closed by `end`.
bool OpensBlock(Verb verb) {
    return verb == Verb::Repeat || verb == Verb::Retry;
}

qsizetype FirstBlank(const QString& text) {
    static const QRegularExpression blank(QStringLiteral("\\s"));
    return text.indexOf(blank);
}

} // namespace

std::pair<QString, QString> VerbAndRest(const QString& text) {
    const qsizetype at = FirstBlank(text);
    if (at < 0)
        return {text, QString()};
    return {text.left(at), text.mid(at).trimmed()};
}

ScriptFile CutScriptFile(const QString& text) {
    ScriptFile file;
    const QStringList split = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < split.size(); ++i) {
        QString trimmed = split[i].trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype blank = FirstBlank(trimmed);
        const qsizetype verbEnd = blank < 0 ? trimmed.size() : blank;
        const QStringView word = QStringView(trimmed).left(verbEnd);
        Verb verb = Verb::Other;
        for (const auto& [name, kind] : kVerbs)
            if (word == name)
                verb = kind;
        // Skipped lines still count in the number: a verb under two comment lines gets 3. word
        // views trimmed and must not be read after the move.
        file.lines.push_back({static_cast<int>(i + 1), std::move(trimmed), verb, verbEnd});
    }
    file.match.assign(file.lines.size(), ScriptFile::kNoMatch);
    // Openers still waiting, innermost last: for repeat, retry, end, end the pairs are 1 with 2
    // and 0 with 3.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        const Verb verb = file.lines[i].verb;
        if (OpensBlock(verb)) {
            open.push_back(i);
        } else if (verb == Verb::End && !open.empty()) {
            file.match[open.back()] = i;
            file.match[i] = open.back();
            open.pop_back();
        }
    }
    return file;
}

} // namespace varno::runner
