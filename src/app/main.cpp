#include "Version.h"
#include "api/MethodTable.h"
#include "app/ApiSwitch.h"
#include "app/CloseOnSignal.h"
#include "app/MainWindow.h"
#include "app/QtTranslations.h"
#include "app/ReplayControls.h"
#include "app/SettingsFile.h"
#include "platform/Desktop.h"
#include "app/StoredSettings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QEvent>
#include <QJsonDocument>
#include <QSettings>
#include <QStringList>

#include <cstdio>

namespace {

QStringList Arguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// A signal may come while a box of the start-up is open (a param.txt over 1 MB is one), before
// there is a window to close. That box and every later one of the start-up are answered as
// Escape answers them, and the window closes as soon as it is built.
class CloseDuringStartUp : public QObject {
public:
    void Request() {
        m_requested = true;
        qApp->installEventFilter(this);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QDialog*>(widget); box && box->isVisible())
                box->reject();
        }
    }
    bool requested() const { return m_requested; }
    void StartUpDone() { qApp->removeEventFilter(this); }

protected:
    // Answered once its own event loop runs: rejected while it is being shown, a box would
    // wait for an answer that has already come.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (auto* box = qobject_cast<QDialog*>(watched); box && event->type() == QEvent::Show)
            QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_requested = false;
};

void DescribeOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QStringLiteral("Varno 网关模块测试工具: a test console for a wireless gateway module, over UDP or a\n"
                       "921600-baud serial line. Files go to the folder log below the working folder.\n"
                       "Qt's own options (-platform, -style, ...) are accepted as well."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(
        QStringLiteral("open"), QStringLiteral("Replay FILE (a capture or a day's file) in the window."),
        QStringLiteral("FILE")));
    parser.addOption({QStringLiteral("api"),
                      QStringLiteral("Starts with the control API (控制接口) listening on its local socket.")});
    parser.addOption({QStringLiteral("api-socket"),
                      QStringLiteral("The control API's socket (implies --api)."), QStringLiteral("PATH")});
    parser.addOption({QStringLiteral("api-schema"),
                      QStringLiteral("Prints the control API's methods as JSON (describe) and exits.")});
}

// --api or --api-socket, else the kept 控制接口 tick. A socket that cannot be made is said on
// standard error, so a headless run started for a test fails plainly.
void StartApi(const QCommandLineParser& parser, ApiSwitch& api) {
    const QString path = parser.value(QStringLiteral("api-socket"));
    if (!path.isEmpty())
        api.SetPath(path);
    const bool asked = parser.isSet(QStringLiteral("api")) || !path.isEmpty();
    if (!asked && !varno::ReadFlagSetting(QSettings(), varno::settings::kControlApi))
        return;
    QString error;
    if (!api.Start(&error))
        std::fprintf(stderr, "varno: the control API cannot listen at %s: %s\n",
                     api.path().toLocal8Bit().constData(), error.toLocal8Bit().constData());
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
    if (early.isSet(QStringLiteral("api-schema"))) {
        std::fputs(QJsonDocument(varno::api::Describe()).toJson().constData(), stdout);
        return 0;
    }

    // Qt aborts without a display; say plainly what is missing instead.
    if (!varno::platform::DesktopAvailable()) {
        std::fputs("varno: no display found (DISPLAY is not set).\n"
                   "Start it on a desktop session, or under a virtual display:\n"
                   "  Xvfb :99 -screen 0 1400x860x24 -nolisten tcp & DISPLAY=:99 ./varno\n",
                   stderr);
        return 2;
    }
    QApplication app(argc, argv);
    const SettingsFile settingsFile;
    QGuiApplication::setDesktopFileName(QStringLiteral("varno"));
    // Qt has taken its own options by now; anything left that is unknown is an error.
    QCommandLineParser parser;
    DescribeOptions(parser);
    parser.process(app);

    // In place before the first box the start-up may raise.
    MainWindow* built = nullptr;
    CloseDuringStartUp startUp;
    const CloseOnSignal closeOnSignal([&built, &startUp] {
        if (built)
            built->close();
        else
            startUp.Request();
    });
    InstallQtChineseTranslations(app);
    MainWindow window(Engine::Threading::Own);
    built = &window;
    startUp.StartUpDone();
    if (startUp.requested()) {
        window.close();
        return 0;
    }
    StartApi(parser, window.api());
    window.show();
    if (parser.isSet(QStringLiteral("open")))
        window.replay().Open(parser.value(QStringLiteral("open")));
    return app.exec();
}
