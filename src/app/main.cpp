#include "Version.h"
#include "app/CloseOnSignal.h"
#include "app/MainWindow.h"
#include "app/QtTranslations.h"
#include "platform/Desktop.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>

namespace {

QStringList Arguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void DescribeOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QStringLiteral("Varno 网关模块测试工具: a test console for a wireless gateway module, over UDP or a\n"
                       "921600-baud serial line. Files go to the folder log below the working folder.\n"
                       "Qt's own options (-platform, -style, ...) are accepted as well."));
    parser.addHelpOption();
    parser.addVersionOption();
}

} // namespace

int main(int argc, char* argv[]) {
    // Other parts of the console keep their settings under these names.
    QCoreApplication::setOrganizationName(QStringLiteral("varno"));
    QCoreApplication::setApplicationName(QStringLiteral("varno"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(varno::kVersion));

    // --help and --version answer without a window, so they work with no display at all.
    QCommandLineParser early;
    DescribeOptions(early);
    early.parse(Arguments(argc, argv));
    if (early.isSet(QStringLiteral("help")) || early.isSet(QStringLiteral("help-all"))) {
        // Without an application object Qt cannot name the program in the usage line.
        const QString help =
            early.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("varno"));
        std::fputs(help.toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (early.isSet(QStringLiteral("version")))
        early.showVersion();

    // Qt aborts without a display; say plainly what is missing instead.
    if (!varno::platform::DesktopAvailable()) {
        std::fputs("varno: no display found (DISPLAY is not set).\n"
                   "Start it on a desktop session, or under a virtual display:\n"
                   "  Xvfb :99 -screen 0 1400x860x24 -nolisten tcp & DISPLAY=:99 ./varno\n",
                   stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("varno"));
    // Qt has taken its own options by now; anything left that is unknown is an error.
    QCommandLineParser parser;
    DescribeOptions(parser);
    parser.process(app);

    InstallQtChineseTranslations(app);
    MainWindow window(Engine::Threading::Own);
    window.show();
    const CloseOnSignal closeOnSignal([&window] { window.close(); });
    return app.exec();
}
