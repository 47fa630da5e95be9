// Takes the README's picture of link health and alarms: the console against a simulator that
// drops 40 % of what it sends, four terminals at eight frames a second, after forty seconds.
// The table shows the ID and the health columns. Run it on a display with Chinese fonts
// (scripts/take-screenshot).
#include "app/MainWindow.h"
#include "support/ConsoleWithSimulator.h"
#include "widgets/overview/TerminalOverview.h"

#include "protocol/overview/RosterColumns.h"

#include <QApplication>
#include <QFileInfo>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    const QString output = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    if (!bench.Connect(ConsoleWithSimulator::Link::Udp, {"--rate", "8", "--terminals", "4", "--no-heartbeat",
                                                         "--probe", "0", "--drop", "0.4", "--seed", "39"})) {
        std::fprintf(stderr, "%s\n", qPrintable(bench.failure()));
        return 1;
    }
    MainWindow& window = bench.window();
    window.resize(1400, 860);
    window.show();
    bench.Click(1005, "CDialog1"); // 终端更新报告 开启: the simulator learns where the console is
    TerminalOverview& overview = window.terminalOverview();
    qobject_cast<QTabWidget*>(overview.parentWidget()->parentWidget())->setCurrentWidget(&overview);
    QTest::qWait(40000);
    overview.Refresh();
    // The health columns in view, beside the ID.
    auto* table = overview.findChild<QTableView*>(QStringLiteral("terminalTable"));
    for (int column = 1; column < static_cast<int>(varno::overview::Column::MissingShare); ++column)
        table->setColumnHidden(column, true);
    QTest::qWait(500);
    if (!window.grab().save(output)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
