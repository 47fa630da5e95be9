/*
 * Builds the run's report as one HTML string from the inside out: small helpers turn values into
 * cells and rows, section builders join those into tables, and one section for each target goes
 * into a grid on a single page. Text taken from the run is escaped where it enters the markup, so
 * the outer builders join finished pieces without escaping them again. Outcome names serve both as
 * visible words and as CSS classes, which ties the functions to the stylesheet.
 */
#include "HtmlReport.h"

namespace varno::runner {

namespace {

// The classes PASS, FAIL, ERROR, ABORTED and MARGINAL are matched with the outcome names written
// by the functions below. Banner text is white, so an outcome without a rule here would not show
// on the white page. The print rule keeps background colours, which browsers tend to drop on
// paper.
const char* const kStyle = R"(
body { font-family: sans-serif; margin: 16px; color: #222; }
h1 { font-size: 18px; margin: 0 0 12px 0; }
.targets { display: grid; grid-template-columns: repeat(auto-fit, minmax(360px, 1fr)); gap: 16px; }
.target { border: 1px solid #bbb; padding: 8px; break-inside: avoid; }
.banner { font-size: 28px; font-weight: bold; color: #fff; padding: 8px 12px; margin-bottom: 8px; }
.banner.PASS { background: #1e8e3e; } .banner.FAIL { background: #d93025; }
.banner.ERROR { background: #e37400; } .banner.ABORTED { background: #5f6368; }
h2 { font-size: 14px; margin: 8px 0 4px 0; }
.flaky { color: #b06000; font-size: 12px; }
table { border-collapse: collapse; width: 100%; margin-bottom: 8px; font-size: 12px; }
th, td { border: 1px solid #ddd; padding: 2px 4px; text-align: left; vertical-align: top; }
th { background: #f1f3f4; }
td.MARGINAL { color: #b06000; font-weight: bold; } td.FAIL, td.ERROR { color: #d93025; font-weight: bold; }
pre { white-space: pre-wrap; font-size: 11px; background: #f8f8f8; padding: 4px; margin: 0; }
@media print { body { margin: 0; } .banner { -webkit-print-color-adjust: exact; print-color-adjust: exact; } }
)";

// The text is escaped but cssClass goes in as given, so pass a fixed name, not text from a script.
QString Cell(const QString& text, const QString& cssClass = {}) {
    return cssClass.isEmpty()
               ? QStringLiteral("<td>%1</td>").arg(text.toHtmlEscaped())
               : QStringLiteral("<td class=\"%1\">%2</td>").arg(cssClass, text.toHtmlEscaped());
}

QString Row(const QString& name, const QString& value) {
    return QStringLiteral("<tr><th>%1</th>%2</tr>").arg(name.toHtmlEscaped(), Cell(value));
}

// A target without a slot shows its name alone; name "A" with slot "2" reads "A slot 2".
QString Who(const StationInfo& station, const TargetReport& target) {
    return QStringLiteral("<table>") + Row(QStringLiteral("DUT"), target.dut) +
           Row(QStringLiteral("Target"),
               target.name + (target.slot.isEmpty() ? QString() : " slot " + target.slot)) +
           Row(QStringLiteral("Station"), station.station) +
           Row(QStringLiteral("Operator"), station.operatorName) +
           Row(QStringLiteral("Host"), station.hostname) +
           Row(QStringLiteral("Started"), LocalTime(target.startMillis)) +
           Row(QStringLiteral("Ended"), LocalTime(target.endMillis)) +
           Row(QStringLiteral("Script"), station.script) + Row(QStringLiteral("SHA-1"), station.scriptSha1) +
           Row(QStringLiteral("varno-run"), station.version) + QStringLiteral("</table>");
}

QString Measurements(const ScriptRun& run) {
    // No table at all for a run without measurements, rather than a lone heading row.
    if (run.measurements().empty())
        return {};
    QString html =
        QStringLiteral("<table><tr><th>Measurement</th><th>Value</th><th>Limits</th><th>Outcome</th></tr>");
    for (const MeasurementOutcome& m : run.measurements()) {
        const QString outcome = MeasuredName(m.measured.outcome);
        html += QStringLiteral("<tr>") + Cell(m.step->measure.name) +
                Cell(WithUnit(m.step->measure, m.measured.value)) + Cell(Validators(m.step->measure)) +
                Cell(outcome, outcome) + QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

QString Steps(const ScriptRun& run) {
    QString html =
        QStringLiteral("<table><tr><th>Step</th><th>At s</th><th>Took s</th><th>Outcome</th></tr>");
    for (const StepTrace& trace : run.trace()) {
        const QString outcome = StateName(trace.state);
        // Times are held in milliseconds; dividing as double keeps the fraction, so 1234 becomes
        // "1.234".
        html += QStringLiteral("<tr>") + Cell(trace.step->where + QStringLiteral(": ") + trace.step->source) +
                Cell(QString::number(static_cast<double>(trace.startMs) / 1000.0, 'f', 3)) +
                Cell(QString::number(static_cast<double>(trace.elapsedMs) / 1000.0, 'f', 3)) +
                Cell(outcome, outcome) + QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

QString Retries(const ScriptRun& run) {
    QString html;
    // Without flaky blocks this adds nothing. Failures are joined before escaping, so one call
    // covers them all.
    for (const FlakyBlock& block : run.flakyBlocks())
        html += QStringLiteral("<p class=\"flaky\">Flaky: %1 passed on attempt %2 after: %3</p>")
                    .arg(block.retry->where.toHtmlEscaped())
                    .arg(block.attempt)
                    .arg(block.failures.join(QStringLiteral("; ")).toHtmlEscaped());
    return html;
}

QString Target(const StationInfo& station, const TargetReport& target) {
    const ScriptRun& run = *target.run;
    const QString outcome = OutcomeName(run.exitCode());
    // Both values go in by a single arg call, which does not scan inserted text again: a device
    // named "%1" stays as it is.
    QString html = QStringLiteral("<section class=\"target\"><div class=\"banner %1\">%1 %2</div>")
                       .arg(outcome, (target.dut.isEmpty() ? target.name : target.dut).toHtmlEscaped());
    html += Who(station, target) + Measurements(run) + Retries(run) + Steps(run);
    if (!run.failure().isEmpty())
        html += QStringLiteral("<h2>Failure</h2><pre>%1</pre>").arg(run.failure().toHtmlEscaped());
    return html + QStringLiteral("</section>");
}

} // namespace

QByteArray HtmlReport(const RunReport& report) {
    // The heading is built and escaped first, then fills %1 in both the title and the h1. The
    // style goes in by the same call, so its own percent sign is not searched for placeholders.
    QString html =
        QStringLiteral(
            "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title><style>%2</style>"
            "</head><body><h1>%1</h1><div class=\"targets\">")
            .arg(QStringLiteral("varno-run %1 %2")
                     .arg(report.station.script, report.station.station)
                     .toHtmlEscaped(),
                 QString::fromLatin1(kStyle));
    for (const TargetReport& target : report.targets)
        html += Target(report.station, target);
    return (html + QStringLiteral("</div></body></html>\n")).toUtf8();
}

} // namespace varno::runner
