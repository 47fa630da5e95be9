#pragma once

#include "protocol/page/PageTable.h"

#include <QWidget>

class PageCommands;

// Tab "一级终端".
class Terminal1Page : public QWidget {
    Q_OBJECT
public:
    explicit Terminal1Page(PageCommands& commands, QWidget* parent = nullptr);
    void InitPage();
    // Reveals the service-mode controls when the gateway page enters hidden mode.
    void ShowHiddenControls();

private:
    QWidget* BuildSyncWakeGroup();
    QWidget* BuildAsyncWakeGroup();
    void SetHiddenControlsVisible(bool visible);

    varno::page::PageState m_state;
};
