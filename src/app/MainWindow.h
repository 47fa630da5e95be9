#pragma once

#include "app/WindowControls.h"
#include "client/ConsoleClient.h"
#include "protocol/LinkMode.h"
#include "protocol/OutgoingCommand.h"
#include "session/ConsoleSession.h"
#include "session/Engine.h"
#include "session/transcript/LineKind.h"

#include <QWidget>

#include <memory>

class QSplitter;
class QTabWidget;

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
// right, and the bindings of both to the engine underneath. The program runs the engine on
// a thread of its own; tests that reach into the session run it on theirs.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(Engine::Threading threading = Engine::Threading::Caller, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The one way the window's parts reach the engine.
    varno::client::ConsoleClient& client() { return *m_client; }

    // The engine's innards, for tests only (through the client's engine()).
    Engine& engine() { return m_client->engine(); }
    ConsoleSession& session() { return engine().session(); }
    varno::LinkMode linkMode() const { return m_client->linkMode(); }
    bool connected() const { return m_client->connected(); }
    bool SendCommand(const varno::OutgoingCommand& command) {
        return engine().Send(SendRequest::Of(command));
    }
    SendGate& sendGate() { return session().sendGate(); }
    void AddReceiveCount(int n) { session().AddReceiveCount(n); }
    CloneController& cloneController() { return session().cloneController(); }
    varno::Guarded<varno::PacketStats>& packetStats() { return session().packetStats(); }
    varno::Guarded<varno::PacketRecords>& packetRecords() { return session().packetRecords(); }

    void AppendToDisplayLog(const QString& text, varno::LineKind kind = varno::LineKind::Info);
    DisplayLog& displayLog() { return *m_log; }
    // 控制接口: the control API of this window.
    ApiSwitch& api();
    varno::Transcript& transcript() { return engine().transcript(); }
    void SaveDisplayLog();
    // The total of datagrams dropped so far, in the status bar.
    void ShowDrops(const QString& totals);
    TerminalOverview& terminalOverview() { return *m_overview; }
    TransactionView& transactionView() { return *m_transactionView; }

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

    std::unique_ptr<varno::client::ConsoleClient> m_client;
    DisplayLog* m_log = nullptr;

    TranscriptBinder* m_transcriptBinder = nullptr;
    Housekeeping* m_housekeeping = nullptr;
    LogMenu* m_logMenu = nullptr;
    std::unique_ptr<WindowSettings> m_settings;
};
