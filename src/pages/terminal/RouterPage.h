#pragma once

#include "protocol/page/PageTable.h"

#include <QWidget>

namespace varno::client {
class ConsoleClient;
}

// Tab "路由".
class RouterPage : public QWidget {
    Q_OBJECT
public:
    explicit RouterPage(varno::client::ConsoleClient& client, QWidget* parent = nullptr);
    void InitPage();

private:
    QWidget* BuildManagementGroup();
    QWidget* BuildArchiveQueryRow();

    varno::client::ConsoleClient& m_client;
};
