// Takes the README's pictures of the command bar's automation against the simulator: a
// sequence of five rows with their delays, and an auto-reply answering the terminals' 申请
// reports. The simulator's log of each goes beside its picture as text. Run it on a display
// with Chinese fonts; the files go to the folder given.
#include "app/MainWindow.h"
#include "support/ConsoleWithSimulator.h"
#include "widgets/ControlById.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <cstdio>

namespace {

struct SequenceRow {
    const char* command;
    const char* delay;
    const char* description;
};

constexpr SequenceRow kSequence[] = {{"59 02 00 04 09 10 47", "500", "查询版本"},
                                     {"59 02 00 04 03 06 47", "300", "获取无线属性"},
                                     {"59 02 00 04 01 08 47", "1000", "获取当前时间"},
                                     {"59 {len} 04 09 {cs} 47", "200", "查询版本（占位符）"},
                                     {"59 {len} 04 03 {cs} 47", "0", "获取无线属性（占位符）"}};

bool Save(QWidget& widget, const QString& path) {
    if (widget.grab().save(path))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// The simulator's lines about what it received.
bool SaveSimulatorLog(SimulatorProcess& simulator, const QString& path) {
    QStringList lines;
    for (const QString& line : simulator.output().split(u'\n'))
        if (line.contains(QStringLiteral(" <- ")) || line.contains(QStringLiteral("request")))
            lines << line;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write((lines.join(u'\n') + u'\n').toUtf8()) > 0;
}

QWidget& CommandBar(MainWindow& window) {
    qobject_cast<QTabWidget*>(window.control(window_ids::kPageTabs))->setCurrentIndex(4);
    return *window.findChild<QWidget*>(QStringLiteral("CDialog5"));
}

bool TakeSequence(const QDir& output) {
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    if (!bench.Connect(ConsoleWithSimulator::Link::Udp, {"--quiet"}) || !bench.WaitUntilSendable()) {
        std::fprintf(stderr, "%s\n", qPrintable(bench.failure()));
        return false;
    }
    MainWindow& window = bench.window();
    window.resize(1400, 860);
    QWidget& page = CommandBar(window);
    for (std::size_t k = 0; k < std::size(kSequence); ++k) {
        const int row = static_cast<int>(k);
        varno::Control<QPushButton>(page, 1129)->click();
        varno::Control<QCheckBox>(page, 11400 + row)->setChecked(true);
        varno::Control<QLineEdit>(page, 11600 + 3 * row)->setText(QString::fromUtf8(kSequence[k].command));
        varno::Control<QLineEdit>(page, 11602 + 3 * row)
            ->setText(QString::fromUtf8(kSequence[k].description));
        page.findChild<QCheckBox*>(QStringLiteral("sequence%1").arg(row + 1))->setChecked(true);
        page.findChild<QLineEdit*>(QStringLiteral("delay%1").arg(row + 1))
            ->setText(QString::fromUtf8(kSequence[k].delay));
    }
    page.findChild<QSpinBox*>(QStringLiteral("sequenceRounds"))->setValue(1);
    auto* run = page.findChild<QPushButton*>(QStringLiteral("runSequence"));
    run->click();
    if (!QTest::qWaitFor([&] { return run->isEnabled(); }, 20000))
        return false;
    QTest::qWait(500);
    return Save(window, output.filePath(QStringLiteral("command-bar-sequence.png"))) &&
           SaveSimulatorLog(bench.simulator(),
                            output.filePath(QStringLiteral("command-bar-sequence-sim.txt")));
}

bool TakeAutoReply(const QDir& output) {
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    if (!bench.Connect(ConsoleWithSimulator::Link::Udp,
                       {"--rate", "4", "--terminals", "4", "--probe", "0", "--no-heartbeat"})) {
        std::fprintf(stderr, "%s\n", qPrintable(bench.failure()));
        return false;
    }
    MainWindow& window = bench.window();
    window.resize(1400, 860);
    bench.Click(1031, "CDialog1"); // the simulator learns where the console is
    QWidget& page = CommandBar(window);
    page.findChild<QPushButton*>(QStringLiteral("showAutoReplies"))->setChecked(true);
    page.findChild<QPushButton*>(QStringLiteral("addAutoReply"))->click();
    auto* table = page.findChild<QTableWidget*>(QStringLiteral("autoReplyTable"));
    auto* match = qobject_cast<QComboBox*>(table->cellWidget(0, 1));
    match->setCurrentIndex(match->findText(QStringLiteral("十六进制")));
    // An open-uplink-U request (type 0A, kind 1 in byte 14): the terminal's number is byte 10,
    // the second capture; the reply is a downlink U packet of 20 bytes to that terminal with a
    // counter, its length and checksum filled in.
    table->item(0, 2)->setText(QStringLiteral("ED ?? ?? ?? ?? ?? 0A 00 00 00 ?? 00 00 ?? 10"));
    table->item(0, 4)->setText(QStringLiteral("59 {len} 06 0E {2} 00 {n}") +
                               QStringLiteral(" 00").repeated(17) + QStringLiteral(" {cs} 47"));
    table->item(0, 5)->setText(QStringLiteral("100"));
    table->item(0, 0)->setCheckState(Qt::Checked);
    const QString mark = QStringLiteral("（自动应答：规则 1）");
    if (!bench.WaitForLog(mark, 60000) || !bench.WaitForLog(mark, 60000, bench.Log().lastIndexOf(mark) + 1))
        return false;
    QTest::qWait(400); // the simulator's answer to the reply
    return Save(window, output.filePath(QStringLiteral("auto-reply.png"))) &&
           SaveSimulatorLog(bench.simulator(), output.filePath(QStringLiteral("auto-reply-sim.txt")));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir output(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    return TakeSequence(output) && TakeAutoReply(output) ? 0 : 1;
}
