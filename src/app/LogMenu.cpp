#include "app/LogMenu.h"

#include "app/AboutDialog.h"
#include "app/ApiSwitch.h"
#include "app/CaptureSwitch.h"
#include "app/RecordingMenu.h"
#include "widgets/ConsoleStatusBar.h"
#include "widgets/LogView.h"

#include <QAction>

LogMenu::LogMenu(varno::client::ConsoleClient& client, LogView& logView, ConsoleStatusBar& statusBar,
                 QWidget* window)
    : QObject(window), m_window(window) {
    auto* about = new QAction(window);
    about->setShortcut(QKeySequence::HelpContents);
    connect(about, &QAction::triggered, this, &LogMenu::ShowAbout);
    window->addAction(about);
    m_capture = new CaptureSwitch(client, window);
    connect(m_capture, &CaptureSwitch::statusMessage, &statusBar, &ConsoleStatusBar::ShowMessage);
    logView.AddMenuAction(m_capture->action());
    m_api = new ApiSwitch(client, statusBar, window);
    logView.AddMenuAction(m_api->action());
    auto* recording = new RecordingMenu(client, logView, window);
    connect(recording, &RecordingMenu::statusMessage, &statusBar, &ConsoleStatusBar::ShowMessage);
    auto* aboutEntry = new QAction(QStringLiteral("关于 Varno_网关模块测试工具(&A)..."), window);
    connect(aboutEntry, &QAction::triggered, this, &LogMenu::ShowAbout);
    logView.AddMenuAction(aboutEntry);
}

void LogMenu::ShowAbout() {
    AboutDialog about(m_window);
    about.exec();
}
