#include "pages/terminal/Terminal1Page.h"

#include "pages/terminal/PacketGroup.h"
#include "pages/terminal/PageKit.h"
#include "pages/terminal/QuickGroup.h"
#include "pages/terminal/TableBinding.h"
#include "protocol/terminal/Terminal1Page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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

Terminal1Page::Terminal1Page(PageCommands& commands, QWidget* parent)
    : QWidget(parent), m_state(Terminal1Table()) {
    setObjectName(QStringLiteral("CDialog2"));
    QVBoxLayout* layout = ScrollingContent(this);
    static const QuickGroupVariant quick{QStringLiteral("快捷令"), QStringLiteral("业务类别"),
                                         QStringLiteral("命令数据"), ids::kQuickWriteButton,
                                         varno::terminal::kTerminal1QuickBox};
    layout->addWidget(BuildQuickGroup(Terminal1Table(), quick));
    layout->addWidget(BuildSyncWakeGroup());
    layout->addWidget(BuildAsyncWakeGroup());
    auto* transport = new QGroupBox(QStringLiteral("传输类命令"));
    (new QVBoxLayout(transport))->addWidget(new PacketGroup(Terminal1Table()));
    layout->addWidget(transport);
    layout->addStretch();
    SetHiddenControlsVisible(false);
    BindTable(commands, *this, Terminal1Table(), m_state);
}

QWidget* Terminal1Page::BuildSyncWakeGroup() {
    const varno::terminal::PageTable& table = Terminal1Table();
    auto* group = new QGroupBox(QStringLiteral("同步唤醒令"));
    QGridLayout* grid = GroupGrid(group);
    const auto row = [&](int r, QWidget* caption, QWidget* field, int labelId, int comboId, int buttonId) {
        grid->addWidget(caption, r, 0);
        grid->addWidget(field, r, 1);
        grid->addWidget(Label(QStringLiteral("命令"), labelId), r, 2);
        grid->addWidget(Field(table, comboId), r, 3);
        grid->addWidget(Button(table, buttonId), r, 4);
    };
    row(0, Label(QStringLiteral("一级ID")), Field(table, ids::kSingleWakeId), ids::kSingleWakeCommandLabel,
        ids::kSingleWakeCommand, ids::kSingleWakeButton);
    row(1, Label(QStringLiteral("功耗类别")), Field(table, ids::kPowerClass), ids::kClassWakeCommandLabel,
        ids::kClassWakeCommand, ids::kClassWakeButton);
    row(2, Label(QStringLiteral("倒计周期")), Field(table, ids::kCountdown), ids::kBroadcastWakeCommandLabel,
        ids::kBroadcastWakeCommand, ids::kBroadcastWakeButton);
    row(3, Label(QStringLiteral("一级ID")), Field(table, ids::kWakeEntryId), ids::kWakeEntryCommandLabel,
        ids::kWakeEntryCommand, ids::kWakeWriteButton);

    grid->addWidget(Label(QStringLiteral("客包总数")), 4, 0);
    grid->addWidget(Field(table, ids::kWakeCount), 4, 1);

    grid->addWidget(Label(QStringLiteral("命令数据框")), 5, 0);
    grid->addWidget(DataText(ids::kWakeDataBox, true), 5, 1, 1, 3);
    grid->addWidget(Button(table, ids::kMultiWakeButton), 5, 4);

    grid->addWidget(Button(table, ids::kWakeAllButton), 6, 1);
    grid->addWidget(Label(QStringLiteral("命令"), ids::kWakeAllCommandLabel), 6, 2);
    grid->addWidget(Field(table, ids::kWakeAllCommand), 6, 3);
    return group;
}

QWidget* Terminal1Page::BuildAsyncWakeGroup() {
    auto* group = new QGroupBox(QStringLiteral("异步唤醒令"));
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    const varno::terminal::PageTable& table = Terminal1Table();
    grid->addWidget(Label(QStringLiteral("一级ID")), 0, 0);
    grid->addWidget(Field(table, ids::kAsyncWakeId), 0, 1);
    grid->addWidget(Button(table, ids::kWakeStartButton), 0, 2);
    grid->addWidget(Button(table, ids::kWakeStopButton), 0, 3);
    return group;
}

void Terminal1Page::InitPage() {
    m_state.Reset();
    InitFields(*this, Terminal1Table());
}

void Terminal1Page::ShowHiddenControls() {
    SetHiddenControlsVisible(true);
}

void Terminal1Page::SetHiddenControlsVisible(bool visible) {
    for (int id : Terminal1Table().serviceModeOnly) {
        if (QWidget* w = varno::FindControl(*this, id))
            w->setVisible(visible);
    }
}
