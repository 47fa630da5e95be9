#include "pages/terminal/Terminal2Page.h"

#include "client/ConsoleClient.h"
#include "pages/common/PageKit.h"
#include "pages/common/TableBinding.h"
#include "protocol/terminal/Terminal2Page.h"
#include "widgets/HexByteEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace page_kit;
namespace ids = varno::terminal::terminal2_ids;
using varno::terminal::Terminal2Table;

namespace {

// "一级ID" · "服务质量" · "二级ID" at the start of a row.
void AddAddress(QGridLayout* grid, int row, int id1, int quality, int id2) {
    // Three label and field pairs start at columns 0, 2 and 4, so an address row takes up six
    // columns. The spans used by the boxes below rely on that width.
    const varno::page::PageTable& table = Terminal2Table();
    AddLabelled(grid, table, Field(table, id1), row, 0);
    AddLabelled(grid, table, Field(table, quality), row, 2);
    AddLabelled(grid, table, Field(table, id2), row, 4);
}

} // namespace

Terminal2Page::Terminal2Page(varno::client::ConsoleClient& client, QWidget* parent)
    : QWidget(parent), m_client(client) {
    setObjectName(QStringLiteral("CDialog3"));
    QVBoxLayout* layout = ScrollingContent(this);
    auto* group = new QGroupBox(QStringLiteral("传输类命令"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(BuildConfigurationRow());
    groupLayout->addWidget(BuildManagementRows());
    groupLayout->addWidget(BuildUPacketRow());
    layout->addWidget(group);
    layout->addStretch();
    BindTable(client, *this, Terminal2Table());
}

QWidget* Terminal2Page::BuildConfigurationRow() {
    const varno::page::PageTable& table = Terminal2Table();
    auto* box = new QGroupBox(QStringLiteral("配置"));
    auto* grid = new QGridLayout(box);
    AddAddress(grid, 0, ids::kConfigId1, ids::kConfigQuality, ids::kConfigId2);
    AddLabelled(grid, table, Field(table, ids::kConfigCategory), 1, 0);

    const varno::terminal::ParameterBlockIds& block = varno::terminal::kTerminal2Parameters;
    auto* parameters = new QGridLayout;
    // Check box i and value field i share column i, on rows 0 and 1 of the inner grid, so the
    // order of the two id lists decides which check box stands above which value.
    for (std::size_t i = 0; i < block.checks.size(); ++i)
        parameters->addWidget(CheckBox(table, block.checks[i]), 0, static_cast<int>(i));
    for (std::size_t i = 0; i < block.values.size(); ++i)
        parameters->addWidget(Field(table, block.values[i]), 1, static_cast<int>(i));
    // The inner grid spans all six address columns, which keeps its own column widths from
    // disturbing the rows above.
    grid->addLayout(parameters, 2, 0, 1, 6);
    grid->addWidget(Button(table, ids::kConfigButton), 1, 4, 1, 2);
    return box;
}

QWidget* Terminal2Page::BuildManagementRows() {
    const varno::page::PageTable& table = Terminal2Table();
    auto* box = new QGroupBox(QStringLiteral("管理"));
    auto* grid = new QGridLayout(box);

    AddAddress(grid, 0, ids::kLogoutId1, ids::kLogoutQuality, ids::kLogoutId2);
    AddLabelled(grid, table, Field(table, ids::kLogoutCategory), 1, 0);
    AddLabelled(grid, table, Field(table, ids::kLogoutIndex), 1, 2);
    grid->addWidget(Button(table, ids::kLogoutButton), 1, 4, 1, 2);

    // Each command starts on an even row and has its button on the odd row below. This one has no
    // category field, so its index stays at column 2, in line with the logout index.
    AddAddress(grid, 2, ids::kArchiveId1, ids::kArchiveQuality, ids::kArchiveId2);
    AddLabelled(grid, table, Field(table, ids::kArchiveIndex), 3, 2);
    grid->addWidget(Button(table, ids::kArchiveButton), 3, 4, 1, 2);

    AddAddress(grid, 4, ids::kAttributesId1, ids::kAttributesQuality, ids::kAttributesId2);
    grid->addWidget(Button(table, ids::kAttributesButton), 5, 4, 1, 2);
    return box;
}

QWidget* Terminal2Page::BuildUPacketRow() {
    const varno::page::PageTable& table = Terminal2Table();
    auto* box = new QGroupBox(QStringLiteral("U包"));
    auto* grid = new QGridLayout(box);
    AddAddress(grid, 0, ids::kUId1, ids::kUQuality, ids::kUId2);
    AddLabelled(grid, table, Field(table, ids::kUCategory), 1, 0);
    AddLabelled(grid, table, Field(table, ids::kUSequence), 1, 2);

    auto* boxes = new QGridLayout;
    constexpr int kPerRow = 6;
    // The boxes get consecutive ids from kFirstUHexBox, so that range must stay free of other
    // controls. With six per row, i = 7 lands on row 1, column 1.
    for (int i = 0; i < ids::kUHexBoxes; ++i) {
        auto* hex = Numbered(ids::kFirstUHexBox + i, new HexByteEdit);
        hex->setAlignment(Qt::AlignCenter);
        hex->setFixedWidth(34);
        StyleHexBox(hex);
        boxes->addWidget(hex, i / kPerRow, i % kPerRow);
    }
    // Covers rows 2 and 3 but only columns 0 to 3, leaving columns 4 and 5 of row 3 for the send
    // button.
    grid->addLayout(boxes, 2, 0, 2, 4, Qt::AlignLeft);
    grid->addWidget(Button(table, ids::kSendUButton), 3, 4, 1, 2);
    return box;
}

void Terminal2Page::InitPage() {
    m_client.Do(varno::client::ResetPage{std::string(Terminal2Table().name)});
    InitFields(*this, Terminal2Table());
}
