#include "pages/terminal/QuickGroup.h"

#include "pages/common/PageKit.h"
#include "pages/common/TableBinding.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace page_kit;

namespace terminal_page {

QWidget* BuildQuickGroup(const varno::page::PageTable& table, const QuickGroupVariant& v) {
    const varno::terminal::QuickGroupKeys& q = v.keys;
    auto* group = new QGroupBox(v.title);
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    AddLabelled(grid, table, Field(table, q.id), 0, 0);
    AddLabelled(grid, table, Field(table, q.command), 0, 2);
    grid->addWidget(Button(table, q.singleButton), 0, 4);

    AddLabelled(grid, table, Field(table, q.category), 1, 0);
    AddLabelled(grid, table, Field(table, q.categoryCommand), 1, 2);
    grid->addWidget(Button(table, q.categoryButton), 1, 4);

    AddLabelled(grid, table, Field(table, v.box.id), 2, 0);
    AddLabelled(grid, table, Field(table, v.box.command), 2, 2);
    grid->addWidget(Button(table, v.writeButton), 2, 4);

    AddLabelled(grid, table, Field(table, v.box.count), 3, 0);

    AddLabelled(grid, table, DataText(v.box.box, true), 4, 0, 3);
    grid->addWidget(Button(table, q.multiButton), 4, 4);
    return group;
}

} // namespace terminal_page
