#pragma once

#include "protocol/page/PageTable.h"

#include <QWidget>

namespace varno::client {
class ConsoleClient;
}

// Tab "二级终端".
class Terminal2Page : public QWidget {
    Q_OBJECT
public:
    explicit Terminal2Page(varno::client::ConsoleClient& client, QWidget* parent = nullptr);
    void InitPage();

private:
    QWidget* BuildManagementRows();
    QWidget* BuildConfigurationRow();
    QWidget* BuildUPacketRow();

    varno::client::ConsoleClient& m_client;
};
