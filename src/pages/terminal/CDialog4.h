#pragma once

#include <QWidget>

class CVarnoDlg;

// Tab "路由".
class CDialog4 : public QWidget {
    Q_OBJECT
public:
    explicit CDialog4(CVarnoDlg& main, QWidget* parent = nullptr);
    void InitPage();

private:
    CVarnoDlg& m_main;
};
