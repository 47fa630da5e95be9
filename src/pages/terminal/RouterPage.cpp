#include "pages/terminal/RouterPage.h"

#include "client/ConsoleClient.h"
#include "pages/common/PageKit.h"
#include "pages/common/TableBinding.h"
#include "pages/terminal/PacketGroup.h"
#include "pages/terminal/QuickGroup.h"
#include "protocol/terminal/RouterPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace page_kit;
using namespace terminal_page;
namespace ids = varno::terminal::router_ids;
using varno::terminal::RouterTable;

namespace {

// "一级ID" · "服务质量" at the start of a management row.
void AddAddress(QGridLayout* grid, int row, int id, int quality) {
    AddLabelled(grid, RouterTable(), Field(RouterTable(), id), row, 0);
    AddLabelled(grid, RouterTable(), Field(RouterTable(), quality), row, 2);
}

} // namespace

RouterPage::RouterPage(varno::client::ConsoleClient& client, QWidget* parent)
    : QWidget(parent), m_client(client) {
    setObjectName(QStringLiteral("CDialog4"));
    QVBoxLayout* layout = ScrollingContent(this);
    static const QuickGroupVariant quick{QStringLiteral("控制类命令"), ids::kQuickWriteButton,
                                         varno::terminal::kRouterQuickBox};
    layout->addWidget(BuildQuickGroup(RouterTable(), quick));
    layout->addWidget(BuildManagementGroup());
    auto* transport = new QGroupBox(QStringLiteral("传输类命令"));
    auto* transportLayout = new QVBoxLayout(transport);
    transportLayout->addWidget(new PacketGroup(RouterTable()));
    transportLayout->addWidget(BuildArchiveQueryRow());
    layout->addWidget(transport);
    layout->addStretch();
    BindTable(client, *this, RouterTable());
}

QWidget* RouterPage::BuildManagementGroup() {
    const varno::page::PageTable& table = RouterTable();
    auto* group = new QGroupBox(QStringLiteral("传输类命令"));
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    AddAddress(grid, 0, ids::kConfigId, ids::kConfigQuality);
    const varno::terminal::ParameterBlockIds& block = varno::terminal::kRouterParameters;
    auto* parameters = new QGridLayout;
    constexpr int kParameters = 4; // no heartbeat on the router
    // Both loops use the same index, so column i shows a check box above its own value.
    for (int i = 0; i < kParameters; ++i)
        parameters->addWidget(CheckBox(table, block.checks[static_cast<std::size_t>(i)]), 0, i);
    for (int i = 0; i < kParameters; ++i)
        parameters->addWidget(Field(table, block.values[static_cast<std::size_t>(i)]), 1, i);
    // Nested grid across columns 0 to 3, so the four parameters share the width without following
    // the outer column stretch.
    grid->addLayout(parameters, 1, 0, 1, 4);
    grid->addWidget(Button(table, ids::kConfigButton), 0, 6);

    AddAddress(grid, 2, ids::kLogoutId, ids::kLogoutQuality);
    AddLabelled(grid, table, Field(table, ids::kLogoutId2), 2, 4);
    grid->addWidget(Button(table, ids::kLogoutButton), 2, 6);

    AddAddress(grid, 3, ids::kActivationId, ids::kActivationQuality);
    AddLabelled(grid, table, Field(table, ids::kActivationId2), 3, 4);
    grid->addWidget(Button(table, ids::kActivationButton), 3, 6);

    AddAddress(grid, 4, ids::kAttributesId, ids::kAttributesQuality);
    grid->addWidget(Button(table, ids::kAttributesButton), 4, 6);

    AddAddress(grid, 5, ids::kControlId, ids::kControlQuality);
    // Takes row 6 while its button sits in row 5 next to the address, so a row added below must
    // start at 7.
    AddLabelled(grid, table, Field(table, ids::kControlType), 6, 0, 5);
    grid->addWidget(Button(table, ids::kControlButton), 5, 6);
    return group;
}

QWidget* RouterPage::BuildArchiveQueryRow() {
    const varno::page::PageTable& table = RouterTable();
    auto* row = new QWidget;
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    AddAddress(grid, 0, ids::kArchiveId, ids::kArchiveQuality);
    AddLabelled(grid, table, Field(table, ids::kArchiveIndex), 0, 4);
    grid->addWidget(Button(table, ids::kArchiveButton), 0, 6);
    return row;
}

void RouterPage::InitPage() {
    m_client.Do(varno::client::ResetPage{std::string(RouterTable().name)});
    InitFields(*this, RouterTable());
}
