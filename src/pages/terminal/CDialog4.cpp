/*
 * Builds a terminal tab from numbered controls and ties a command to each management button and to
 * the archive query. The control id is the thread through it: it names the widget when it is
 * created, lists it among the inputs of a row's command, and finds it again when InitPage writes
 * the starting texts, so an id changed in one place must change in the others. The constructor
 * stacks three sections inside a scrolling area, and InitPage has to run after it because it looks
 * up controls that must already exist.
 */
#include "pages/terminal/CDialog4.h"

#include "pages/terminal/PacketGroup.h"
#include "pages/terminal/PageKit.h"
#include "pages/terminal/QuickGroup.h"
#include "protocol/terminal/RouterCommands.h"
#include "session/PageCommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace terminal_page;
namespace rt = varno::terminal::router;

namespace {

constexpr CommandDataBoxIds kQuickBox{.command = 1100, .id = 1008, .count = 1151, .box = 1012};
// Paired by index with kParameterValues: slot 0 joins check box 1049 to value 1055, slot 3 joins
// 1060 to 1061. Slot 4 is 0 in both, which ParameterBlockOf skips.
constexpr std::array<int, 5> kParameterChecks{1049, 1056, 1058, 1060, 0};
constexpr std::array<int, 5> kParameterValues{1055, 1057, 1059, 1061, 0};

const QStringList& Qualities() {
    // Built on the first call and reused for each quality combo that AddAddress creates; both ends
    // count, so it has 16 entries.
    static const QStringList items = NumberItems(0, 15);
    return items;
}

// "一级ID" · "服务质量" at the start of a management row.
void AddAddress(QGridLayout* grid, int row, int id, int quality) {
    // Fills columns 0 to 3 only; rows that need a second ID put it in columns 4 and 5, and the
    // send button goes in column 6.
    grid->addWidget(Label(QStringLiteral("一级ID")), row, 0);
    grid->addWidget(DigitsEdit(id, {}), row, 1);
    grid->addWidget(Label(QStringLiteral("服务质量")), row, 2);
    grid->addWidget(Combo(quality, Qualities(), {}), row, 3);
}

} // namespace

CDialog4::CDialog4(PageCommands& commands, QWidget* parent) : QWidget(parent), m_commands(commands) {
    setObjectName(QStringLiteral("CDialog4"));
    QVBoxLayout* layout = ScrollingContent(this);
    layout->addWidget(BuildQuickGroup());
    layout->addWidget(BuildManagementGroup());
    auto* transport = new QGroupBox(QStringLiteral("传输类命令"));
    auto* transportLayout = new QVBoxLayout(transport);
    m_packets = new PacketGroup(m_commands, varno::terminal::kRouterPackets);
    transportLayout->addWidget(m_packets);
    transportLayout->addWidget(BuildArchiveQueryRow());
    layout->addWidget(transport);
    layout->addStretch();
}

QWidget* CDialog4::BuildQuickGroup() {
    static const QuickGroupVariant variant{QStringLiteral("控制类命令"),
                                           QStringLiteral("类别"),
                                           QStringLiteral("命令数据框"),
                                           1008,
                                           true,
                                           1151,
                                           true,
                                           1097,
                                           kQuickBox,
                                           rt::kSingleQuick,
                                           rt::kCategoryQuick,
                                           rt::kMultiQuick};
    // Qualified because the member of the same name hides the free function here.
    return terminal_page::BuildQuickGroup(m_commands, *this, variant);
}

QWidget* CDialog4::BuildManagementGroup() {
    auto* group = new QGroupBox(QStringLiteral("传输类命令"));
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    AddAddress(grid, 0, 1047, 1053);
    auto* parameters = new QGridLayout;
    const std::array<const char*, 4> captions{"频率号", "发射速率", "发射功率", "无线重发次数"};
    // Runs over the four captions, not the five ids, so the unused slot 4 never becomes a check
    // box.
    for (std::size_t i = 0; i < captions.size(); ++i) {
        parameters->addWidget(Numbered(kParameterChecks[i], new QCheckBox(QString::fromUtf8(captions[i]))), 0,
                              static_cast<int>(i));
    }
    // Row 1 places each value under its check box in row 0, and the ids must follow
    // kParameterValues: column 2 is 1059.
    parameters->addWidget(Combo(1055, NumberItems(1, 8), {}, true), 1, 0);
    parameters->addWidget(Combo(1057, NumberItems(1, 7), {}, true), 1, 1);
    parameters->addWidget(Combo(1059, NumberItems(0, 7), {}, true), 1, 2);
    parameters->addWidget(Combo(1061, NumberItems(0, 9), {}, true), 1, 3);
    grid->addLayout(parameters, 1, 0, 1, 4);
    QPushButton* configure = Button(1018, QStringLiteral("发送配置令"));
    // The parameter block goes in as a callable, so the ticks and values are read when it is
    // called and not while the page is being built.
    BindCommand(configure, m_commands, *this, RowBuild(*this, rt::kConfiguration, {1047, 1053}, [this] {
                    return ParameterBlockOf(*this, kParameterChecks, kParameterValues);
                }));
    grid->addWidget(configure, 0, 6);

    AddAddress(grid, 2, 1162, 1062);
    grid->addWidget(Label(QStringLiteral("二级ID")), 2, 4);
    // Starts at 0, unlike the activation and archive lists, which start at 1; InitPage sets 0 here
    // and 1 there.
    grid->addWidget(Combo(1063, NumberItems(0, 32), {}, true), 2, 5);
    QPushButton* logout = Button(1022, QStringLiteral("发送注销令"));
    BindCommand(logout, m_commands, *this, RowBuild(*this, rt::kLogout, {1162, 1062, 1063}));
    grid->addWidget(logout, 2, 6);

    AddAddress(grid, 3, 1067, 1068);
    grid->addWidget(Label(QStringLiteral("二级ID")), 3, 4);
    grid->addWidget(Combo(1069, NumberItems(1, 32), {}, true), 3, 5);
    QPushButton* activate = Button(1070, QStringLiteral("发送激活令"));
    BindCommand(activate, m_commands, *this, RowBuild(*this, rt::kActivation, {1067, 1068, 1069}));
    grid->addWidget(activate, 3, 6);

    AddAddress(grid, 4, 1164, 1072);
    QPushButton* attributes = Button(1074, QStringLiteral("发送获取属性令"));
    BindCommand(attributes, m_commands, *this, RowBuild(*this, rt::kAttributes, {1164, 1072}));
    grid->addWidget(attributes, 4, 6);

    AddAddress(grid, 5, 1075, 1076);
    grid->addWidget(Label(QStringLiteral("命令类型")), 6, 0);
    // Spans columns 1 to 5 of row 6, beneath the address fields; the button stays in row 5, column
    // 6, so this command takes up two grid rows.
    grid->addWidget(Combo(1077,
                          {QStringLiteral("复位"), QStringLiteral("恢复出厂设置"),
                           QStringLiteral("设置二级单终端组网模式")},
                          {}),
                    6, 1, 1, 5);
    QPushButton* control = Button(1078, QStringLiteral("发送控制令"));
    BindCommand(control, m_commands, *this, RowBuild(*this, rt::kControl, {1075, 1076, 1077}));
    grid->addWidget(control, 5, 6);
    return group;
}

QWidget* CDialog4::BuildArchiveQueryRow() {
    auto* row = new QWidget;
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    AddAddress(grid, 0, 1064, 1065);
    grid->addWidget(Label(QStringLiteral("二级档案索引")), 0, 4);
    grid->addWidget(Combo(1066, NumberItems(1, 32), {}, true), 0, 5);
    QPushButton* query = Button(1102, QStringLiteral("发送查询档案令"));
    BindCommand(query, m_commands, *this, RowBuild(*this, rt::kArchiveQuery, {1064, 1065, 1066}));
    grid->addWidget(query, 0, 6);
    return row;
}

void CDialog4::InitPage() {
    for (int id : {1143, 1008, 1047, 1162, 1067, 1164, 1075, 1064})
        SetControlText(*this, id, QStringLiteral("0001"));
    SetControlText(*this, 1151, QStringLiteral("0000"));
    for (int id : {1073, 1098, 1100, 1053, 1062, 1068, 1072, 1076, 1065, 1055, 1057, 1069, 1066})
        SetControlText(*this, id, QStringLiteral("1"));
    for (int id : {1101, 1059, 1061, 1063})
        SetControlText(*this, id, QStringLiteral("0"));
    SetControlText(*this, 1077, QStringLiteral("复位"));
    for (int id : kParameterChecks) {
        // The id 0 has no check box, so looking it up would return null and the call on it would
        // crash.
        if (id != 0)
            findChild<QCheckBox*>(QString::number(id))->setChecked(false);
    }
    m_packets->InitGroup();
}
