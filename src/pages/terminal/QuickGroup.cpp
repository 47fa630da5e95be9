#include "pages/terminal/QuickGroup.h"

#include "pages/terminal/PageKit.h"
#include "pages/terminal/TableBinding.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace terminal_page {

QWidget* BuildQuickGroup(const varno::terminal::PageTable& table, const QuickGroupVariant& v) {
    namespace q = varno::terminal::quick_group_ids;
    auto* group = new QGroupBox(v.title);
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    grid->addWidget(Label(QStringLiteral("一级ID")), 0, 0);
    grid->addWidget(Field(table, q::kId), 0, 1);
    grid->addWidget(Label(QStringLiteral("命令")), 0, 2);
    grid->addWidget(Field(table, q::kCommand), 0, 3);
    grid->addWidget(Button(table, q::kSingleButton), 0, 4);

    grid->addWidget(Label(v.categoryLabel), 1, 0);
    grid->addWidget(Field(table, q::kCategory), 1, 1);
    grid->addWidget(Label(QStringLiteral("命令")), 1, 2);
    grid->addWidget(Field(table, q::kCategoryCommand), 1, 3);
    grid->addWidget(Button(table, q::kCategoryButton), 1, 4);

    grid->addWidget(Label(QStringLiteral("一级ID")), 2, 0);
    grid->addWidget(Field(table, v.box.id), 2, 1);
    grid->addWidget(Label(QStringLiteral("命令")), 2, 2);
    grid->addWidget(Field(table, v.box.command), 2, 3);
    grid->addWidget(Button(table, v.writeButton), 2, 4);

    grid->addWidget(Label(QStringLiteral("客包总数")), 3, 0);
    grid->addWidget(Field(table, v.box.count), 3, 1);

    grid->addWidget(Label(v.dataLabel), 4, 0);
    grid->addWidget(DataText(v.box.box, true), 4, 1, 1, 3);
    grid->addWidget(Button(table, q::kMultiButton), 4, 4);
    return group;
}

} // namespace terminal_page
