#pragma once

#include <QWidget>

class CVarnoDlg;

// Tab "二级终端".
class CDialog3 : public QWidget {
    Q_OBJECT
public:
    explicit CDialog3(CVarnoDlg& main, QWidget* parent = nullptr);
    void InitPage();

private:
    CVarnoDlg& m_main;
};
