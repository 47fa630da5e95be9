// varno-run's station reports for three simulators at once: JUnit in the shape Surefire
// writes, a run record per unit, and one page checked in a headless browser.
#include "support/RequireTool.h"
#include "support/RunnerProcess.h"
#include "support/SimulatorProcess.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

namespace {

// A file that cannot be opened reads as empty, the same as an empty file, so a report that was not
// written shows up in the checks on its content rather than here.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Elements Surefire's report schema allows inside each element, and the attributes each must have.
const QMap<QString, QSet<QString>> kChildren = {
    {"", {"testsuites", "testsuite"}},
    {"testsuites", {"testsuite"}},
    {"testsuite", {"properties", "testcase", "system-out", "system-err"}},
    {"properties", {"property"}},
    {"property", {}},
    {"testcase",
     {"failure", "error", "skipped", "flakyFailure", "flakyError", "rerunFailure", "rerunError", "system-out",
      "system-err"}},
    {"failure", {}},
    {"error", {}},
    {"skipped", {}},
    {"flakyFailure", {"stackTrace", "system-out", "system-err"}},
    {"rerunFailure", {"stackTrace", "system-out", "system-err"}},
    {"stackTrace", {}},
    {"system-err", {}},
};
// An element without an entry here has no required attributes, just as a name without an entry in
// kChildren may hold no child elements: value() returns an empty default for both.
const QMap<QString, QStringList> kRequired = {
    {"testsuite", {"name", "tests", "failures", "errors", "skipped", "time", "timestamp", "hostname"}},
    {"property", {"name", "value"}},
    {"testcase", {"name", "classname", "time"}},
    {"flakyFailure", {"message", "type"}},
    {"rerunFailure", {"message", "type"}},
};

// Empty when the report has the schema's shape, else where it does not.
QString ShapeFault(const QByteArray& document) {
    QXmlStreamReader xml(document);
    // The stack of open elements starts with an empty name standing for the document itself, whose
    // allowed children are the "" entry of kChildren. Start and end tags balance in well-formed
    // XML, so that entry stays at the bottom and last() has something to return.
    QStringList open{QString()};
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement)
            open.removeLast();
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        // The parent is the last open name. A testcase directly inside testsuites, for example,
        // looks up the set for "testsuites", which holds testsuite alone, and gives "<testcase>
        // inside <testsuites>".
        if (!kChildren.value(open.last()).contains(name))
            return QStringLiteral("<%1> inside <%2>").arg(name, open.last());
        for (const QString& attribute : kRequired.value(name))
            if (!xml.attributes().hasAttribute(attribute))
                return QStringLiteral("<%1> without %2").arg(name, attribute);
        // Pushed after both checks, since the lookup above needs the parent and not the element
        // itself on top.
        open << name;
    }
    // The loop also ends at malformed or cut-off XML, so without this the part before the break
    // would count as a good report.
    return xml.hasError() ? xml.errorString() : QString();
}

// Each testsuite's properties: suite name → property name → value, and its timestamp and hostname.
QMap<QString, QMap<QString, QString>> SuiteProperties(const QByteArray& document) {
    QXmlStreamReader xml(document);
    QMap<QString, QMap<QString, QString>> suites;
    // Properties are filed under the testsuite that was opened last, which works because a
    // property comes after its suite's start tag.
    QString suite;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = xml.attributes();
        if (xml.name() == QLatin1String("testsuite")) {
            suite = attributes.value(QLatin1String("name")).toString();
            // The two attributes share the map with the suite's properties, so a property named
            // timestamp or hostname would replace them. A property given twice keeps its last
            // value.
            suites[suite][QStringLiteral("timestamp")] =
                attributes.value(QLatin1String("timestamp")).toString();
            suites[suite][QStringLiteral("hostname")] =
                attributes.value(QLatin1String("hostname")).toString();
        } else if (xml.name() == QLatin1String("property")) {
            suites[suite][attributes.value(QLatin1String("name")).toString()] =
                attributes.value(QLatin1String("value")).toString();
        }
    }
    return suites;
}

// Counts exact matches, with the alpha byte masked off on both sides. Blended pixels, such as the
// smoothed edges of text on a banner, are not counted, so the thresholds used on the result have
// to leave room for them.
int PixelsOf(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
    return count;
}

} // namespace

// Qt Test calls initTestCase once before the other slots and skips them if it fails. It makes the
// one run that they examine, and they read its files without changing them, so they do not depend
// on each other's order. A change to the station script there shifts the line numbers,
// measurements and outcomes expected further down.
class RunReportsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void junitHasTheSurefireShape();
    void recordPerUnit();
    void onePageInAHeadlessBrowser();

private:
    // Held as members so that the simulators outlive initTestCase.
    std::vector<std::unique_ptr<SimulatorProcess>> m_simulators;
    // The target addresses in start order: index i belongs to dut SN-(i+1) and slot i+1, which the
    // checks on the reports rely on.
    QStringList m_names;
    std::unique_ptr<Runner> m_runner;
    RunResult m_result;
};

// Three units: the first two pass, the third stays busy longer than the expect waits.
void RunReportsTest::initTestCase() {
    for (const char* procedureMs : {"300", "300", "8000"}) {
        // The first two procedures take 300 ms, well inside the 2000 ms the script's expect
        // allows. The third takes 8000 ms, so that expect runs out on the third unit alone.
        m_simulators.push_back(std::make_unique<SimulatorProcess>(QStringLiteral(VARNO_GATEWAY_SIM)));
        const quint16 port = m_simulators.back()->StartUdp(
            {QStringLiteral("--quiet"), QStringLiteral("--procedure-ms"), QString::fromLatin1(procedureMs)});
        QVERIFY(port != 0);
        m_names << QStringLiteral("127.0.0.1:%1").arg(port);
    }
    m_runner = std::make_unique<Runner>();
    const QString targets =
        m_runner->WriteScript(QStringLiteral("%1 dut=SN-1 slot=1\n%2 dut=SN-2 slot=2\n%3 dut=SN-3 slot=3\n")
                                  .arg(m_names[0], m_names[1], m_names[2]),
                              QStringLiteral("targets.txt"));
    const QString script = m_runner->WriteScript(
        QStringLiteral("press gateway 查询版本\nexpect 版本号:(\\S+) V(\\d+)\\.(\\d+) as V\n"
                       "measure major ${V.2} within 0..3 marginal 2..3\nmeasure model ${V} == VGW-SIM\n"
                       "press gateway 复位\nexpect 过程结束指示 within 2000\n"
                       "retry 1\n  press gateway 获取无线属性\n  expect 功率等级:(\\d) as P\n"
                       "  measure power ${P} within 0..7\nend\n"),
        QStringLiteral("station.txt"));
    m_result = m_runner->Run({QStringLiteral("--targets"), targets, QStringLiteral("--station"),
                              QStringLiteral("ST-1"), QStringLiteral("--operator"), QStringLiteral("王 工"),
                              QStringLiteral("--junit"), m_runner->Path(QStringLiteral("run.xml")),
                              QStringLiteral("--record"), m_runner->Path(QStringLiteral("run.json")),
                              QStringLiteral("--html"), m_runner->Path(QStringLiteral("run.html")), script});
    // One failed unit out of three is enough for exit code 1.
    QCOMPARE(m_result.exitCode, 1);
}

void RunReportsTest::junitHasTheSurefireShape() {
    const QByteArray document = ReadAll(m_runner->Path(QStringLiteral("run.xml")));
    QCOMPARE(ShapeFault(document), QString());
    const auto suites = SuiteProperties(document);
    QStringList names = m_names;
    // QMap returns its keys sorted, while m_names is in start order, so a sorted copy is compared.
    // m_names itself must keep its order because the index picks the unit.
    names.sort();
    QCOMPARE(QStringList(suites.keys()), names);
    // The expected hash is taken over the bytes of the script file on disk, in lower-case hex, so
    // it covers the encoding and line ends as written.
    const QByteArray sha1 = QCryptographicHash::hash(ReadAll(m_runner->Path(QStringLiteral("station.txt"))),
                                                     QCryptographicHash::Sha1)
                                .toHex();
    for (int i = 0; i < 3; ++i) {
        const QMap<QString, QString>& suite = suites[m_names[i]];
        QCOMPARE(suite["station_id"], QStringLiteral("ST-1"));
        QCOMPARE(suite["dut_id"], QStringLiteral("SN-%1").arg(i + 1));
        QCOMPARE(suite["operator"], QStringLiteral("王 工"));
        QCOMPARE(suite["script_sha1"], QString::fromLatin1(sha1));
        QVERIFY(!suite["console_version"].isEmpty());
        QVERIFY(!suite["hostname"].isEmpty());
        const QDateTime started = QDateTime::fromString(suite["timestamp"], Qt::ISODate);
        // The stamp must parse as ISO 8601 and lie less than two minutes from now, before or
        // after. A time written without an offset is read as local time.
        QVERIFY2(started.isValid() && qAbs(started.secsTo(QDateTime::currentDateTime())) < 120,
                 qPrintable(suite["timestamp"]));
    }
}

void RunReportsTest::recordPerUnit() {
    for (int i = 0; i < 3; ++i) {
        const QString path =
            m_runner->Path(QStringLiteral("run-%1.json").arg(QString(m_names[i]).replace(u':', u'-')));
        QJsonParseError error;
        const QJsonObject record = QJsonDocument::fromJson(ReadAll(path), &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(path + error.errorString()));
        QCOMPARE(record["dut_id"].toString(), QStringLiteral("SN-%1").arg(i + 1));
        QCOMPARE(record["slot"].toString(), QString::number(i + 1));
        QCOMPARE(record["station_id"].toString(), QStringLiteral("ST-1"));
        QCOMPARE(record["operator"].toString(), QStringLiteral("王 工"));
        QCOMPARE(record["target"].toString(), m_names[i]);
        const qint64 start = record["start_time_millis"].toInteger();
        const qint64 end = record["end_time_millis"].toInteger();
        // toInteger() gives 0 for a missing or non-numeric value, so start > 0 also catches an
        // absent start time, and start <= end an absent end time.
        QVERIFY(start > 0 && start <= end);
        const QJsonArray steps = record["steps"].toArray();
        QVERIFY(!steps.isEmpty());
        // Each step's time span has to lie inside the run's own span.
        for (const QJsonValue& step : steps) {
            const qint64 stepStart = step["start_time_millis"].toInteger();
            QVERIFY(stepStart >= start && stepStart <= step["end_time_millis"].toInteger());
            QVERIFY(step["end_time_millis"].toInteger() <= end);
        }
        const QJsonArray measurements = record["measurements"].toArray();
        QCOMPARE(measurements[0]["name"].toString(), QStringLiteral("major"));
        QCOMPARE(measurements[0]["measured_value"].toString(), QStringLiteral("1"));
        // 1 lies inside 0..3 but outside 2..3, and that makes it marginal: the marginal range is
        // the comfortable part of the limits, not the doubtful part.
        QCOMPARE(measurements[0]["outcome"].toString(), QStringLiteral("MARGINAL"));
        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        QCOMPARE(measurements[0]["validators"].toArray(),
                 (QJsonArray{QStringLiteral("within 0..3"), QStringLiteral("marginal 2..3")}));
        QCOMPARE(measurements[1]["validators"].toArray(), QJsonArray{QStringLiteral("== \"VGW-SIM\"")});
        // isNull() is false for a missing key, which is undefined instead, so the record has to
        // carry units with an explicit null. The same goes for failure below.
        QVERIFY(measurements[1]["units"].isNull());
        if (i < 2) {
            QCOMPARE(record["outcome"].toString(), QStringLiteral("PASS"));
            QVERIFY(record["failure"].isNull());
            QCOMPARE(measurements.size(), 3);
            QCOMPARE(measurements[2]["outcome"].toString(), QStringLiteral("PASS"));
            continue;
        }
        QCOMPARE(record["outcome"].toString(), QStringLiteral("FAIL"));
        QCOMPARE(steps.last()["outcome"].toString(), QStringLiteral("FAIL"));
        QCOMPARE(steps.last()["where"].toString(), QStringLiteral("line 6"));
        const QJsonObject failure = record["failure"].toObject();
        QVERIFY(failure["message"].toString().startsWith(
            QStringLiteral("line 6: expect 过程结束指示 within 2000: no matching line within 2000 ms")));
        // The busy gateway's indications, which arrived while the expect waited.
        QVERIFY2(failure["context"].toArray().first().toString().contains(QStringLiteral("过程")),
                 qPrintable(QJsonDocument(failure).toJson()));
    }
}

void RunReportsTest::onePageInAHeadlessBrowser() {
    const QString html = m_runner->Path(QStringLiteral("run.html"));
    const QByteArray page = ReadAll(html);
    // None of these may occur anywhere in the page, so that it opens without fetching a script,
    // style sheet, font or image from elsewhere.
    for (const char* outside : {"http:", "https:", "src=", "url(", "<link", "@import"})
        QVERIFY2(!page.contains(outside), outside);
    // An unreadable page is empty and would pass the loop above; looking for the three units
    // catches that.
    for (const QString& dut : {QStringLiteral("SN-1"), QStringLiteral("SN-2"), QStringLiteral("SN-3")})
        QVERIFY(page.contains(dut.toUtf8()));
    // The checks on the page's text need no browser, so they come before the tool is asked for.
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    REQUIRE_TOOL(!chromium.isEmpty(), "chromium");
    const QString shot = m_runner->Path(QStringLiteral("run.png"));
    QProcess browser;
    browser.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                             QStringLiteral("--disable-gpu"),
                             QStringLiteral("--user-data-dir=") + m_runner->Path(QStringLiteral("profile")),
                             QStringLiteral("--screenshot=") + shot, QStringLiteral("--window-size=1200,900"),
                             QStringLiteral("file://") + html});
    QVERIFY(browser.waitForFinished(120000));
    QImage image(shot);
    // An image that was not written or cannot be decoded loads as null, and the browser's error
    // output then says more than the size comparison would.
    QVERIFY2(!image.isNull(), browser.readAllStandardError().constData());
    QCOMPARE(image.size(), QSize(1200, 900));
    // Two green PASS banners and one red FAIL banner, side by side in the first screen.
    const int green = PixelsOf(image, qRgb(0x1e, 0x8e, 0x3e));
    const int red = PixelsOf(image, qRgb(0xd9, 0x30, 0x25));
    // Each banner is expected to give more than 5000 pixels of its exact colour, so two green ones
    // need more than 10000. Comparing green with red also catches a page with the outcomes
    // swapped.
    QVERIFY2(green > 2 * 5000 && red > 5000 && green > red,
             qPrintable(QStringLiteral("%1 %2").arg(green).arg(red)));
}

// The program runs without a display: QImage can load and read pixels without a GUI application
// object.
QTEST_GUILESS_MAIN(RunReportsTest)
#include "tst_runreports.moc"
