// Takes the README's picture: the console connected to the simulator over UDP, after the
// gateway page's queries and a few seconds of terminal reports. Run it on a display with
// Chinese fonts (scripts/take-screenshot); the PNG goes to the path given. With --log-view
// the picture shows the log view at work: time on lines, a note, the find bar, and the view
// held above new lines.
#include "app/MainWindow.h"
#include "support/ConsoleWithSimulator.h"
#include "widgets/DisplayLog.h"
#include "widgets/LogFindBar.h"
#include "widgets/LogView.h"

#include <QApplication>
#include <QFileInfo>
#include <QPixmap>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true); // the time setting stays out of the user's own
    const bool logView = argc == 3 && QByteArray(argv[2]) == "--log-view";
    if (argc != 2 && !logView) {
        std::fprintf(stderr, "usage: %s OUTPUT.png [--log-view]\n", argv[0]);
        return 2;
    }
    // The session works in a folder of its own.
    const QString output = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    ConsoleWithSimulator bench(QStringLiteral(VARNO_GATEWAY_SIM));
    bench.UseFixedPorts(3100, 3101); // as the README tells an operator
    if (!bench.Connect(ConsoleWithSimulator::Link::Udp,
                       {"--rate", "1", "--terminals", "4", "--probe", "4"})) {
        std::fprintf(stderr, "%s\n", qPrintable(bench.failure()));
        return 1;
    }
    const char* decodedAfter[][2] = {{"1031", "数据应答--OW--"}, {"1006", "无线参数-"},
                                     {"1033", "运行信息"},       {"1035", "版本号:"},
                                     {"1034", "产品序列号:"},    {"1011", "展示编号:"}};
    for (const auto& [button, decoded] : decodedAfter) {
        const qsizetype before = bench.Log().size();
        if (!bench.WaitUntilSendable())
            return 1;
        bench.Click(QByteArray(button).toInt(), "CDialog1");
        if (!bench.WaitForLog(QString::fromUtf8(decoded), 5000, before)) {
            std::fprintf(stderr, "no answer to %s\n", button);
            return 1;
        }
    }
    LogView* view = bench.window().displayLog().view();
    if (logView) {
        emit view->showTimeToggled(true);
        bench.window().AppendToDisplayLog(QStringLiteral("\r\n备注：天线换到 2 号口后重测"),
                                          varno::LineKind::Note);
    }
    QTest::qWait(4500); // terminal reports, a heartbeat and a probe
    if (logView) {
        view->OpenFind();
        view->findBar()->SetText(QStringLiteral("无线参数"));
        view->SetFollowing(false); // as if scrolled up: new lines wait below
        QTest::qWait(3000);        // the view holds the match while reports arrive below
        bench.window().displayLog().Flush();
    }
    if (!bench.window().grab().save(output)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
