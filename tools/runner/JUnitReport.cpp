#include "JUnitReport.h"

#include <QFile>
#include <QXmlStreamWriter>

#include <algorithm>

namespace varno::runner {

namespace {

QString Seconds(qint64 ms) {
    return QString::number(static_cast<double>(ms) / 1000.0, 'f', 3);
}

long Count(const std::vector<ExpectOutcome>& outcomes, ExpectOutcome::State state) {
    return std::count_if(outcomes.begin(), outcomes.end(),
                         [state](const ExpectOutcome& o) { return o.state == state; });
}

} // namespace

bool WriteJUnit(const QString& path, const QString& scriptName, const std::vector<ExpectOutcome>& outcomes,
                const QString& runFailure, qint64 elapsedMs) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("testsuite"));
    xml.writeAttribute(QStringLiteral("name"), scriptName);
    xml.writeAttribute(QStringLiteral("tests"), QString::number(outcomes.size()));
    xml.writeAttribute(QStringLiteral("failures"),
                       QString::number(Count(outcomes, ExpectOutcome::State::Failed)));
    xml.writeAttribute(QStringLiteral("skipped"),
                       QString::number(Count(outcomes, ExpectOutcome::State::NotRun)));
    xml.writeAttribute(QStringLiteral("time"), Seconds(elapsedMs));
    for (const ExpectOutcome& outcome : outcomes) {
        xml.writeStartElement(QStringLiteral("testcase"));
        xml.writeAttribute(QStringLiteral("classname"), scriptName);
        xml.writeAttribute(QStringLiteral("name"),
                           QStringLiteral("line %1: %2").arg(outcome.step->line).arg(outcome.step->source));
        xml.writeAttribute(QStringLiteral("time"), Seconds(outcome.elapsedMs));
        if (outcome.state == ExpectOutcome::State::Failed) {
            xml.writeStartElement(QStringLiteral("failure"));
            xml.writeAttribute(QStringLiteral("message"), outcome.message.section(QLatin1Char('\n'), 0, 0));
            xml.writeCharacters(outcome.message);
            xml.writeEndElement();
        } else if (outcome.state == ExpectOutcome::State::NotRun) {
            xml.writeEmptyElement(QStringLiteral("skipped"));
        }
        xml.writeEndElement();
    }
    if (!runFailure.isEmpty())
        xml.writeTextElement(QStringLiteral("system-err"), runFailure);
    xml.writeEndElement();
    xml.writeEndDocument();
    return file.error() == QFileDevice::NoError;
}

} // namespace varno::runner
