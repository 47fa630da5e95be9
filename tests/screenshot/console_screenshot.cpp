// Takes the README's picture: the console connected to the simulator over UDP, after the
// gateway page's queries and a few seconds of terminal reports. Run it on a display with
// Chinese fonts (scripts/take-screenshot); the PNG goes to the path given.
#include "app/CVarnoDlg.h"
#include "support/ConsoleWithSimulator.h"

#include <QApplication>
#include <QFileInfo>
#include <QPixmap>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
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
    QTest::qWait(4500); // terminal reports, a heartbeat and a probe
    if (!bench.window().grab().save(output)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
