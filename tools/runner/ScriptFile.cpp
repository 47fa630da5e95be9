#include "ScriptFile.h"

#include <QRegularExpression>

namespace varno::runner {

std::pair<QString, QString> VerbAndRest(const QString& text) {
    static const QRegularExpression blank(QStringLiteral("\\s"));
    const qsizetype at = text.indexOf(blank);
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
        auto [verb, rest] = VerbAndRest(trimmed);
        file.lines.push_back({static_cast<int>(i + 1), std::move(trimmed), std::move(verb), std::move(rest)});
    }
    file.match.assign(file.lines.size(), ScriptFile::kNoMatch);
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        const QString& verb = file.lines[i].verb;
        if (kBlockVerbs.contains(verb)) {
            open.push_back(i);
        } else if (verb == QLatin1String("end") && !open.empty()) {
            file.match[open.back()] = i;
            file.match[i] = open.back();
            open.pop_back();
        }
    }
    return file;
}

} // namespace varno::runner
