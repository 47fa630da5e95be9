#pragma once

#include <QWidget>

class CVarnoDlg;
class PacketGroup;

// Tab "路由".
class CDialog4 : public QWidget {
    Q_OBJECT
public:
    explicit CDialog4(CVarnoDlg& main, QWidget* parent = nullptr);
    void InitPage();

private:
    QWidget* BuildQuickGroup();
    QWidget* BuildManagementGroup();
    QWidget* BuildArchiveQueryRow();

    CVarnoDlg& m_main;
    PacketGroup* m_packets = nullptr;
};
