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
namespace ids = varno::terminal::terminal1_ids;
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
    static const QuickGroupVariant quick{QStringLiteral("快捷令"), ids::kQuickWriteButton,
                                         varno::terminal::kTerminal1QuickBox};
    layout->addWidget(BuildQuickGroup(Terminal1Table(), quick));
    layout->addWidget(BuildSyncWakeGroup());
    layout->addWidget(BuildAsyncWakeGroup());
    auto* transport = new QGroupBox(QStringLiteral("传输类命令"));
    (new QVBoxLayout(transport))->addWidget(new PacketGroup(Terminal1Table()));
    layout->addWidget(transport);
    layout->addStretch();
    SetHiddenControlsVisible(false);
    BindTable(client, *this, Terminal1Table());
}

QWidget* Terminal1Page::BuildSyncWakeGroup() {
    const varno::page::PageTable& table = Terminal1Table();
    auto* group = new QGroupBox(QStringLiteral("同步唤醒令"));
    QGridLayout* grid = GroupGrid(group);
    // One wake command per row: its field starts at column 0, its command list at column 2 and its
    // button sits in column 4. The fixed columns keep all four rows aligned, with the stretch
    // going to columns 1 and 3.
    const auto row = [&](int r, int fieldId, int labelId, int comboId, int buttonId) {
        AddLabelled(grid, table, Field(table, fieldId), r, 0);
        AddLabelled(grid, table, Field(table, comboId), r, 2, 1, labelId);
        grid->addWidget(Button(table, buttonId), r, 4);
    };
    row(0, ids::kSingleWakeId, ids::kSingleWakeCommandLabel, ids::kSingleWakeCommand, ids::kSingleWakeButton);
    row(1, ids::kPowerClass, ids::kClassWakeCommandLabel, ids::kClassWakeCommand, ids::kClassWakeButton);
    row(2, ids::kCountdown, ids::kBroadcastWakeCommandLabel, ids::kBroadcastWakeCommand,
        ids::kBroadcastWakeButton);
    row(3, ids::kWakeEntryId, ids::kWakeEntryCommandLabel, ids::kWakeEntryCommand, ids::kWakeWriteButton);

    AddLabelled(grid, table, Field(table, ids::kWakeCount), 4, 0);

    // The span of 3 lets the data box run across the middle columns and leaves column 4 to its
    // button.
    AddLabelled(grid, table, DataText(ids::kWakeDataBox, true), 5, 0, 3);
    grid->addWidget(Button(table, ids::kMultiWakeButton), 5, 4);

    grid->addWidget(Button(table, ids::kWakeAllButton), 6, 1);
    AddLabelled(grid, table, Field(table, ids::kWakeAllCommand), 6, 2, 1, ids::kWakeAllCommandLabel);
    return group;
}

QWidget* Terminal1Page::BuildAsyncWakeGroup() {
    auto* group = new QGroupBox(QStringLiteral("异步唤醒令"));
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    const varno::page::PageTable& table = Terminal1Table();
    AddLabelled(grid, table, Field(table, ids::kAsyncWakeId), 0, 0);
    grid->addWidget(Button(table, ids::kWakeStartButton), 0, 2);
    grid->addWidget(Button(table, ids::kWakeStopButton), 0, 3);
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
    // An id without a widget on this page is passed over, so the table may list more than is
    // built.
    for (int id : Terminal1Table().serviceModeOnly) {
        if (QWidget* w = varno::FindControl(*this, id))
            w->setVisible(visible);
    }
}
