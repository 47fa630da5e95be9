/*
 * Declares a terminal tab that keeps a sequence memory for as long as the widget lives and lets
 * callers read it.
 */
#pragma once

#include "protocol/terminal/SecondLevelCommands.h"

#include <QWidget>

class PageCommands;
class QGridLayout;

// Tab "二级终端".
class CDialog3 : public QWidget {
    Q_OBJECT
public:
    explicit CDialog3(PageCommands& commands, QWidget* parent = nullptr);
    void InitPage();

    const varno::terminal::second_level::SequenceMemory& sequenceMemory() const { return m_sequences; }

private:
    QWidget* BuildManagementRows();
    QWidget* BuildConfigurationRow();
    QWidget* BuildUPacketRow();

    // Const, so it cannot change m_sequences itself; the memory to update comes in as a mutable
    // argument instead.
    varno::terminal::Outcome BuildUPacket(varno::terminal::second_level::SequenceMemory& sequences) const;
    void OnUCategoryChosen();
    void OnUId2Chosen();
    // A category other than 0 disables the row's ID2 combo (it is still sent).
    void FollowCategory(int categoryId, int id2Id);

    PageCommands& m_commands;
    varno::terminal::second_level::SequenceMemory m_sequences;
};
