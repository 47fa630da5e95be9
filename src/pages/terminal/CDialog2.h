#pragma once

#include <QWidget>

class PageCommands;
class PacketGroup;

// Tab "一级终端".
class CDialog2 : public QWidget {
    Q_OBJECT
public:
    explicit CDialog2(PageCommands& commands, QWidget* parent = nullptr);
    void InitPage();
    // Reveals the service-mode controls when the gateway page enters hidden mode.
    void ShowHiddenControls();

private:
    QWidget* BuildQuickGroup();
    QWidget* BuildSyncWakeGroup();
    QWidget* BuildAsyncWakeGroup();

    PageCommands& m_commands;
    PacketGroup* m_packets = nullptr;
};
