#include "ScriptSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace varno::runner {

namespace {

const QRegularExpression& ReferencePattern() {
    static const QRegularExpression pattern(QStringLiteral(R"(\$\{([A-Za-z_][A-Za-z0-9_]*)(?:\.(\d+))?\})"));
    return pattern;
}

const QRegularExpression& CaptureNamePattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^expect\s.*\sas\s+([A-Za-z_][A-Za-z0-9_]*)\s*$)"));
    return pattern;
}

bool IsName(const QString& text) {
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return name.match(text).hasMatch();
}

// The first word and the rest, blanks trimmed.
std::pair<QString, QString> VerbAndRest(const QString& text) {
    const qsizetype blank = text.indexOf(QRegularExpression(QStringLiteral("\\s")));
    if (blank < 0)
        return {text, QString()};
    return {text.left(blank), text.mid(blank).trimmed()};
}

class Expander {
public:
    explicit Expander(const QMap<QString, QString>& defines) : m_defines(defines) {}

    ExpandedScript Run(const QString& text, const QString& path) {
        m_includeStack << QFileInfo(path).absoluteFilePath();
        ExpandFile(text, QString(), QFileInfo(path).absolutePath());
        return std::move(m_result);
    }

private:
    struct Raw {
        int line;
        QString text;
    };

    void Fail(const SourceLine& at, const QString& why) {
        m_result.errors << QStringLiteral("%1: %2").arg(at.Where(), why);
    }

    void ExpandFile(const QString& text, const QString& file, const QString& folder) {
        std::vector<Raw> lines;
        const QStringList split = text.split(QLatin1Char('\n'));
        for (int i = 0; i < split.size(); ++i) {
            const QString trimmed = split[i].trimmed();
            if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('#')))
                lines.push_back({i + 1, trimmed});
        }
        Expand(lines, 0, lines.size(), file, folder);
    }

    // Index of the `end` closing the repeat at `from`, or `to` when there is none.
    static std::size_t MatchingEnd(const std::vector<Raw>& lines, std::size_t from, std::size_t to) {
        int depth = 0;
        for (std::size_t i = from; i < to; ++i) {
            const QString verb = VerbAndRest(lines[i].text).first;
            if (verb == QLatin1String("repeat") || verb == QLatin1String("retry"))
                ++depth;
            else if (verb == QLatin1String("end") && --depth == 0)
                return i;
        }
        return to;
    }

    void Expand(const std::vector<Raw>& lines, std::size_t from, std::size_t to, const QString& file,
                const QString& folder) {
        for (std::size_t i = from; i < to; ++i) {
            if (m_result.lines.size() > static_cast<std::size_t>(kMostLines))
                return;
            const SourceLine at{file, lines[i].line, lines[i].text};
            const auto [verb, rest] = VerbAndRest(at.text);
            if (verb == QLatin1String("repeat")) {
                const std::size_t end = MatchingEnd(lines, i, to);
                Repeat(lines, i, end, file, folder);
                i = end;
            } else if (verb == QLatin1String("retry")) {
                const std::size_t end = MatchingEnd(lines, i, to);
                Retry(lines, i, end, file, folder);
                i = end;
            } else if (verb == QLatin1String("end")) {
                Fail(at, QStringLiteral("end without repeat"));
            } else if (verb == QLatin1String("set")) {
                Set(at, Substituted(at, rest));
            } else if (verb == QLatin1String("include")) {
                Include(at, Substituted(at, rest), folder);
            } else {
                Emit(at);
            }
        }
    }

    void Repeat(const std::vector<Raw>& lines, std::size_t at, std::size_t end, const QString& file,
                const QString& folder) {
        const SourceLine where{file, lines[at].line, lines[at].text};
        if (end >= lines.size() || VerbAndRest(lines[end].text).first != QLatin1String("end")) {
            Fail(where, QStringLiteral("repeat without end"));
            return;
        }
        bool ok = false;
        const int count = Substituted(where, VerbAndRest(where.text).second).toInt(&ok);
        if (!ok || count < 0 || count > kMostLines) {
            Fail(where, QStringLiteral("repeat needs a count from 0 to %1").arg(kMostLines));
            return;
        }
        const qsizetype errorsBefore = m_result.errors.size();
        for (int k = 0; k < count && m_result.errors.size() == errorsBefore; ++k)
            Expand(lines, at + 1, end, file, folder);
        if (m_result.lines.size() > static_cast<std::size_t>(kMostLines))
            Fail(where, QStringLiteral("the script unrolls to more than %1 steps").arg(kMostLines));
    }

    // Kept as a block for the run: its first line, the lines between, and its end.
    void Retry(const std::vector<Raw>& lines, std::size_t at, std::size_t end, const QString& file,
               const QString& folder) {
        const SourceLine where{file, lines[at].line, lines[at].text};
        if (end >= lines.size() || VerbAndRest(lines[end].text).first != QLatin1String("end")) {
            Fail(where, QStringLiteral("retry without end"));
            return;
        }
        Emit(where);
        Expand(lines, at + 1, end, file, folder);
        m_result.lines.push_back({file, lines[end].line, QStringLiteral("end")});
    }

    void Set(const SourceLine& at, const QString& rest) {
        const auto [name, value] = VerbAndRest(rest);
        if (!IsName(name)) {
            Fail(at, QStringLiteral("set needs a NAME (letters, digits, _) and a value"));
            return;
        }
        if (!m_defines.contains(name))
            m_values[name] = value;
    }

    void Include(const SourceLine& at, const QString& name, const QString& folder) {
        if (name.isEmpty()) {
            Fail(at, QStringLiteral("include needs a file"));
            return;
        }
        const QString path = QFileInfo(QDir(folder), name).absoluteFilePath();
        if (m_includeStack.contains(path)) {
            QStringList chain;
            for (const QString& p : m_includeStack.mid(m_includeStack.indexOf(path)))
                chain << QFileInfo(p).fileName();
            Fail(at, QStringLiteral("include cycle: %1 → %2").arg(chain.join(QStringLiteral(" → ")), name));
            return;
        }
        QFile included(path);
        if (!included.open(QIODevice::ReadOnly)) {
            Fail(at, QStringLiteral("cannot read %1: %2").arg(name, included.errorString()));
            return;
        }
        m_includeStack << path;
        ExpandFile(QString::fromUtf8(included.readAll()), name, QFileInfo(path).absolutePath());
        m_includeStack.removeLast();
    }

    void Emit(const SourceLine& at) {
        SourceLine line = at;
        line.text = Substituted(at, at.text);
        if (const QRegularExpressionMatch m = CaptureNamePattern().match(line.text); m.hasMatch())
            m_captureNames.insert(m.captured(1));
        m_result.lines.push_back(std::move(line));
    }

    // Set and defined values filled in; a captured value's reference is left for the run.
    QString Substituted(const SourceLine& at, const QString& text) {
        QString out;
        qsizetype done = 0;
        for (const VariableReference& ref : VariableReferences(text)) {
            out += text.mid(done, ref.start - done);
            done = ref.start + ref.length;
            const QString whole = text.mid(ref.start, ref.length);
            if (m_defines.contains(ref.name) || m_values.contains(ref.name)) {
                out += m_defines.contains(ref.name) ? m_defines.value(ref.name) : m_values.value(ref.name);
                continue;
            }
            out += whole;
            if (!m_captureNames.contains(ref.name))
                Fail(at, QStringLiteral("%1 is neither set, defined nor captured before").arg(whole));
        }
        return out + text.mid(done);
    }

    QMap<QString, QString> m_defines;
    QMap<QString, QString> m_values;
    QSet<QString> m_captureNames;
    QStringList m_includeStack;
    ExpandedScript m_result;
};

} // namespace

QString SourceLine::Where() const {
    return file.isEmpty() ? QStringLiteral("line %1").arg(line)
                          : QStringLiteral("%1 line %2").arg(file).arg(line);
}

std::vector<VariableReference> VariableReferences(const QString& text) {
    std::vector<VariableReference> refs;
    QRegularExpressionMatchIterator it = ReferencePattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        refs.push_back({m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt(), m.capturedStart(),
                        m.capturedLength()});
    }
    return refs;
}

ExpandedScript ExpandScript(const QString& text, const QString& path, const QMap<QString, QString>& defines) {
    return Expander(defines).Run(text, path);
}

} // namespace varno::runner
