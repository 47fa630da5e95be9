#pragma once

#include "app/WindowControls.h"
#include "protocol/LinkMode.h"
#include "protocol/OutgoingCommand.h"
#include "session/ConsoleSession.h"
#include "session/LineKind.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QSplitter;
class QTabWidget;

class CaptureSwitch;
class ScriptRecorder;
class CommandBarPage;
class ConsoleStatusBar;
class DataViewBar;
class DisplayLog;
class GatewayPage;
class LogView;
class RouterPage;
class SerialPanel;
class StatsPanel;
class Terminal1Page;
class Terminal2Page;
class TerminalOverview;
class UdpPanel;

namespace varno {
class Transcript;
}

// The console's main window: the five pages on the left, the display log on the
// right, and the bindings of both to the session underneath.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    ConsoleSession& session() { return *m_session; }
    varno::LinkMode linkMode() const { return m_session->linkMode(); }
    bool connected() const { return m_session->connected(); }
    // The whole send of one page command; true when the frame left.
    bool SendCommand(const varno::OutgoingCommand& command) { return m_session->SendCommand(command); }
    SendGate& sendGate() { return m_session->sendGate(); }
    void AddReceiveCount(int n) { m_session->AddReceiveCount(n); }
    CloneController& cloneController() { return m_session->cloneController(); }
    varno::PacketStats& packetStats() { return m_session->packetStats(); }
    varno::PacketRecords& packetRecords() { return m_session->packetRecords(); }

    void AppendToDisplayLog(const QString& text, varno::LineKind kind = varno::LineKind::Info);
    DisplayLog& displayLog() { return *m_log; }
    varno::Transcript& transcript() { return *m_transcript; }
    void SaveDisplayLog();
    // A short message in the status bar (saves, selections); never a box.
    void ShowStatus(const QString& text);
    // The total of datagrams dropped so far, in the status bar.
    void ShowDrops(const QString& totals);
    TerminalOverview& terminalOverview() { return *m_overview; }

    GatewayPage& page1() { return *m_page1; }
    Terminal1Page& page2() { return *m_page2; }
    Terminal2Page& page3() { return *m_page3; }
    RouterPage& page4() { return *m_page4; }

    // A control of this window by its numeric id.
    QWidget* control(int id) const { return m_controls.Find(id); }

    static constexpr int kHousekeepingMs = 1000;
    // The size the window opens with when none is stored.
    static constexpr QSize kDefaultSize{1360, 760};

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Layout (MainWindowLayout.cpp)
    void BuildLayout();
    QWidget* BuildBottomRow();
    QWidget* BuildHiddenControls();
    void BuildPages();
    void InstallKeyboardFilter();

    void BindSession();
    void BindLinkPanels();
    void BindDataView();
    void BindLogMenu();
    // Settings kept between runs (MainWindowSettings.cpp); stored values replace the
    // start-up defaults, values naming something gone are skipped.
    void RestoreSettings();
    void FitOnScreen();
    void GivePagesTheirWidth();
    void StoreSettings() const;
    // The transcript's saves in the status line, its failures in boxes.
    void BindTranscript();
    void ReportSaveFailure(const QString& error);
    // Closing while the log cannot be written: retry, another folder, or quit anyway.
    void ResolveUnsavedLogBeforeClosing();
    void WriteUnsavedLogToFallback();
    void OnHousekeeping();
    // Link, frame rates of the last second and busy state into the status bar.
    void RefreshStatusBar();
    void ShowLinkState();
    // Wait or arrow cursor over every button, check box and group box of the window.
    void SetButtonCursor(bool wait);
    void ClearDisplay();
    void ShowAbout();
    void ShowOversizeDatagram();
    void ShowTerminalRecords(int lowId, int highId);

    // Recording a script (the display log's menu)
    void SetUpRecording();
    void SaveRecording();

    WindowControls m_controls;
    QTabWidget* m_tabs = nullptr;
    QSplitter* m_split = nullptr; // pages | log
    UdpPanel* m_udpPanel = nullptr;
    SerialPanel* m_serialPanel = nullptr;
    DataViewBar* m_dataView = nullptr;
    StatsPanel* m_statsPanel = nullptr;
    CaptureSwitch* m_capture = nullptr;
    LogView* m_logView = nullptr;
    ConsoleStatusBar* m_statusBar = nullptr;
    int m_framesIn = 0; // since the last housekeeping tick
    int m_framesOut = 0;
    ScriptRecorder* m_recorder = nullptr;
    QAction* m_recordAction = nullptr;        // 录制脚本…, checked while recording
    QAction* m_recordExpectsAction = nullptr; // 录制应答检查: the answers become expects
    QTabWidget* m_logTabs = nullptr;          // the display log and the terminal overview
    TerminalOverview* m_overview = nullptr;
    QLabel* m_receiveCounter = nullptr;
    QLabel* m_sendCounter = nullptr;
    QLabel* m_resultIndicator = nullptr;

    GatewayPage* m_page1 = nullptr;
    Terminal1Page* m_page2 = nullptr;
    Terminal2Page* m_page3 = nullptr;
    RouterPage* m_page4 = nullptr;
    CommandBarPage* m_page5 = nullptr;

    ConsoleSession* m_session = nullptr;
    varno::Transcript* m_transcript = nullptr;
    DisplayLog* m_log = nullptr;

    QTimer m_housekeeping;
};
