// Takes the README's picture of the terminal overview: the console connected to the
// simulator with 2 000 terminals at 500 frames/s, after half a minute of traffic, with a
// few terminals selected. Run it on a display with Chinese fonts (scripts/take-screenshot).
#include "app/MainWindow.h"
#include "support/ConsoleWithSimulator.h"
#include "widgets/overview/TerminalOverview.h"

#include <QApplication>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPixmap>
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
    bench.UseFixedPorts(3100, 3101);
    if (!bench.Connect(ConsoleWithSimulator::Link::Udp,
                       {"--rate", "500", "--terminals", "2000", "--probe", "2"})) {
        std::fprintf(stderr, "%s\n", qPrintable(bench.failure()));
        return 1;
    }
    MainWindow& window = bench.window();
    window.resize(1400, 860);
    window.show();
    bench.Click(1031, "CDialog1"); // the simulator learns where the console is
    TerminalOverview& overview = window.terminalOverview();
    qobject_cast<QTabWidget*>(overview.parentWidget()->parentWidget())->setCurrentWidget(&overview);
    QTest::qWait(30000);

    // Terminals 1 to 200 by ID; the first three selected for the activity plot.
    auto* table = overview.findChild<QTableView*>(QStringLiteral("terminalTable"));
    overview.findChild<QLineEdit*>(QStringLiteral("terminalFilter"))->setText(QStringLiteral("1-200"));
    table->sortByColumn(0, Qt::AscendingOrder);
    for (int row = 0; row < 3; ++row)
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::qWait(1500);
    if (!window.grab().save(output)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
