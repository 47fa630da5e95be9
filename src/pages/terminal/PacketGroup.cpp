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

PacketGroup::PacketGroup(const varno::page::PageTable& table, const varno::terminal::PacketGroupKeys& keys,
                         QWidget* parent)
    : QWidget(parent), m_table(table), m_keys(keys) {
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
    for (int i = 0; i < static_cast<int>(m_keys.hexBoxes.size()); ++i) {
        auto* box = Numbered(m_keys.hexBoxes[static_cast<std::size_t>(i)], new HexByteEdit);
        box->setAlignment(Qt::AlignCenter);
        box->setFixedWidth(34);
        StyleHexBox(box);
        grid->addWidget(box, i / kPerRow, i % kPerRow);
    }
    auto* buttons = new QHBoxLayout;
    for (std::string_view id :
         {m_keys.writeUButton, m_keys.writePButton, m_keys.writeMButton, m_keys.clearButton})
        buttons->addWidget(Button(m_table, id));
    grid->addLayout(buttons, 2, 0, 1, kPerRow);
    return group;
}

QWidget* PacketGroup::BuildPacketRows() {
    auto* rows = new QWidget;
    auto* grid = new QGridLayout(rows);
    grid->setContentsMargins(0, 0, 0, 0);

    AddLabelled(grid, m_table, Field(m_table, m_keys.uId), 0, 0);
    AddLabelled(grid, m_table, Field(m_table, m_keys.uQuality), 0, 2);
    grid->addWidget(Button(m_table, m_keys.sendUButton), 0, 4, 1, 2);
    AddLabelled(grid, m_table, DataText(m_keys.uData, false), 1, 0, 5);

    AddLabelled(grid, m_table, Field(m_table, m_keys.pId), 2, 0);
    AddLabelled(grid, m_table, Field(m_table, m_keys.pQuality), 2, 2);
    AddLabelled(grid, m_table, Field(m_table, m_keys.pCount), 2, 4);
    auto* pButtons = new QHBoxLayout;
    for (std::string_view id : {m_keys.openPButton, m_keys.sendPButton, m_keys.closePButton})
        pButtons->addWidget(Button(m_table, id));
    AddLabelled(grid, m_table, DataText(m_keys.pData, true), 3, 0, 5);
    grid->addLayout(pButtons, 4, 1, 1, 5);

    AddLabelled(grid, m_table, Field(m_table, m_keys.mId), 5, 0);
    AddLabelled(grid, m_table, Field(m_table, m_keys.mQuality), 5, 2);
    grid->addWidget(Button(m_table, m_keys.sendMButton), 5, 4, 1, 2);
    AddLabelled(grid, m_table, DataText(m_keys.mData, true), 6, 0, 5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(5, 1);
    return rows;
}
