#pragma once

#include <QWidget>

class CVarnoDlg;

// Tab "一级终端".
class CDialog2 : public QWidget {
    Q_OBJECT
public:
    explicit CDialog2(CVarnoDlg& main, QWidget* parent = nullptr);
    void InitPage();
    // Reveals the service-mode controls when the gateway page enters hidden mode.
    void ShowHiddenControls();

private:
    CVarnoDlg& m_main;
};
