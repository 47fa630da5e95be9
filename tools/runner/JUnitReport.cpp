/*
 * Turns finished runs into a JUnit XML document, built whole in memory and handed to the file
 * writer in one call. The XML writer is passed down from document to suite to test case to earlier
 * failures, and each level closes the elements it opened, so they nest correctly. Attributes must
 * be written right after their element is started, before text or child elements, which fixes the
 * order of calls in each function.
 */
#include "JUnitReport.h"

#include "session/OutputFile.h"

#include <QBuffer>
#include <QXmlStreamWriter>

#include <algorithm>

namespace varno::runner {

namespace {

// 1234 ms gives "1.234": three decimals and a point, whatever the locale.
QString Seconds(qint64 ms) {
    return QString::number(static_cast<double>(ms) / 1000.0, 'f', 3);
}

long Count(const std::vector<StepOutcome>& outcomes, StepOutcome::State state) {
    return std::count_if(outcomes.begin(), outcomes.end(),
                         [state](const StepOutcome& o) { return o.state == state; });
}

// Attempts of a retry block that failed at this step, as Surefire records reruns: flaky when
// the step passed in the end, reruns of its failure when it did not.
void WriteEarlierFailures(QXmlStreamWriter& xml, const StepOutcome& outcome) {
    const QString element = outcome.state == StepOutcome::State::Passed ? QStringLiteral("flakyFailure")
                                                                        : QStringLiteral("rerunFailure");
    for (const QString& failure : outcome.earlierFailures) {
        xml.writeStartElement(element);
        // The first line serves as the short message; the full text follows in stackTrace.
        xml.writeAttribute(QStringLiteral("message"), failure.section(QLatin1Char('\n'), 0, 0));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("failure"));
        xml.writeTextElement(QStringLiteral("stackTrace"), failure);
        xml.writeEndElement();
    }
}

void WriteCase(QXmlStreamWriter& xml, const QString& suiteName, const StepOutcome& outcome) {
    xml.writeStartElement(QStringLiteral("testcase"));
    xml.writeAttribute(QStringLiteral("classname"), suiteName);
    // Inside a repeat, which time round: test cases of one name would be taken for one.
    const Step& step = *outcome.step;
    const QString where = step.pass.isEmpty() ? step.where : step.where + u' ' + step.pass;
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("%1: %2").arg(where, step.source));
    xml.writeAttribute(QStringLiteral("time"), Seconds(outcome.elapsedMs));
    // Failed and Error differ only in the element's name. NotRun becomes an empty skipped element,
    // and Passed adds nothing, since a bare test case counts as passed.
    switch (outcome.state) {
    case StepOutcome::State::Failed:
    case StepOutcome::State::Error:
        xml.writeStartElement(outcome.state == StepOutcome::State::Failed ? QStringLiteral("failure")
                                                                          : QStringLiteral("error"));
        xml.writeAttribute(QStringLiteral("message"), outcome.message.section(QLatin1Char('\n'), 0, 0));
        xml.writeCharacters(outcome.message);
        xml.writeEndElement();
        break;
    case StepOutcome::State::NotRun:
        xml.writeEmptyElement(QStringLiteral("skipped"));
        break;
    case StepOutcome::State::Passed:
        break;
    }
    // Comes after the result, so a step that failed for good shows its final failure first and the
    // reruns below it.
    WriteEarlierFailures(xml, outcome);
    xml.writeEndElement();
}

void WriteProperties(QXmlStreamWriter& xml, const std::vector<std::pair<QString, QString>>& properties) {
    if (properties.empty())
        return;
    xml.writeStartElement(QStringLiteral("properties"));
    for (const auto& [name, value] : properties) {
        // Attributes may still be added after writeEmptyElement, as the tag is closed only by the
        // next write.
        xml.writeEmptyElement(QStringLiteral("property"));
        xml.writeAttribute(QStringLiteral("name"), name);
        xml.writeAttribute(QStringLiteral("value"), value);
    }
    xml.writeEndElement();
}

void WriteSuite(QXmlStreamWriter& xml, const SuiteResult& suite) {
    // A copy, so sorting leaves the caller's outcomes in their order. suite.outcomes defaults to
    // null and must be set before this point.
    std::vector<StepOutcome> outcomes = *suite.outcomes;
    // Orders by the address of the step, which is the script's order when the steps lie in one
    // array.
    std::sort(outcomes.begin(), outcomes.end(),
              [](const StepOutcome& a, const StepOutcome& b) { return a.step < b.step; });
    xml.writeStartElement(QStringLiteral("testsuite"));
    xml.writeAttribute(QStringLiteral("name"), suite.name);
    // Counts each outcome whatever its state; the passed ones are what remains: 10 tests with 1
    // failure, 0 errors and 2 skipped leave 7.
    xml.writeAttribute(QStringLiteral("tests"), QString::number(outcomes.size()));
    xml.writeAttribute(QStringLiteral("failures"),
                       QString::number(Count(outcomes, StepOutcome::State::Failed)));
    xml.writeAttribute(QStringLiteral("errors"), QString::number(Count(outcomes, StepOutcome::State::Error)));
    xml.writeAttribute(QStringLiteral("skipped"),
                       QString::number(Count(outcomes, StepOutcome::State::NotRun)));
    xml.writeAttribute(QStringLiteral("time"), Seconds(suite.elapsedMs));
    xml.writeAttribute(QStringLiteral("timestamp"), suite.timestamp);
    xml.writeAttribute(QStringLiteral("hostname"), suite.hostname);
    WriteProperties(xml, suite.properties);
    for (const StepOutcome& outcome : outcomes)
        WriteCase(xml, suite.name, outcome);
    if (!suite.runFailure.isEmpty())
        xml.writeTextElement(QStringLiteral("system-err"), suite.runFailure);
    xml.writeEndElement();
}

} // namespace

QString WriteJUnit(const QString& path, const std::vector<SuiteResult>& suites) {
    QByteArray document;
    QBuffer buffer(&document);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    // With one suite, testsuite is itself the root. XML allows a single root, so several suites
    // need testsuites around them.
    const bool several = suites.size() > 1;
    if (several)
        xml.writeStartElement(QStringLiteral("testsuites"));
    for (const SuiteResult& suite : suites)
        WriteSuite(xml, suite);
    if (several)
        xml.writeEndElement();
    xml.writeEndDocument();

    return varno::WriteOutputFile(path, document);
}

} // namespace varno::runner
