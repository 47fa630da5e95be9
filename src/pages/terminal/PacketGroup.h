#pragma once

#include "protocol/terminal/PacketCommands.h"

#include <QWidget>

#include <array>

class PageCommands;
class CEditForHex;
class QPlainTextEdit;

// The data-editing area and the U, P and M packet rows, as carried by the first-level
// terminal page and the router page; the variant holds every text and byte that differs.
class PacketGroup : public QWidget {
    Q_OBJECT
public:
    PacketGroup(PageCommands& commands, const varno::terminal::PacketVariant& variant,
                QWidget* parent = nullptr);

    // Initial texts of every control of the group.
    void InitGroup();

    static constexpr int kFirstHexBox = 1079;
    static constexpr int kHexBoxes = 16;

private:
    QWidget* BuildEditingArea();
    QWidget* BuildPacketRows();
    std::vector<std::string> BoxTexts(int first) const;

    void OnWriteU();
    void OnWriteP();
    void OnWriteM();
    void OnClear();
    varno::terminal::Outcome BuildSendU() const;
    varno::terminal::Outcome BuildOpenP() const;
    varno::terminal::Outcome BuildSendP() const;
    varno::terminal::Outcome BuildCloseP() const;
    varno::terminal::Outcome BuildSendM() const;

    PageCommands& m_commands;
    const varno::terminal::PacketVariant& m_variant;
    std::array<CEditForHex*, kHexBoxes> m_boxes{};
    QPlainTextEdit* m_uData = nullptr;
    QPlainTextEdit* m_pData = nullptr;
    QPlainTextEdit* m_mData = nullptr;
};
