#include "pages/terminal/QuickGroup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace terminal_page {

namespace {

QLineEdit* EntryEdit(int id, bool digits) {
    return digits ? DigitsEdit(id, {}) : TextEdit(id, {});
}

} // namespace

QWidget* BuildQuickGroup(PageCommands& commands, QWidget& page, const QuickGroupVariant& v) {
    auto* group = new QGroupBox(v.title);
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    const QStringList commandNumbers = NumberItems(1, 8);

    grid->addWidget(Label(QStringLiteral("一级ID")), 0, 0);
    grid->addWidget(DigitsEdit(1143, {}), 0, 1);
    grid->addWidget(Label(QStringLiteral("命令")), 0, 2);
    grid->addWidget(Combo(1073, commandNumbers, {}), 0, 3);
    QPushButton* single = Button(1095, QStringLiteral("单终端快捷令"));
    BindCommand(single, commands, page, RowBuild(page, v.single, {1143, 1073}));
    grid->addWidget(single, 0, 4);

    grid->addWidget(Label(v.categoryLabel), 1, 0);
    grid->addWidget(Combo(1101, HexDigitItems(), {}), 1, 1);
    grid->addWidget(Label(QStringLiteral("命令")), 1, 2);
    grid->addWidget(Combo(1098, commandNumbers, {}), 1, 3);
    QPushButton* category = Button(1096, QStringLiteral("同类别快捷令"));
    BindCommand(category, commands, page, RowBuild(page, v.category, {1101, 1098}));
    grid->addWidget(category, 1, 4);

    grid->addWidget(Label(QStringLiteral("一级ID")), 2, 0);
    grid->addWidget(EntryEdit(v.entryIdField, v.entryIdIsDigits), 2, 1);
    grid->addWidget(Label(QStringLiteral("命令")), 2, 2);
    grid->addWidget(Combo(v.box.command, commandNumbers, {}), 2, 3);
    QPushButton* write = Button(v.writeButton, QStringLiteral("写入命令数据框"));
    QObject::connect(write, &QPushButton::clicked, &page,
                     [&page, box = v.box] { WriteCommandEntry(page, box); });
    grid->addWidget(write, 2, 4);

    grid->addWidget(Label(QStringLiteral("客包总数")), 3, 0);
    grid->addWidget(EntryEdit(v.entryCountField, v.countIsDigits), 3, 1);

    grid->addWidget(Label(v.dataLabel), 4, 0);
    grid->addWidget(DataText(v.box.box, true), 4, 1, 1, 3);
    QPushButton* multi = Button(1099, QStringLiteral("多终端快捷令"));
    BindCommand(multi, commands, page, MultiTerminalBuild(page, v.multi, v.box));
    grid->addWidget(multi, 4, 4);
    return group;
}

} // namespace terminal_page
