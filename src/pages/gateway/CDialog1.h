#pragma once

#include <QWidget>

class CVarnoDlg;

// Tab "网关模块".
class CDialog1 : public QWidget {
    Q_OBJECT
public:
    explicit CDialog1(CVarnoDlg& main, QWidget* parent = nullptr);
    void InitPage();

private:
    CVarnoDlg& m_main;
};
