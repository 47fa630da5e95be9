#include "pages/terminal/RouterPage.h"

#include "pages/terminal/PacketGroup.h"
#include "pages/terminal/PageKit.h"
#include "pages/terminal/QuickGroup.h"
#include "pages/terminal/TableBinding.h"
#include "protocol/terminal/RouterPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace terminal_page;
namespace ids = varno::terminal::router_ids;
using varno::terminal::RouterTable;

namespace {

// "一级ID" · "服务质量" at the start of a management row.
void AddAddress(QGridLayout* grid, int row, int id, int quality) {
    grid->addWidget(Label(QStringLiteral("一级ID")), row, 0);
    grid->addWidget(Field(RouterTable(), id), row, 1);
    grid->addWidget(Label(QStringLiteral("服务质量")), row, 2);
    grid->addWidget(Field(RouterTable(), quality), row, 3);
}

} // namespace

RouterPage::RouterPage(PageCommands& commands, QWidget* parent) : QWidget(parent), m_state(RouterTable()) {
    setObjectName(QStringLiteral("CDialog4"));
    QVBoxLayout* layout = ScrollingContent(this);
    static const QuickGroupVariant quick{QStringLiteral("控制类命令"), QStringLiteral("类别"),
                                         QStringLiteral("命令数据框"), ids::kQuickWriteButton,
                                         varno::terminal::kRouterQuickBox};
    layout->addWidget(BuildQuickGroup(RouterTable(), quick));
    layout->addWidget(BuildManagementGroup());
    auto* transport = new QGroupBox(QStringLiteral("传输类命令"));
    auto* transportLayout = new QVBoxLayout(transport);
    transportLayout->addWidget(new PacketGroup(RouterTable()));
    transportLayout->addWidget(BuildArchiveQueryRow());
    layout->addWidget(transport);
    layout->addStretch();
    BindTable(commands, *this, RouterTable(), m_state);
}

QWidget* RouterPage::BuildManagementGroup() {
    const varno::terminal::PageTable& table = RouterTable();
    auto* group = new QGroupBox(QStringLiteral("传输类命令"));
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    AddAddress(grid, 0, ids::kConfigId, ids::kConfigQuality);
    const varno::terminal::ParameterBlockIds& block = varno::terminal::kRouterParameters;
    auto* parameters = new QGridLayout;
    const std::array<const char*, 4> captions{"频率号", "发射速率", "发射功率", "无线重发次数"};
    for (std::size_t i = 0; i < captions.size(); ++i) {
        parameters->addWidget(Numbered(block.checks[i], new QCheckBox(QString::fromUtf8(captions[i]))), 0,
                              static_cast<int>(i));
    }
    for (std::size_t i = 0; i < captions.size(); ++i)
        parameters->addWidget(Field(table, block.values[i]), 1, static_cast<int>(i));
    grid->addLayout(parameters, 1, 0, 1, 4);
    grid->addWidget(Button(table, ids::kConfigButton), 0, 6);

    AddAddress(grid, 2, ids::kLogoutId, ids::kLogoutQuality);
    grid->addWidget(Label(QStringLiteral("二级ID")), 2, 4);
    grid->addWidget(Field(table, ids::kLogoutId2), 2, 5);
    grid->addWidget(Button(table, ids::kLogoutButton), 2, 6);

    AddAddress(grid, 3, ids::kActivationId, ids::kActivationQuality);
    grid->addWidget(Label(QStringLiteral("二级ID")), 3, 4);
    grid->addWidget(Field(table, ids::kActivationId2), 3, 5);
    grid->addWidget(Button(table, ids::kActivationButton), 3, 6);

    AddAddress(grid, 4, ids::kAttributesId, ids::kAttributesQuality);
    grid->addWidget(Button(table, ids::kAttributesButton), 4, 6);

    AddAddress(grid, 5, ids::kControlId, ids::kControlQuality);
    grid->addWidget(Label(QStringLiteral("命令类型")), 6, 0);
    grid->addWidget(Field(table, ids::kControlType), 6, 1, 1, 5);
    grid->addWidget(Button(table, ids::kControlButton), 5, 6);
    return group;
}

QWidget* RouterPage::BuildArchiveQueryRow() {
    const varno::terminal::PageTable& table = RouterTable();
    auto* row = new QWidget;
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    AddAddress(grid, 0, ids::kArchiveId, ids::kArchiveQuality);
    grid->addWidget(Label(QStringLiteral("二级档案索引")), 0, 4);
    grid->addWidget(Field(table, ids::kArchiveIndex), 0, 5);
    grid->addWidget(Button(table, ids::kArchiveButton), 0, 6);
    return row;
}

void RouterPage::InitPage() {
    m_state.Reset();
    InitFields(*this, RouterTable());
}
