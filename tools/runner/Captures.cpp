/*
 * Replaces variable references in a script text with the groups captured earlier under their
 * names; a name with no capture stays as written.
 */
#include "Captures.h"

#include "ScriptSource.h"

#include <QRegularExpression>

namespace varno::runner {

QString Captures::Filled(const QString& text, Fill fill) const {
    QString out = text;
    const std::vector<VariableReference> refs = VariableReferences(text);
    // Last reference first: offsets belong to the original text, and a replacement shifts what
    // follows it.
    for (auto ref = refs.rbegin(); ref != refs.rend(); ++ref) {
        const auto found = m_groups.find(ref->name);
        if (found == m_groups.end())
            continue;
        const QStringList& groups = *found;
        // A group past the end gives the whole match: with groups {"OK"}, group 1 yields "OK".
        const QString value = groups.size() > ref->group ? groups[ref->group] : groups.value(0);
        out.replace(ref->start, ref->length,
                    fill == Fill::AsPattern ? QRegularExpression::escape(value) : value);
    }
    return out;
}

} // namespace varno::runner
