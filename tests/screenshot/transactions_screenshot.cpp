// Takes the README's pictures of commands and their answers: the console against a simulator
// that drops a fifth of what it sends and delays the rest by up to 3 s, after a round of the
// gateway page's queries; first the display log with its 无应答 lines and late marks, then the
// 交互 tab. Run it on a display with Chinese fonts (scripts/take-screenshot).
#include "app/MainWindow.h"
#include "support/ConsoleWithSimulator.h"
#include "widgets/transactions/TransactionView.h"

#include <QApplication>
#include <QFileInfo>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

namespace {

// 查询版本号, 获取序列号, 获取运行信息, 获取无线属性, 查询展示编号, 获取当前时间.
constexpr int kQueries[] = {1035, 1034, 1033, 1006, 1011, 1031};
constexpr int kRounds = 3;

bool Save(QWidget& window, const QString& path) {
    if (window.grab().save(path))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LOG.png TRANSACTIONS.png\n", argv[0]);
        return 2;
    }
    // Before the bench moves into its scratch folder.
    const QString logShot = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString tableShot = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    if (!bench.Connect(ConsoleWithSimulator::Link::Udp,
                       {"--quiet", "--drop", "0.2", "--delay", "0-3000", "--seed", "39"})) {
        std::fprintf(stderr, "%s\n", qPrintable(bench.failure()));
        return 1;
    }
    MainWindow& window = bench.window();
    window.resize(1400, 860);
    window.show();
    for (int round = 0; round < kRounds; ++round) {
        for (const int button : kQueries) {
            bench.WaitUntilSendable();
            bench.Click(button, "CDialog1");
            QTest::qWait(400);
        }
    }
    QTest::qWait(6000); // every limit passed and every late answer in
    if (!Save(window, logShot))
        return 1;
    TransactionView& view = window.transactionView();
    qobject_cast<QTabWidget*>(view.parentWidget()->parentWidget())->setCurrentWidget(&view);
    view.RefreshStats();
    QTest::qWait(500);
    return Save(window, tableShot) ? 0 : 1;
}
