/*
 * Declares a tab page that owns its PageState and lets others read its sequence memory.
 */
#pragma once

#include "protocol/page/PageTable.h"

#include <QWidget>

class PageCommands;

// Tab "二级终端".
class Terminal2Page : public QWidget {
    Q_OBJECT
public:
    explicit Terminal2Page(PageCommands& commands, QWidget* parent = nullptr);
    void InitPage();

    // Refers into this page's state, so it must not be used after the page is destroyed.
    const varno::page::SequenceMemory& sequenceMemory() const { return m_state.sequences(); }

private:
    QWidget* BuildManagementRows();
    QWidget* BuildConfigurationRow();
    QWidget* BuildUPacketRow();

    varno::page::PageState m_state;
};
