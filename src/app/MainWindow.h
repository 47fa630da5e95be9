#pragma once

#include "protocol/LinkMode.h"
#include "protocol/OutgoingCommand.h"
#include "protocol/PacketStats.h"
#include "session/ConsoleSession.h"
#include "session/LineKind.h"

#include <QHash>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;

class ScriptRecorder;
class GatewayPage;
class Terminal1Page;
class Terminal2Page;
class RouterPage;
class CommandBarPage;
class ConsoleStatusBar;
class DisplayLog;
class LogView;
class TerminalOverview;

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

    // --- links (forwards to the session) -----------------------------------------
    varno::LinkMode linkMode() const { return m_session->linkMode(); }
    bool connected() const { return m_session->connected(); }

    // --- sending (forwards to the session) -------------------------------------
    bool CheckLink() { return m_session->CheckLink(); }
    // 0 allowed, 1 blocked.
    int CheckSendGate() { return m_session->CheckSendGate() ? 0 : 1; }
    // The whole send of one page command; true when the frame left.
    bool SendCommand(const varno::OutgoingCommand& command) { return m_session->SendCommand(command); }
    bool TransmitRaw(const varno::Bytes& bytes) { return m_session->TransmitRaw(bytes); }
    void MarkBusy() { m_session->MarkBusy(); }
    SendGate& sendGate() { return m_session->sendGate(); }

    // --- display -----------------------------------------------------------
    void AppendToDisplayLog(const QString& text, varno::LineKind kind = varno::LineKind::Info);
    // Counts a sent frame and shows it; no bytes = count only.
    void EchoSentFrame(int length, const varno::Bytes* frame, const QString& label) {
        m_session->Echo(length, frame, label);
    }
    void AddReceiveCount(int n) { m_session->AddReceiveCount(n); }
    DisplayLog& displayLog() { return *m_log; }
    varno::Transcript& transcript() { return *m_transcript; }
    void SetResultIndicator(const QString& text);
    void SaveDisplayLog();
    // A short message in the status bar (saves, selections); never a box.
    void ShowStatus(const QString& text);
    // The total of datagrams dropped so far, in the status bar.
    void ShowDrops(const QString& totals);

    // --- records and the clone transfer (the session's) --------------------------
    CloneController& cloneController() { return m_session->cloneController(); }
    varno::PacketStats& packetStats() { return m_session->packetStats(); }
    varno::PacketRecords& packetRecords() { return m_session->packetRecords(); }

    // Shows the records of terminals lowId to highId in the display log (the data view by ID).
    void ShowTerminalRecords(int lowId, int highId);
    TerminalOverview& terminalOverview() { return *m_overview; }

    // --- pages -------------------------------------------------------------
    GatewayPage& page1() { return *m_page1; }
    Terminal1Page& page2() { return *m_page2; }
    Terminal2Page& page3() { return *m_page3; }
    RouterPage& page4() { return *m_page4; }

    // A control of this window by its numeric id.
    QWidget* control(int id) const { return m_controls.value(id); }

    static constexpr int kWatchdogMs = ConsoleSession::kWatchdogMs;
    static constexpr int kHousekeepingMs = 1000;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    QWidget* BuildNetworkGroup();
    QWidget* BuildSerialGroup();
    QWidget* BuildDataViewRow();
    QWidget* BuildBottomRow();
    QWidget* BuildHiddenControls();
    void BuildPages();
    void BindSession();
    void InstallKeyboardFilter();
    template <class W> W* Register(int id, W* widget);

    void FillLocalAddress();
    // Settings kept between runs (MainWindowSettings.cpp); stored values replace the
    // start-up defaults, values naming something gone are skipped.
    void RestoreSettings();
    void GivePagesTheirWidth();
    void StoreSettings() const;
    // The transcript's saves in the status line, its failures in boxes.
    void BindTranscript();
    void ReportSaveFailure(const QString& error);
    // Closing while the log cannot be written: retry, another folder, or quit anyway.
    void ResolveUnsavedLogBeforeClosing();
    void WriteUnsavedLogToFallback();
    void OnHousekeeping();
    void RefreshStatsPanel();
    // Link, frame rates of the last second and busy state into the status bar.
    void RefreshStatusBar();
    void ShowLinkState();
    // Wait or arrow cursor over every button, check box and group box of the window.
    void SetButtonCursor(bool wait);
    void ClearDisplay();
    void ClearCounters();
    void ShowAbout();

    // UDP (connect, set gateway port)
    void OnUdpConnectClicked();
    void OnSetGatewayPortClicked();
    void ShowOversizeDatagram();

    // Serial (open/close, port list, received blocks)
    void SetUpSerial();
    void OnSerialOpenClicked();
    void OpenSerialPort();
    void CloseSerialPort();
    void RefreshPortList();
    bool IsPortPresent(const QString& port, const QStringList& listed) const;
    bool DropSerialLink();
    void ShowPortInUse();
    void UpdateSerialOpenButton();

    // Capture (the display log's menu)
    void SetUpCapture();
    // Recording a script (the display log's menu)
    void SetUpRecording();
    void SaveRecording();
    void StartCapture();
    void StopCapture();
    void OnCaptureFailed(const QString& reason, qint64 frames);
    void ShowCaptureChecked(bool on);

    // Data view
    void OnFindClicked();
    void OnBackClicked();

    QHash<int, QWidget*> m_controls;
    QTabWidget* m_tabs = nullptr;
    QSplitter* m_split = nullptr; // pages | log
    QLineEdit* m_localAddress = nullptr;
    QLineEdit* m_localPort = nullptr;
    QLineEdit* m_remoteAddress = nullptr;
    QLineEdit* m_remotePort = nullptr;
    QPushButton* m_connectButton = nullptr;
    QComboBox* m_portCombo = nullptr;
    QPushButton* m_serialButton = nullptr;
    LogView* m_logView = nullptr;
    ConsoleStatusBar* m_statusBar = nullptr;
    int m_framesIn = 0; // since the last housekeeping tick
    int m_framesOut = 0;
    QAction* m_captureAction = nullptr; // 抓包, checked while capturing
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
    QStringList m_knownPorts; // mirrors the items of the port box
    QString m_openedPort;     // the port opened last, empty when none

    varno::PacketStatsRefresher m_statsRefresher;
    QTimer m_housekeeping;
};
