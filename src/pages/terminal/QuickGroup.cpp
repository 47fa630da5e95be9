/*
 * Builds the quick command group as a grid, with single, category and multiple terminal commands
 * in turn. It only places controls: fields and buttons are made from the table's entries, and no
 * click is connected here.
 */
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
    namespace q = varno::terminal::quick_group_ids;
    auto* group = new QGroupBox(v.title);
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    AddLabelled(grid, table, Field(table, q::kId), 0, 0);
    AddLabelled(grid, table, Field(table, q::kCommand), 0, 2);
    grid->addWidget(Button(table, q::kSingleButton), 0, 4);

    AddLabelled(grid, table, Field(table, q::kCategory), 1, 0);
    AddLabelled(grid, table, Field(table, q::kCategoryCommand), 1, 2);
    grid->addWidget(Button(table, q::kCategoryButton), 1, 4);

    // The box ids come from the variant, while the rows above use fixed ids, so a table passed in
    // must hold both sets.
    AddLabelled(grid, table, Field(table, v.box.id), 2, 0);
    AddLabelled(grid, table, Field(table, v.box.command), 2, 2);
    grid->addWidget(Button(table, v.writeButton), 2, 4);

    AddLabelled(grid, table, Field(table, v.box.count), 3, 0);

    AddLabelled(grid, table, DataText(v.box.box, true), 4, 0, 3);
    grid->addWidget(Button(table, q::kMultiButton), 4, 4);
    return group;
}

} // namespace terminal_page
