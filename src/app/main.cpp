#include "app/CVarnoDlg.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// Qt aborts without a display; say plainly what is missing instead.
bool DisplayAvailable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return true;
    return (std::getenv("DISPLAY") && *std::getenv("DISPLAY")) ||
           (std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY"));
}

} // namespace

int main(int argc, char* argv[]) {
    if (!DisplayAvailable()) {
        std::fputs("varno: no display found (DISPLAY is not set).\n"
                   "Start it on a desktop session, or under a virtual display:\n"
                   "  Xvfb :99 -screen 0 1400x860x24 -nolisten tcp & DISPLAY=:99 ./varno\n",
                   stderr);
        return 2;
    }
    QApplication app(argc, argv);
    // Settings such as the time on display lines: ~/.config/varno/varno.conf.
    QApplication::setOrganizationName(QStringLiteral("varno"));
    QApplication::setApplicationName(QStringLiteral("varno"));
    CVarnoDlg window;
    window.show();
    return app.exec();
}
