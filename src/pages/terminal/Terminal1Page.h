#pragma once

#include "protocol/page/PageTable.h"

#include <QWidget>

namespace varno::client {
class ConsoleClient;
}

// Tab "一级终端".
class Terminal1Page : public QWidget {
    Q_OBJECT
public:
    explicit Terminal1Page(varno::client::ConsoleClient& client, QWidget* parent = nullptr);
    void InitPage();
    // Reveals the service-mode controls when the gateway page enters hidden mode.
    void ShowHiddenControls();

private:
    QWidget* BuildSyncWakeGroup();
    QWidget* BuildAsyncWakeGroup();
    void SetHiddenControlsVisible(bool visible);

    varno::client::ConsoleClient& m_client;
};
