#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace varno::runner {

// Values captured by `expect … as NAME`: ${NAME} is the first group (the whole match when the
// expression has none), ${NAME.2} the second and so on.
class Captures {
public:
    enum class Fill { AsText, AsPattern }; // AsPattern: matched literally inside an expression

    // groups: the whole match, then each group.
    void Set(const QString& name, const QStringList& groups) { m_groups[name] = groups; }
    QString Filled(const QString& text, Fill fill) const;

private:
    QMap<QString, QStringList> m_groups;
};

} // namespace varno::runner
