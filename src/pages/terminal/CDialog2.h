#pragma once

#include <QWidget>

class CVarnoDlg;
class PacketGroup;

// Tab "一级终端".
class CDialog2 : public QWidget {
    Q_OBJECT
public:
    explicit CDialog2(CVarnoDlg& main, QWidget* parent = nullptr);
    void InitPage();
    // Reveals the service-mode controls when the gateway page enters hidden mode.
    void ShowHiddenControls();

private:
    QWidget* BuildQuickGroup();
    QWidget* BuildSyncWakeGroup();
    QWidget* BuildAsyncWakeGroup();

    CVarnoDlg& m_main;
    PacketGroup* m_packets = nullptr;
};
