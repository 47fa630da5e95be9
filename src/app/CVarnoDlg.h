#pragma once

#include "protocol/LinkMode.h"
#include "protocol/OutgoingCommand.h"
#include "protocol/PacketStats.h"
#include "session/LineKind.h"

#include <QHash>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class CloneController;
class CDialog1;
class CDialog2;
class CDialog3;
class CDialog4;
class CDialog5;
class CSerialPort;
class DisplayLog;
class LogView;
class SendGate;
class SerialReceiver;
class TerminalOverview;
class UdpLink;

namespace varno {
class PacketRecords;
struct CloneCursor;
struct CloneSteps;
struct SerialBatch;
} // namespace varno

// The console's main window: the five pages on the left, the display log on the
// right, both links, and the state the pages and the decoder share.
class CVarnoDlg : public QWidget {
    Q_OBJECT
public:
    explicit CVarnoDlg(QWidget* parent = nullptr);
    ~CVarnoDlg() override;

    // --- links -------------------------------------------------------------
    varno::LinkMode linkMode() const { return m_linkMode; }
    bool connected() const { return m_connected; }
    // Reloads the stored UDP destination from the remote address and port boxes.
    void RefreshRemoteAddress();

    // --- sending -----------------------------------------------------------
    bool CheckLink();
    // 0 allowed, 1 blocked.
    int CheckSendGate();
    // The whole send of one page command; true when the frame left.
    bool SendCommand(const varno::OutgoingCommand& command);
    // SendCommand after both checks passed: build, echo, transmit, post-send options.
    // For pages that read their fields or confirm between the checks and the send.
    bool DispatchCommand(const varno::OutgoingCommand& command);
    // Bytes as they stand on the current link (command bar rows, clone frames).
    bool TransmitRaw(const varno::Bytes& bytes);
    void MarkBusy();
    SendGate& sendGate() { return *m_gate; }

    // --- display -----------------------------------------------------------
    void AppendToDisplayLog(const QString& text, varno::LineKind kind = varno::LineKind::Info);
    // Counts a sent frame and shows it; no bytes = count only.
    void EchoSentFrame(int length, const varno::Bytes* frame, const QString& label);
    void AddReceiveCount(int n);
    DisplayLog& displayLog() { return *m_log; }
    void SetResultIndicator(const QString& text);
    void SaveDisplayLog();
    // A short message under the display log (saves, selections); never a box.
    void ShowStatus(const QString& text);

    // --- received data -----------------------------------------------------
    // Decodes one frame at the head of the received bytes and shows it.
    void DecodeReceivedFrame(varno::ByteView received);
    // The clone transfer as the decoder sees it, and the steps a frame asks of it.
    varno::CloneCursor cloneCursor() const;
    void ApplyCloneEffects(const varno::CloneSteps& steps, varno::ByteView frame);
    CloneController& cloneController() { return *m_clone; }

    // Shows the records of terminals lowId to highId in the display log (the data view by ID).
    void ShowTerminalRecords(int lowId, int highId);
    TerminalOverview& terminalOverview() { return *m_overview; }

    // --- shared records ----------------------------------------------------
    varno::PacketStats& packetStats() { return m_stats; }
    varno::PacketRecords& packetRecords() { return *m_records; }

    // --- pages -------------------------------------------------------------
    CDialog1& page1() { return *m_page1; }
    CDialog2& page2() { return *m_page2; }
    CDialog3& page3() { return *m_page3; }
    CDialog4& page4() { return *m_page4; }
    CDialog5& page5() { return *m_page5; }

    // A control of this window by its numeric id.
    QWidget* control(int id) const { return m_controls.value(id); }

    static constexpr int kWatchdogMs = 10000;
    static constexpr int kHousekeepingMs = 1000;
    static constexpr int kDisplayFlushLines = 1000;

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
    void InstallKeyboardFilter();
    template <class W> W* Register(int id, W* widget);

    void FillLocalAddress();
    // Saves into the day's file in folder, reports a failure in boxes and a success in the
    // status line; true when saved.
    bool SaveDisplayLogInto(const QString& folder);
    void ReportSaveFailure(const QString& error);
    void FlushFullDisplay();
    // Closing while the log cannot be written: retry, another folder, or quit anyway.
    void ResolveUnsavedLogBeforeClosing();
    void WriteUnsavedLogToFallback();
    void OnHousekeeping();
    void RefreshStatsPanel();
    // Wait or arrow cursor over every button, check box and group box of the window.
    void SetButtonCursor(bool wait);
    void ClearDisplay();
    void ClearCounters();
    void ShowAbout();

    // UDP (connect, receive, set gateway port)
    void OnUdpConnectClicked();
    void LoadRemoteAddress();
    void OnDatagram(const QByteArray& datagram);
    void OnSetGatewayPortClicked();

    // Serial (open/close, port list, received blocks)
    void SetUpSerial();
    void OnSerialOpenClicked();
    void OpenSerialPort();
    void CloseSerialPort();
    void RefreshPortList();
    bool IsPortPresent(const QString& port, const QStringList& listed) const;
    bool DropSerialLink();
    void UpdateSerialOpenButton();
    void WriteSerial(const varno::Bytes& bytes);
    void OnSerialBatch(const varno::SerialBatch& batch);

    // Data view
    void OnFindClicked();
    void OnBackClicked();

    QHash<int, QWidget*> m_controls;
    QTabWidget* m_tabs = nullptr;
    QLineEdit* m_localAddress = nullptr;
    QLineEdit* m_localPort = nullptr;
    QLineEdit* m_remoteAddress = nullptr;
    QLineEdit* m_remotePort = nullptr;
    QPushButton* m_connectButton = nullptr;
    QComboBox* m_portCombo = nullptr;
    QPushButton* m_serialButton = nullptr;
    LogView* m_logView = nullptr;
    QLabel* m_statusLine = nullptr;
    QTabWidget* m_logTabs = nullptr; // the display log and the terminal overview
    TerminalOverview* m_overview = nullptr;
    QLabel* m_receiveCounter = nullptr;
    QLabel* m_sendCounter = nullptr;
    QLabel* m_resultIndicator = nullptr;

    CDialog1* m_page1 = nullptr;
    CDialog2* m_page2 = nullptr;
    CDialog3* m_page3 = nullptr;
    CDialog4* m_page4 = nullptr;
    CDialog5* m_page5 = nullptr;

    DisplayLog* m_log = nullptr;
    SendGate* m_gate = nullptr;
    UdpLink* m_udp = nullptr;
    CSerialPort* m_serialPort = nullptr;
    SerialReceiver* m_serialReceiver = nullptr;
    CloneController* m_clone = nullptr;
    QStringList m_knownPorts; // mirrors the items of the port box
    QString m_openedPort;     // the port opened last, empty when none

    varno::LinkMode m_linkMode = varno::LinkMode::None;
    bool m_connected = false;
    qint64 m_sentBytes = 0;
    qint64 m_receivedBytes = 0;

    varno::PacketStats m_stats;
    varno::PacketStatsRefresher m_statsRefresher;
    std::unique_ptr<varno::PacketRecords> m_records;

    QTimer m_watchdog;
    QTimer m_housekeeping;
    bool m_saveFailing = false; // an error box per failure streak, not per second
};
