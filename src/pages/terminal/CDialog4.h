/*
 * Declares a terminal tab whose sections are built by private helpers and whose starting texts
 * InitPage sets separately.
 */
#pragma once

#include "protocol/terminal/PageTable.h"

#include <QWidget>

class PageCommands;

// Tab "路由".
class CDialog4 : public QWidget {
    Q_OBJECT
public:
    explicit CDialog4(PageCommands& commands, QWidget* parent = nullptr);
    void InitPage();

private:
    QWidget* BuildManagementGroup();
    QWidget* BuildArchiveQueryRow();

    varno::terminal::PageState m_state;
};
