/*
 * Lays out an editing area of hex boxes above the rows for U, P and M packets. Fields and buttons
 * are made from the page table handed to the constructor, and no click is connected here, so the
 * page that owns the group must bind the buttons through the same table. The table is kept by
 * reference and must outlive the group.
 */
#include "pages/terminal/PacketGroup.h"

#include "pages/common/PageKit.h"
#include "pages/common/TableBinding.h"
#include "protocol/terminal/PageGroups.h"
#include "widgets/HexByteEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace page_kit;
namespace p = varno::terminal::packet_group_ids;

PacketGroup::PacketGroup(const varno::page::PageTable& table, QWidget* parent)
    : QWidget(parent), m_table(table) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BuildEditingArea());
    layout->addWidget(BuildPacketRows());
}

QWidget* PacketGroup::BuildEditingArea() {
    auto* group = new QGroupBox(QStringLiteral("数据编辑区(U包后12个输入框有效)"));
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(4);
    constexpr int kPerRow = 8;
    // Boxes get consecutive ids and fill rows of eight: box 9 goes to row 1, column 1. The buttons
    // below occupy row 2, so more than 16 boxes would run into them.
    for (int i = 0; i < p::kHexBoxes; ++i) {
        auto* box = Numbered(p::kFirstHexBox + i, new HexByteEdit);
        box->setAlignment(Qt::AlignCenter);
        box->setFixedWidth(34);
        StyleHexBox(box);
        grid->addWidget(box, i / kPerRow, i % kPerRow);
    }
    auto* buttons = new QHBoxLayout;
    for (int id : {p::kWriteUButton, p::kWritePButton, p::kWriteMButton, p::kClearButton})
        buttons->addWidget(Button(m_table, id));
    grid->addLayout(buttons, 2, 0, 1, kPerRow);
    return group;
}

QWidget* PacketGroup::BuildPacketRows() {
    auto* rows = new QWidget;
    auto* grid = new QGridLayout(rows);
    grid->setContentsMargins(0, 0, 0, 0);

    AddLabelled(grid, m_table, Field(m_table, p::kUId), 0, 0);
    AddLabelled(grid, m_table, Field(m_table, p::kUQuality), 0, 2);
    grid->addWidget(Button(m_table, p::kSendUButton), 0, 4, 1, 2);
    AddLabelled(grid, m_table, DataText(p::kUData, false), 1, 0, 5);

    AddLabelled(grid, m_table, Field(m_table, p::kPId), 2, 0);
    AddLabelled(grid, m_table, Field(m_table, p::kPQuality), 2, 2);
    AddLabelled(grid, m_table, Field(m_table, p::kPCount), 2, 4);
    // The P row's count field uses column 4, where the U and M rows have their send button, so the
    // three P buttons move to row 4 below the data text.
    auto* pButtons = new QHBoxLayout;
    for (int id : {p::kOpenPButton, p::kSendPButton, p::kClosePButton})
        pButtons->addWidget(Button(m_table, id));
    AddLabelled(grid, m_table, DataText(p::kPData, true), 3, 0, 5);
    grid->addLayout(pButtons, 4, 1, 1, 5);

    AddLabelled(grid, m_table, Field(m_table, p::kMId), 5, 0);
    AddLabelled(grid, m_table, Field(m_table, p::kMQuality), 5, 2);
    grid->addWidget(Button(m_table, p::kSendMButton), 5, 4, 1, 2);
    AddLabelled(grid, m_table, DataText(p::kMData, true), 6, 0, 5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(5, 1);
    return rows;
}
