#include "pages/terminal/Terminal1Page.h"

#include "client/ConsoleClient.h"
#include "pages/common/PageKit.h"
#include "pages/common/TableBinding.h"
#include "pages/terminal/PacketGroup.h"
#include "pages/terminal/QuickGroup.h"
#include "protocol/terminal/Terminal1Page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace page_kit;
using namespace terminal_page;
namespace keys = varno::terminal::terminal1_keys;
using varno::terminal::Terminal1Table;

namespace {

QGridLayout* GroupGrid(QGroupBox* group) {
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return grid;
}

} // namespace

Terminal1Page::Terminal1Page(varno::client::ConsoleClient& client, QWidget* parent)
    : QWidget(parent), m_client(client) {
    setObjectName(QStringLiteral("CDialog2"));
    QVBoxLayout* layout = ScrollingContent(this);
    static const QuickGroupVariant quick{QStringLiteral("快捷令"), keys::kQuickWriteButton,
                                         varno::terminal::kTerminal1QuickBox,
                                         varno::terminal::kTerminal1QuickGroup};
    layout->addWidget(BuildQuickGroup(Terminal1Table(), quick));
    layout->addWidget(BuildSyncWakeGroup());
    layout->addWidget(BuildAsyncWakeGroup());
    auto* transport = new QGroupBox(QStringLiteral("传输类命令"));
    (new QVBoxLayout(transport))
        ->addWidget(new PacketGroup(Terminal1Table(), varno::terminal::kTerminal1PacketGroup));
    layout->addWidget(transport);
    layout->addStretch();
    SetHiddenControlsVisible(false);
    BindTable(client, *this, Terminal1Table());
}

QWidget* Terminal1Page::BuildSyncWakeGroup() {
    const varno::page::PageTable& table = Terminal1Table();
    auto* group = new QGroupBox(QStringLiteral("同步唤醒令"));
    QGridLayout* grid = GroupGrid(group);
    const auto row = [&](int r, std::string_view field, std::string_view label, std::string_view combo,
                         std::string_view button) {
        AddLabelled(grid, table, Field(table, field), r, 0);
        AddLabelled(grid, table, Field(table, combo), r, 2, 1, label);
        grid->addWidget(Button(table, button), r, 4);
    };
    row(0, keys::kSingleWakeId, keys::kSingleWakeCommandLabel, keys::kSingleWakeCommand,
        keys::kSingleWakeButton);
    row(1, keys::kPowerClass, keys::kClassWakeCommandLabel, keys::kClassWakeCommand, keys::kClassWakeButton);
    row(2, keys::kCountdown, keys::kBroadcastWakeCommandLabel, keys::kBroadcastWakeCommand,
        keys::kBroadcastWakeButton);
    row(3, keys::kWakeEntryId, keys::kWakeEntryCommandLabel, keys::kWakeEntryCommand, keys::kWakeWriteButton);

    AddLabelled(grid, table, Field(table, keys::kWakeCount), 4, 0);

    AddLabelled(grid, table, DataText(keys::kWakeDataBox, true), 5, 0, 3);
    grid->addWidget(Button(table, keys::kMultiWakeButton), 5, 4);

    grid->addWidget(Button(table, keys::kWakeAllButton), 6, 1);
    AddLabelled(grid, table, Field(table, keys::kWakeAllCommand), 6, 2, 1, keys::kWakeAllCommandLabel);
    return group;
}

QWidget* Terminal1Page::BuildAsyncWakeGroup() {
    auto* group = new QGroupBox(QStringLiteral("异步唤醒令"));
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    const varno::page::PageTable& table = Terminal1Table();
    AddLabelled(grid, table, Field(table, keys::kAsyncWakeId), 0, 0);
    grid->addWidget(Button(table, keys::kWakeStartButton), 0, 2);
    grid->addWidget(Button(table, keys::kWakeStopButton), 0, 3);
    return group;
}

void Terminal1Page::InitPage() {
    m_client.Do(varno::client::ResetPage{std::string(Terminal1Table().name)});
    InitFields(*this, Terminal1Table());
}

void Terminal1Page::ShowHiddenControls() {
    SetHiddenControlsVisible(true);
}

void Terminal1Page::SetHiddenControlsVisible(bool visible) {
    for (std::string_view id : Terminal1Table().serviceModeOnly) {
        if (QWidget* w = page_kit::FindControl(*this, id))
            w->setVisible(visible);
    }
}
