/*
 * Unrolls a script into one flat list of lines: includes are read in, repeats written out, and set
 * and defined values filled in. Expand walks a range of a file's lines and hands each to the
 * method for its verb; Repeat, Retry and Include call Expand again for what they hold, and Emit
 * adds the lines to the result. References are filled in by Substituted, which also counts the
 * size of what it makes. Errors gather in the result and mostly let the walk go on, while a passed
 * total sets m_stopped, which ends it at every level.
 */
#include "ScriptSource.h"

#include "CheckSteps.h"
#include "ScriptFile.h"
#include "ScriptLimits.h"
#include "TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <memory>

namespace varno::runner {

namespace {

const QRegularExpression& ReferencePattern() {
    // Takes ${NAME} and ${NAME.2}: the first group is the name, the second the number behind the
    // dot, empty when there is none.
    static const QRegularExpression pattern(QStringLiteral(R"(\$\{([A-Za-z_][A-Za-z0-9_]*)(?:\.(\d+))?\})"));
    return pattern;
}

bool IsName(const QString& text) {
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return name.match(text).hasMatch();
}

// Every line passed while unrolling counts against the limits, so the check takes time in
// proportion to what the script unrolls to, whatever its shape; a limit, once passed, ends
// the unrolling with one error.
class Expander {
public:
    explicit Expander(const QMap<QString, QString>& defines) : m_defines(defines) {}

    ExpandedScript Run(const QString& text, const QString& path) {
        m_sourceBytes = text.toUtf8().size();
        const ScriptFile file = CutScriptFile(text);
        // The script itself is on the stack too, so that a file including it again is seen as a
        // cycle.
        m_includeStack << QFileInfo(path).absoluteFilePath();
        Expand(file, QString(), QFileInfo(path).absolutePath(), 0, file.lines.size());
        // The result is moved out and the counters are not reset, so an Expander is good for one
        // run.
        return std::move(m_result);
    }

private:
    void Fail(const SourceLine& at, const QString& why) {
        m_result.errors << QStringLiteral("%1: %2").arg(at.Where(), why);
    }

    // The innermost repeat is named: it is what made the script too large.
    void Stop(const SourceLine& at, const QString& why) {
        Fail(m_repeats.empty() ? at : m_repeats.back(), why);
        m_stopped = true;
    }

    SourceLine At(const QString& file, const ScriptFile::Line& line) const {
        return {file, line.number, line.text, m_passes.isEmpty() ? QString() : m_passes.back()};
    }

    bool Count(const SourceLine& at) {
        if (++m_unrolled <= kMostUnrolledLines)
            return true;
        Stop(at, QStringLiteral("the script unrolls to more than %1 lines").arg(kMostUnrolledLines));
        return false;
    }

    void Expand(const ScriptFile& file, const QString& name, const QString& folder, std::size_t from,
                std::size_t to) {
        for (std::size_t i = from; i < to && !m_stopped; ++i) {
            const ScriptFile::Line& line = file.lines[i];
            const SourceLine at = At(name, line);
            if (!Count(at))
                return;
            switch (line.verb) {
            case Verb::Repeat:
                if (file.match[i] == ScriptFile::kNoMatch) {
                    Fail(at, QStringLiteral("repeat without end"));
                    // Without an end the block's extent is unknown, so the rest of this range is
                    // not read.
                    return;
                }
                Repeat(file, name, folder, i);
                // The block has been dealt with whole; the loop's own step then moves past its
                // end.
                i = file.match[i];
                break;
            case Verb::Retry:
                if (file.match[i] == ScriptFile::kNoMatch) {
                    Fail(at, QStringLiteral("retry without end"));
                    return;
                }
                Retry(file, name, folder, i);
                i = file.match[i];
                break;
            case Verb::End:
                // An end that closes a block is jumped over above, so one met here closes nothing.
                Fail(at, QStringLiteral("end without repeat"));
                break;
            case Verb::Set:
                Set(at, line.Rest());
                break;
            case Verb::Include:
                Include(at, line.Rest(), folder);
                break;
            case Verb::Expect:
            case Verb::Other:
                Emit(at, line.verb);
                break;
            }
        }
    }

    // The block stays whole in the steps, between its retry line and its end: the run repeats it.
    void Retry(const ScriptFile& file, const QString& name, const QString& folder, std::size_t at) {
        const SourceLine where = At(name, file.lines[at]);
        if (!Deeper(where))
            return;
        const std::size_t end = file.match[at];
        Emit(where, Verb::Retry);
        ++m_depth;
        Expand(file, name, folder, at + 1, end);
        --m_depth;
        const SourceLine endLine = At(name, file.lines[end]);
        // Expand stopped short of the end line, so it is counted here. It is emitted even after
        // errors in the body, which keeps it paired with its retry line.
        if (!m_stopped && Count(endLine))
            Emit(endLine, Verb::End);
    }

    bool Deeper(const SourceLine& at) {
        // Repeats, retries and includes share this depth. Going too deep is a plain error: the
        // block is left out and the lines behind it are still checked.
        if (m_depth < kMostNesting)
            return true;
        Fail(at, QStringLiteral("repeats and includes nest deeper than %1").arg(kMostNesting));
        return false;
    }

    void Repeat(const ScriptFile& file, const QString& name, const QString& folder, std::size_t at) {
        const SourceLine where = At(name, file.lines[at]);
        const std::optional<QString> countText = Substituted(where, file.lines[at].Rest());
        if (!countText)
            return;
        bool ok = false;
        const int count = countText->toInt(&ok);
        // Zero is a valid count and leaves the block out without looking at its lines.
        if (!ok || count < 0 || count > kMostSteps) {
            Fail(where, QStringLiteral("repeat needs a count from 0 to %1").arg(kMostSteps));
            return;
        }
        if (!Deeper(where))
            return;
        const std::size_t end = file.match[at];
        const SourceLine endLine = At(name, file.lines[end]);
        const qsizetype errorsBefore = m_result.errors.size();
        ++m_depth;
        m_repeats.push_back(where);
        // A round that adds an error is the last, so an unknown name in a repeat of 50 is reported
        // once, not 50 times. The passes add up from the outside in: round 2 of 3 inside round 1
        // of 2 is marked [1/2][2/3].
        for (int k = 0; k < count && m_result.errors.size() == errorsBefore; ++k) {
            // One time round tells nothing apart.
            m_passes << (count == 1 ? where.pass
                                    : where.pass + QStringLiteral("[%1/%2]").arg(k + 1).arg(count));
            Expand(file, name, folder, at + 1, end);
            m_passes.removeLast();
            // The end counts once a round. Without that, an empty repeat would cost nothing
            // against the limit, and two nested ones of 100000 would go round ten billion times.
            if (m_stopped || !Count(endLine))
                break;
        }
        m_repeats.pop_back();
        --m_depth;
    }

    void Set(const SourceLine& at, const QString& rest) {
        const std::optional<QString> filled = Substituted(at, rest);
        // When the filling fails, the name comes from the raw text, so that it can still be marked
        // as unmade.
        const auto [name, value] = VerbAndRest(filled.value_or(VerbAndRest(rest).first));
        if (!IsName(name)) {
            // A failed filling has had its error already.
            if (filled)
                Fail(at, QStringLiteral("set needs a NAME (letters, digits, _) and a value"));
            return;
        }
        // A defined value wins over any set in the script, even over one that could not be made.
        if (m_defines.contains(name))
            return;
        // A value that could not be made is this line's error only, not again in every line using it.
        if (!filled) {
            // The earlier value goes as well, or later lines would quietly use it.
            m_values.remove(name);
            m_unmade.insert(name);
            return;
        }
        // A later set that works makes the name usable again.
        m_unmade.remove(name);
        m_values[name] = value;
    }

    void Include(const SourceLine& at, const QString& rest, const QString& folder) {
        const std::optional<QString> name = Substituted(at, rest);
        if (!name)
            return;
        if (name->isEmpty()) {
            Fail(at, QStringLiteral("include needs a file"));
            return;
        }
        // Looked up from the folder of the file holding the include, not from that of the script.
        const QString path = QFileInfo(QDir(folder), *name).absoluteFilePath();
        // Only files still being expanded are on the stack, so including one twice in a row is no
        // cycle. The chain starts at the file met again: if a includes b and b includes a, it
        // reads a → b → a.
        if (m_includeStack.contains(path)) {
            QStringList chain;
            for (const QString& p : m_includeStack.mid(m_includeStack.indexOf(path)))
                chain << QFileInfo(p).fileName();
            Fail(at, QStringLiteral("include cycle: %1 → %2").arg(chain.join(QStringLiteral(" → ")), *name));
            return;
        }
        if (!Deeper(at))
            return;
        // Held by a shared pointer, since nested includes add to m_files while these lines are
        // being walked.
        const std::shared_ptr<const ScriptFile> file = Load(at, *name, path);
        if (!file)
            return;
        m_includeStack << path;
        ++m_depth;
        Expand(*file, *name, QFileInfo(path).absolutePath(), 0, file->lines.size());
        --m_depth;
        m_includeStack.removeLast();
    }

    // Each file is read once, however often it is included.
    std::shared_ptr<const ScriptFile> Load(const SourceLine& at, const QString& name, const QString& path) {
        if (const auto found = m_files.constFind(path); found != m_files.cend())
            return *found;
        QString why;
        qint64 bytes = 0;
        const std::optional<QString> text = ReadTextFile(path, kMostFileBytes, &why, &bytes);
        if (!text) {
            Fail(at, QStringLiteral("cannot read %1: %2").arg(name, why));
            return nullptr;
        }
        // Added at the first read only: a file included ten times counts once here, while its
        // lines count each time they are unrolled.
        m_sourceBytes += bytes;
        if (m_sourceBytes > kMostSourceBytes) {
            Stop(at, QStringLiteral("the script and its includes are larger than %1 together")
                         .arg(Mebibytes(kMostSourceBytes)));
            return nullptr;
        }
        return *m_files.insert(path, std::make_shared<const ScriptFile>(CutScriptFile(*text)));
    }

    void Emit(const SourceLine& at, Verb verb) {
        std::optional<QString> text = Substituted(at, at.text);
        if (!text)
            return;
        // Asked before adding, so exactly kMostSteps lines fit.
        if (m_result.lines.size() >= static_cast<std::size_t>(kMostSteps)) {
            Stop(at, QStringLiteral("the script unrolls to more than %1 steps").arg(kMostSteps));
            return;
        }
        // Its iteration is kept with it, and counted so.
        m_expandedChars += at.pass.size();
        // Noted after the line itself was filled in, so an expect cannot refer to its own capture,
        // while lines emitted later can.
        if (verb == Verb::Expect)
            if (const QString name = SplitExpect(VerbAndRest(*text).second).captureName; !name.isEmpty())
                m_captureNames.insert(name);
        m_result.lines.push_back({at.file, at.line, std::move(*text), at.pass});
    }

    // Set and defined values filled in; a captured value's reference is left for the run.
    // Nothing when the line grows beyond its limit, the script beyond its own, or it uses a
    // value that could not be made.
    std::optional<QString> Substituted(const SourceLine& at, const QString& text) {
        QString out;
        qsizetype done = 0;
        for (const VariableReference& ref : VariableReferences(text)) {
            if (m_unmade.contains(ref.name))
                return std::nullopt;
            const QString whole = text.mid(ref.start, ref.length);
            // An unknown reference stays as written: a captured one is for the run to fill in, any
            // other is reported below.
            const bool known = m_defines.contains(ref.name) || m_values.contains(ref.name);
            const QString value = !known                         ? whole
                                  : m_defines.contains(ref.name) ? m_defines.value(ref.name)
                                                                 : m_values.value(ref.name);
            // Asked before the value is added, so out does not grow past the limit even for a
            // moment.
            if (out.size() + (ref.start - done) + value.size() > kMostLineChars)
                return TooLong(at);
            // In "send ${A} x" with A as 12 the reference starts at 5 and is 4 long: out becomes
            // "send 12", done becomes 9, and the tail " x" follows after the loop. Values put in
            // are not searched for references again.
            out += text.mid(done, ref.start - done);
            out += value;
            done = ref.start + ref.length;
            // The loop goes on after the error, so further unknown names in the same line are
            // reported too.
            if (!known && !m_captureNames.contains(ref.name))
                Fail(at, QStringLiteral("%1 is neither set, defined nor captured before").arg(whole));
        }
        if (out.size() + (text.size() - done) > kMostLineChars)
            return TooLong(at);
        out += text.mid(done);
        // Counts repeat counts, set values and include names as well as emitted lines.
        m_expandedChars += out.size();
        if (m_expandedChars > kMostExpandedChars) {
            Stop(at, QStringLiteral("the script expands to more than %1 characters").arg(kMostExpandedChars));
            return std::nullopt;
        }
        return out;
    }

    std::optional<QString> TooLong(const SourceLine& at) {
        // Only this line is lost and the unrolling goes on, unlike with the limit on the whole
        // script.
        Fail(at, QStringLiteral("the line is longer than %1 characters with its values filled in")
                     .arg(kMostLineChars));
        return std::nullopt;
    }

    QMap<QString, QString> m_defines;
    QMap<QString, QString> m_values;
    QSet<QString> m_unmade; // set, but beyond a limit
    QSet<QString> m_captureNames;
    QStringList m_includeStack;
    QHash<QString, std::shared_ptr<const ScriptFile>> m_files; // included files by absolute path
    std::vector<SourceLine> m_repeats;                         // being unrolled, innermost last
    QStringList m_passes;                                      // their iterations, innermost last
    int m_depth = 0;
    qint64 m_unrolled = 0;
    qint64 m_expandedChars = 0;
    qint64 m_sourceBytes = 0;
    bool m_stopped = false;
    ExpandedScript m_result;
};

} // namespace

QString SourceLine::Where() const {
    // An empty file name stands for the script itself, which Run expands without one.
    return file.isEmpty() ? QStringLiteral("line %1").arg(line)
                          : QStringLiteral("%1 line %2").arg(file).arg(line);
}

std::vector<VariableReference> VariableReferences(const QString& text) {
    std::vector<VariableReference> refs;
    QRegularExpressionMatchIterator it = ReferencePattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // A reference without a number gets 1, so ${ID} means the same as ${ID.1}.
        refs.push_back({m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt(), m.capturedStart(),
                        m.capturedLength()});
    }
    return refs;
}

ExpandedScript ExpandScript(const QString& text, const QString& path, const QMap<QString, QString>& defines) {
    return Expander(defines).Run(text, path);
}

} // namespace varno::runner
