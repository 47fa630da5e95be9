#pragma once

#include <QWidget>

class CVarnoDlg;

// Tab "命令栏".
class CDialog5 : public QWidget {
    Q_OBJECT
public:
    explicit CDialog5(CVarnoDlg& main, QWidget* parent = nullptr);
    // Post-creation set-up and the start-up load of the parameter file.
    void PostCreate();

private:
    CVarnoDlg& m_main;
};
