#pragma once

#include "app/WindowControls.h"
#include "client/ConsoleClient.h"
#include "protocol/LinkInterlock.h"
#include "protocol/LinkMode.h"
#include "protocol/OutgoingCommand.h"
#include "session/transcript/LineKind.h"
#include "widgets/FolderMemory.h"

#include <QWidget>

#include <memory>

class QSplitter;
class QTabWidget;

class ReplayBar;
class ReplayControls;

class CommandBarPage;
class ApiSwitch;
class ConsoleStatusBar;
class DataViewBar;
class DisplayLog;
class GatewayPage;
class HiddenControls;
class Housekeeping;
class LogMenu;
class LogFilterBox;
class LogView;
class RouterPage;
class SerialPanel;
class Terminal1Page;
class Terminal2Page;
class TerminalOverview;
class TransactionView;
class TranscriptBinder;
class UdpPanel;
class WindowSettings;

namespace varno {
class Transcript;
}

// The console's main window: the five pages on the left, the display log on the
// right, and the bindings of both to the engine underneath, which runs on a thread of its
// own unless told to run on the caller's.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(Engine::Threading threading = Engine::Threading::Own, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The one way the window's parts reach the engine.
    varno::client::ConsoleClient& client() { return *m_client; }

    void AppendToDisplayLog(const QString& text, varno::LineKind kind = varno::LineKind::Info);
    DisplayLog& displayLog() { return *m_log; }
    // 控制接口: the control API of this window.
    ApiSwitch& api();
    void SaveDisplayLog();
    // The total of datagrams dropped so far, in the status bar.
    void ShowDrops(const QString& totals);
    TerminalOverview& terminalOverview() { return *m_overview; }
    TransactionView& transactionView() { return *m_transactionView; }
    ReplayBar& replayBar() { return *m_replayBar; }
    ReplayControls& replay() { return *m_replay; }

    GatewayPage& page1() { return *m_page1; }
    Terminal1Page& page2() { return *m_page2; }
    Terminal2Page& page3() { return *m_page3; }
    RouterPage& page4() { return *m_page4; }

    // A control of this window by its numeric id.
    QWidget* control(int id) const { return m_controls.Find(id); }

    // The size the window opens with when none is stored.
    static constexpr QSize kDefaultSize{1360, 760};

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Layout (MainWindowLayout.cpp)
    void BuildLayout();
    void BuildPages();
    void InstallKeyboardFilter();

    void BindSession();
    void BindLinkPanels();
    void ShowLinkControls();
    void BindDataView();
    void ClearDisplay();
    void ShowOversizeDatagram();
    void ShowTerminalRecords(int lowId, int highId);

    WindowControls m_controls;
    QTabWidget* m_tabs = nullptr;
    QSplitter* m_split = nullptr; // pages | log
    UdpPanel* m_udpPanel = nullptr;
    SerialPanel* m_serialPanel = nullptr;
    DataViewBar* m_dataView = nullptr;
    varno::LinkControls m_linkControls; // as last shown
    HiddenControls* m_hidden = nullptr;
    LogView* m_logView = nullptr;
    LogFilterBox* m_logFilter = nullptr;
    ConsoleStatusBar* m_statusBar = nullptr;
    QTabWidget* m_logTabs = nullptr; // the display log and the terminal overview
    TerminalOverview* m_overview = nullptr;
    TransactionView* m_transactionView = nullptr;

    GatewayPage* m_page1 = nullptr;
    Terminal1Page* m_page2 = nullptr;
    Terminal2Page* m_page3 = nullptr;
    RouterPage* m_page4 = nullptr;
    CommandBarPage* m_page5 = nullptr;

    SessionSettings m_sessionSettings; // as stored at the start
    FolderMemory m_folders;            // where the pages' and widgets' file dialogs start
    std::unique_ptr<varno::client::ConsoleClient> m_client;
    bool m_udpShownUp = false; // the UDP panel shows the link up
    DisplayLog* m_log = nullptr;

    TranscriptBinder* m_transcriptBinder = nullptr;
    Housekeeping* m_housekeeping = nullptr;
    LogMenu* m_logMenu = nullptr;
    ReplayBar* m_replayBar = nullptr;
    ReplayControls* m_replay = nullptr;
    std::unique_ptr<WindowSettings> m_settings;
};
