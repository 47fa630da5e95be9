#pragma once

#include <QWidget>

class PageCommands;
class PacketGroup;

// Tab "路由".
class CDialog4 : public QWidget {
    Q_OBJECT
public:
    explicit CDialog4(PageCommands& commands, QWidget* parent = nullptr);
    void InitPage();

private:
    QWidget* BuildQuickGroup();
    QWidget* BuildManagementGroup();
    QWidget* BuildArchiveQueryRow();

    PageCommands& m_commands;
    PacketGroup* m_packets = nullptr;
};
