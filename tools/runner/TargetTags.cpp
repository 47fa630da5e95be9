#include "TargetTags.h"

#include <QRegularExpression>

namespace varno::runner {

QString ApplyTargetTags(const QString& tags, TargetAddress& target) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression id(QStringLiteral("^[A-Za-z0-9_.:/-]{1,64}$"));
    for (const QString& word : tags.split(blanks, Qt::SkipEmptyParts)) {
        const qsizetype equals = word.indexOf(u'=');
        const QString key = word.left(equals);
        const QString value = word.mid(equals + 1);
        QString* slot = key == QLatin1String("dut")    ? &target.dut
                        : key == QLatin1String("slot") ? &target.slot
                                                       : nullptr;
        if (equals < 0)
            return QStringLiteral("unexpected \"%1\" after the target").arg(word);
        if (!slot)
            return QStringLiteral("\"%1\" is not dut=ID or slot=N").arg(word);
        if (!slot->isEmpty())
            return QStringLiteral("%1= is given twice").arg(key);
        bool number = false;
        value.toUInt(&number);
        if (key == QLatin1String("slot") ? !number : !id.match(value).hasMatch())
            return key == QLatin1String("slot")
                       ? QStringLiteral("slot= needs a number, not \"%1\"").arg(value)
                       : QStringLiteral("dut= needs an ID of letters, digits and _.:/-, not \"%1\"")
                             .arg(value);
        *slot = value;
    }
    return {};
}

} // namespace varno::runner
