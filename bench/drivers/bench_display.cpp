// Cost of one display append with 10 and with 990 lines in the log, for the console's
// display log and for the rewrite-the-whole-text design it replaces.
#include "widgets/DisplayLog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <cstdio>

namespace {

const QString kLine = QStringLiteral(
    "\r\nT=12345678.05  数据应答--OW-- 无线参数-下行频点:470.000MHz 上行频点:471.000MHz\r\n"
    "ED 05 78 56 34 12 60 4F 57 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ");

// Microseconds per append once the log holds `lines` lines.
double ConsoleAppend(int lines, int appends) {
    QPlainTextEdit view;
    view.resize(600, 400);
    view.show();
    DisplayLog log(&view);
    for (int i = 0; i < lines / 3; ++i)
        log.Append(kLine);
    log.Flush();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < appends; ++i) {
        log.Append(kLine);
        log.Flush(); // worst case: one widget update per append
        QCoreApplication::processEvents();
    }
    return clock.nsecsElapsed() / 1000.0 / appends;
}

double RewriteAppend(int lines, int appends) {
    QPlainTextEdit view;
    view.resize(600, 400);
    view.show();
    QString seed;
    for (int i = 0; i < lines / 3; ++i)
        seed += kLine;
    view.setPlainText(seed);
    QString shadow;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < appends; ++i) {
        QString text = view.toPlainText();
        text += kLine;
        view.setPlainText(text);
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        shadow = view.toPlainText();
        QCoreApplication::processEvents();
    }
    return clock.nsecsElapsed() / 1000.0 / appends;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int appends = 200;
    const double console10 = ConsoleAppend(10, appends);
    const double console990 = ConsoleAppend(990, appends);
    const double rewrite10 = RewriteAppend(10, appends);
    const double rewrite990 = RewriteAppend(990, appends);
    std::printf("display append, us per append (%d appends, one widget update each)\n", appends);
    std::printf("  console  : %8.1f with 10 lines, %8.1f with 990 lines, ratio %.2f (target <= 1.5)\n",
                console10, console990, console990 / console10);
    std::printf("  rewrite  : %8.1f with 10 lines, %8.1f with 990 lines, ratio %.2f\n", rewrite10, rewrite990,
                rewrite990 / rewrite10);
    std::printf("  at 990 lines the console appends %.1fx faster than the rewrite design\n",
                rewrite990 / console990);
    return 0;
}
