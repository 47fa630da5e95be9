/*
 * Declares a tab page that owns its PageState and takes the command object it works with at
 * construction.
 */
#pragma once

#include "protocol/page/PageTable.h"

#include <QWidget>

class PageCommands;

// Tab "路由".
class RouterPage : public QWidget {
    Q_OBJECT
public:
    explicit RouterPage(PageCommands& commands, QWidget* parent = nullptr);
    void InitPage();

private:
    QWidget* BuildManagementGroup();
    QWidget* BuildArchiveQueryRow();

    varno::page::PageState m_state;
};
