// The overview's plots in the real window: every legend entry and axis title readable at the
// window's default size and at 1024 × 640, lines that coincide told apart, clock time on the
// time axis, zoom and reset, the plotted data as CSV and the picture at the size asked for.
#include "app/MainWindow.h"
#include "support/EngineInnards.h"
#include "protocol/UplinkFrames.h"
#include "protocol/uplink/UplinkDecoder.h"
#include "support/WindowFixture.h"
#include "widgets/overview/PlotView.h"
#include "widgets/overview/TerminalOverview.h"
#include "widgets/overview/TrafficCharts.h"

#include <QChart>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <QWheelEvent>

#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The texts a plot shows in full and inside its view; an elided or hidden one is missing.
QSet<QString> ReadableTexts(QChartView* view) {
    // Axis labels, titles and legend names all come out of one walk over the scene. An elided text
    // is collected in its shortened form, so a lookup for the full name misses it.
    QSet<QString> texts;
    const QRectF inside = view->viewport()->rect();
    for (QGraphicsItem* item : view->scene()->items()) {
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (!text || !text->isVisible() || text->toPlainText().isEmpty())
            continue;
        // The item's rectangle is in scene coordinates and the viewport's in pixels, so it is
        // mapped before the comparison. The whole rectangle must fit: a text cut off at an edge
        // does not count as readable.
        if (inside.contains(view->mapFromScene(text->sceneBoundingRect()).boundingRect()))
            texts.insert(text->toPlainText());
    }
    return texts;
}

QStringList NamesOf(QChartView* view) {
    QStringList names;
    // Hidden series are left out because the caller expects a readable legend entry for each name
    // returned here.
    for (QAbstractSeries* series : view->chart()->series())
        if (series->isVisible())
            names << series->name();
    return names;
}

} // namespace

// Qt Test runs init before each test function and each data row, and cleanup after it, so every
// case gets a fresh window and may select, zoom or clear without touching the next. The numbers
// the tests expect come from what init feeds: 12 frames of type 0x06 from terminals 3, 4 and 5,
// and 2 of type 0x07 from terminal 7, which makes four terminals in all.
class PlotsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void legendsAndTitlesAreReadable_data();
    void legendsAndTitlesAreReadable();
    void coincidingLinesAreToldApart();
    void wheelZoomsTheTimeAxisUntilReset();
    void plottedDataGoesOutAsCsv();
    void pictureHasTheSizeAskedFor();
    void exportsLeaveDevicesAndLinksAsTheyAre_data();
    void exportsLeaveDevicesAndLinksAsTheyAre();
    void spanChoiceSetsHowFarThePlotsGoBack_data();
    void spanChoiceSetsHowFarThePlotsGoBack();
    void clearingTheOverviewStartsAfresh();

private:
    void Feed(int id, std::uint8_t type, int count);
    PlotView* Plot(int tab) const;
    // The traffic plot's data as exported: its rows, heading first.
    QStringList ExportedRows();

    // Owns the window. The raw pointers below are looked up through it in init and are valid only
    // until cleanup resets it.
    std::unique_ptr<WindowFixture> m_fixture;
    MainWindow* m_window = nullptr;
    TerminalOverview* m_overview = nullptr;
    TrafficCharts* m_charts = nullptr;
};

void PlotsTest::init() {
    m_fixture = std::make_unique<WindowFixture>();
    m_window = &m_fixture->window();
    // A failed check in init makes Qt Test skip the test function, so the tests need not check the
    // window or the charts again.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_overview = &m_window->terminalOverview();
    // The window may hold several tab widgets, and indexOf gives -1 for those without the
    // overview. The overview's tab has to be the current one, or the visibility check on the
    // charts below fails.
    for (auto* tabs : m_window->findChildren<QTabWidget*>())
        if (tabs->indexOf(m_overview) >= 0)
            tabs->setCurrentWidget(m_overview);
    m_charts = m_overview->findChild<TrafficCharts*>(QStringLiteral("trafficCharts"));
    QVERIFY(m_charts && m_charts->isVisible());
    // Three terminals at the same rate, and heartbeats and reports for the other plots.
    for (int id : {3, 4, 5})
        Feed(id, 0x06, 4);
    // With four frames from each of three terminals above, this makes 12 heartbeats and 2 reports
    // in the exported columns.
    Feed(7, 0x07, 2);
    auto* table = m_overview->findChild<QTableView*>(QStringLiteral("terminalTable"));
    // The order matters: the first refresh brings the fed terminals into the table so that
    // selectAll has rows to select, and the second lets the plots take up that selection.
    m_overview->Refresh();
    table->selectAll();
    m_overview->Refresh();
}

void PlotsTest::cleanup() {
    m_fixture.reset();
}

void PlotsTest::Feed(int id, std::uint8_t type, int count) {
    varno::Bytes frame = varno::test::Frame(type, {{17, {0x01}}});
    // Byte 10 is where the decoder finds the terminal's id, so patching it lets one built frame
    // stand for any terminal. The cast keeps the low eight bits; the ids used here all fit.
    frame[10] = static_cast<std::uint8_t>(id);
    for (int i = 0; i < count; ++i)
        SessionOf(*m_window).terminalRoster().Write([&](varno::overview::TerminalRoster& roster) {
            // Each frame is stamped with the present time, so it falls at the recent end of the
            // plots, whichever span is chosen.
            roster.OnFrameReceived(varno::DecodeUplinkFrame(frame, {}), QDateTime::currentMSecsSinceEpoch());
        });
}

QStringList PlotsTest::ExportedRows() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("traffic.csv"));
    // A failed export or open gives an empty list, which the callers' row counts then catch.
    if (!m_overview->ExportPlotData(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The first three bytes are the UTF-8 byte order mark. Skipping empty parts drops the piece
    // after the last line break, so the list's size is the heading plus the data rows. The text is
    // in memory before the temporary folder goes.
    return QString::fromUtf8(file.readAll().mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

PlotView* PlotsTest::Plot(int tab) const {
    // Null when the tab's page is not a PlotView.
    return qobject_cast<PlotView*>(m_charts->widget(tab));
}

void PlotsTest::legendsAndTitlesAreReadable_data() {
    QTest::addColumn<QSize>("windowSize");
    // A default QSize is invalid (-1 by -1) and stands for "do not resize".
    QTest::newRow("default size") << QSize();
    QTest::newRow("1024 x 640") << QSize(1024, 640);
}

void PlotsTest::legendsAndTitlesAreReadable() {
    QFETCH(QSize, windowSize);
    if (windowSize.isValid())
        m_window->resize(windowSize);
    // One axis title per tab, looked up by the tab's index, so a new tab needs its title added
    // here.
    const QStringList titles{QStringLiteral("帧/秒"), QStringLiteral("帧/秒"), QStringLiteral("帧/10秒")};
    for (int tab = 0; tab < m_charts->count(); ++tab) {
        m_charts->setCurrentIndex(tab);
        PlotView* view = Plot(tab);
        const QStringList names = NamesOf(view) << titles[tab];
        // The list holds the visible series and the title, so four entries mean at least three
        // named lines. Without this check a plot with no lines would pass on its title alone.
        QVERIFY(names.size() >= 4);
        const QSet<QString> expected(names.begin(), names.end());
        const auto readable = [&] {
            // Setting PLOTS_DEBUG prints the value axis on each attempt, which helps when a label
            // or title does not fit.
            if (qEnvironmentVariableIsSet("PLOTS_DEBUG")) {
                auto* y = qobject_cast<QValueAxis*>(view->chart()->axes(Qt::Vertical).first());
                qDebug() << "AXIS" << tab << y->min() << y->max() << y->tickCount() << y->tickType()
                         << y->tickInterval() << y->labelFormat() << y->titleText();
            }
            view->grab(); // lays the chart out at its present size
            return ReadableTexts(view).contains(expected);
        };
        // The layout may need several passes through the event loop after a resize or tab change,
        // so the check is repeated for up to five seconds. The message lists the texts that were
        // readable, so a failure shows what was cut.
        QTRY_VERIFY2_WITH_TIMEOUT(readable(),
                                  qPrintable(QStringLiteral("tab %1 at %2×%3 shows %4")
                                                 .arg(tab)
                                                 .arg(view->width())
                                                 .arg(view->height())
                                                 .arg(QStringList(ReadableTexts(view).values()).join(u'|'))),
                                  5000);
        // Clock times on the time axis.
        const QRegularExpression clock(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
        int clockLabels = 0;
        for (const QString& text : ReadableTexts(view))
            clockLabels += clock.match(text).hasMatch() ? 1 : 0;
        // Three full hh:mm:ss labels are required, so an axis whose labels are mostly elided
        // fails.
        QVERIFY2(clockLabels >= 3, qPrintable(QStringList(ReadableTexts(view).values()).join(u'|')));
    }
}

void PlotsTest::coincidingLinesAreToldApart() {
    for (int tab = 0; tab < m_charts->count(); ++tab) {
        QSet<QString> looks;
        // The list is a copy, so removing the hidden series from it leaves the chart as it is.
        QList<QAbstractSeries*> series = Plot(tab)->chart()->series();
        series.removeIf([](const QAbstractSeries* each) { return !each->isVisible(); });
        for (QAbstractSeries* each : series) {
            auto* line = qobject_cast<QLineSeries*>(each);
            // Colour, pen style, marker visibility and marker size together make one look. Equal
            // looks collapse in the set, so the sizes compared below differ as soon as two lines
            // share all four.
            looks.insert(QStringLiteral("%1 %2 %3 %4")
                             .arg(line->pen().color().name())
                             .arg(int(line->pen().style()))
                             .arg(line->pointsVisible())
                             .arg(line->markerSize()));
        }
        QCOMPARE(looks.size(), series.size());
    }
    // Terminals 3, 4 and 5 at one rate: their lines lie on one another, their markers do not hide.
    QSet<qreal> markers;
    // The third plot draws one line per selected terminal: 3, 4, 5 and 7, hence four.
    QList<QAbstractSeries*> selected = Plot(2)->chart()->series();
    selected.removeIf([](const QAbstractSeries* each) { return !each->isVisible(); });
    QCOMPARE(selected.size(), 4);
    for (QAbstractSeries* each : selected) {
        auto* line = qobject_cast<QLineSeries*>(each);
        QVERIFY(line->pointsVisible());
        markers.insert(line->markerSize());
    }
    // Four different sizes are needed because markers at the same point would cover each other
    // exactly if two were equal; a larger one still shows around a smaller one.
    QCOMPARE(markers.size(), 4);
}

void PlotsTest::wheelZoomsTheTimeAxisUntilReset() {
    PlotView* view = Plot(0);
    auto* time = qobject_cast<QDateTimeAxis*>(view->chart()->axes(Qt::Horizontal).first());
    // Reads the axis anew on each call, so it gives the range after whatever was done last.
    const auto span = [time] { return time->min().msecsTo(time->max()); };
    // Ten minutes at one point per second are 600 points, and from the first to the last there are
    // 599 steps of 1000 ms.
    QCOMPARE(span(), 599000);
    const QPointF middle = view->chart()->plotArea().center();
    // An angle delta of 240 is two notches of a usual wheel, at 120 each. The event goes to the
    // viewport, where a scroll area receives its mouse and wheel input.
    QWheelEvent wheel(middle, view->mapToGlobal(middle), {}, QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    // Two notches must cut the range to below about 419 seconds. The exact factor is left open, so
    // the zoom step can be tuned without changing the test.
    QVERIFY(span() < 599000 * 0.7);
    const qint64 zoomed = span();
    m_overview->Refresh(); // the operator's window stays
    QCOMPARE(span(), zoomed);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, middle.toPoint());
    QCOMPARE(span(), 599000);
}

void PlotsTest::plottedDataGoesOutAsCsv() {
    m_charts->setCurrentIndex(0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("traffic.csv"));
    QVERIFY(m_overview->ExportPlotData(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList rows =
        QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(rows.first(), QStringLiteral("时间,U包,P包,M包,报告,心跳,申请,其他"));
    QCOMPARE(rows.size(), 1 + 600);
    // A date and time to the second, then exactly seven counts, one for each heading after the
    // first.
    const QRegularExpression row(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d(,\\d+){7}$"));
    int heartbeats = 0;
    int reports = 0;
    for (const QString& line : rows.mid(1)) {
        QVERIFY2(row.match(line).hasMatch(), qPrintable(line));
        // Fields count from 0 with the time first, so 5 is 心跳 and 4 is 报告. Summing over all rows
        // keeps the test independent of the second in which the frames arrived.
        heartbeats += line.section(u',', 5, 5).toInt();
        reports += line.section(u',', 4, 4).toInt();
    }
    QCOMPARE(heartbeats, 12);
    QCOMPARE(reports, 2);
    // The folder does not exist, so the export has to report failure.
    QVERIFY(!m_overview->ExportPlotData(dir.filePath(QStringLiteral("missing/folder/x.csv"))));
}

void PlotsTest::pictureHasTheSizeAskedFor() {
    QTemporaryDir dir;
    const QSize onScreen = Plot(0)->size();
    // Both sizes go to the same path, so the second export must also replace an existing picture.
    for (const QSize size : {TrafficCharts::kDefaultPictureSize, QSize(800, 450)}) {
        const QString path = dir.filePath(QStringLiteral("plot.png"));
        QVERIFY(m_overview->ExportPlot(path, size));
        const QImage picture(path);
        // An unreadable or absent file loads as a null image of size 0 × 0 and fails here.
        QCOMPARE(picture.size(), size);
        // Counts dark pixels on a grid of every fourth row and column, 200 × 113 samples at 800 ×
        // 450, so a blank picture of the right size does not pass.
        int inked = 0;
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4)
                inked += picture.pixelColor(x, y).lightness() < 128 ? 1 : 0;
        QVERIFY2(inked > 100, qPrintable(QString::number(inked))); // title, labels, legend, lines
    }
    // Drawing at another size must not leave the plot on screen resized.
    QCOMPARE(Plot(0)->size(), onScreen);
}

void PlotsTest::exportsLeaveDevicesAndLinksAsTheyAre_data() {
    QTest::addColumn<QString>("exported");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("written");
    // Three exports by four targets give twelve cases. The full device opens normally but refuses
    // every write for lack of space, so it alone expects the export to report failure.
    for (const char* exported : {"terminals", "plot data", "picture"}) {
        QTest::addRow("%s into a null device", exported) << exported << "null" << true;
        QTest::addRow("%s into a full device", exported) << exported << "full" << false;
        QTest::addRow("%s through a link to a file", exported) << exported << "link to file" << true;
        QTest::addRow("%s through a link to a null device", exported) << exported << "link to null" << true;
    }
}

// Devices are written into and stay devices; links stay links and their file gets the export.
void PlotsTest::exportsLeaveDevicesAndLinksAsTheyAre() {
    QFETCH(QString, exported);
    QFETCH(QString, target);
    QFETCH(bool, written);
    QTemporaryDir dir;
    // Uses lstat, not stat, so a link is reported as a link and not as what it points to. A path
    // that is not there gives 0, which matches none of the types compared below.
    const auto type = [](const QString& path) {
        struct stat info {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
    };
    // As root the nodes are made here, so a fault never touches /dev.
    const auto device = [&dir](const char* name, unsigned minor) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        if (::geteuid() == 0 &&
            ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, minor)) == 0)
            return path;
        return QStringLiteral("/dev/") + QString::fromLatin1(name);
    };
    QString path = dir.filePath(QStringLiteral("export"));
    QString real = path;
    if (target == QLatin1String("null") || target == QLatin1String("full")) {
        path = real = device(target == QLatin1String("null") ? "null" : "full",
                             target == QLatin1String("null") ? 3 : 7);
    } else if (target == QLatin1String("link to file")) {
        // The target file does not exist yet, so the link dangles until the export creates the
        // file through it.
        real = dir.filePath(QStringLiteral("real"));
        QVERIFY(QFile::link(real, path));
    } else {
        real = device("null", 3);
        QVERIFY(QFile::link(real, path));
    }
    bool ok = false;
    if (exported == QLatin1String("terminals"))
        ok = m_overview->ExportCsv(path);
    else if (exported == QLatin1String("plot data"))
        ok = m_overview->ExportPlotData(path);
    else
        ok = m_overview->ExportPlot(path, QSize(400, 300));
    QCOMPARE(ok, written);
    // An export that renamed a finished temporary file over the path would leave a regular file
    // here in place of the link.
    if (path != real)
        QCOMPARE(type(path), mode_t(S_IFLNK));
    // Checked after a failed export too: the full device must still be a character device.
    QCOMPARE(type(real), target == QLatin1String("link to file") ? mode_t(S_IFREG) : mode_t(S_IFCHR));
    if (target == QLatin1String("link to file"))
        QVERIFY(QFileInfo(real).size() > 0);
}

void PlotsTest::spanChoiceSetsHowFarThePlotsGoBack_data() {
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("seconds");
    QTest::newRow("1 minute") << QStringLiteral("1 分钟") << 60;
    QTest::newRow("10 minutes") << QStringLiteral("10 分钟") << 600;
    QTest::newRow("60 minutes") << QStringLiteral("60 分钟") << 3600;
}

void PlotsTest::spanChoiceSetsHowFarThePlotsGoBack() {
    QFETCH(QString, choice);
    QFETCH(int, seconds);
    auto* span = m_overview->findChild<QComboBox*>(QStringLiteral("plotSpan"));
    QVERIFY(span);
    QCOMPARE(span->currentText(), QStringLiteral("10 分钟")); // as before the choice existed
    // For the 10-minute row this picks the entry that is already current, so the combo box signals
    // no change and the plots keep their initial span.
    span->setCurrentIndex(span->findText(choice));
    m_charts->setCurrentIndex(0);
    const QStringList rows = ExportedRows();
    // The heading plus one row per second, for example 61 rows for one minute.
    QCOMPARE(rows.size(), 1 + seconds);
    int heartbeats = 0;
    for (const QString& line : rows.mid(1))
        heartbeats += line.section(u',', 5, 5).toInt();
    QCOMPARE(heartbeats, 12); // every span holds the frames of just now
}

void PlotsTest::clearingTheOverviewStartsAfresh() {
    auto* table = m_overview->findChild<QTableView*>(QStringLiteral("terminalTable"));
    QCOMPARE(table->model()->rowCount(), 4);
    auto* clear = m_overview->findChild<QPushButton*>(QStringLiteral("clearOverview"));
    // The answer is set before the click because the question is asked and answered while click()
    // runs.
    m_fixture->boxes().SetAnswer(QMessageBox::Cancel);
    clear->click();
    QCOMPARE(m_fixture->boxes().texts(), QStringList{QStringLiteral("清空终端总览的所有行和图表数据？")});
    // A refresh after Cancel shows that the rows are still there to be listed, not just left
    // standing in the table.
    m_overview->Refresh();
    QCOMPARE(table->model()->rowCount(), 4);
    m_fixture->boxes().SetAnswer(QMessageBox::Ok);
    clear->click();
    // No refresh comes before this check: the click itself has to empty the table.
    QCOMPARE(table->model()->rowCount(), 0);
    // The roster must be empty as well, or the next refresh would bring the old rows back.
    QVERIFY(SessionOf(*m_window).terminalRoster().Copy().rows().empty());
    m_charts->setCurrentIndex(0);
    for (const QString& line : ExportedRows().mid(1))
        QVERIFY2(line.endsWith(QStringLiteral(",0,0,0,0,0,0,0")), qPrintable(line));
    // A terminal not seen before: a single row afterwards means that none of the four old ones
    // returned.
    Feed(9, 0x06, 1);
    m_overview->Refresh();
    QCOMPARE(table->model()->rowCount(), 1);
}

QTEST_MAIN(PlotsTest)
#include "tst_plots.moc"
