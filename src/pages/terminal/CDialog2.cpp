/*
 * Builds the first-level terminal tab: quick commands, synchronous and asynchronous wake commands,
 * and a packet group. Widgets carry numeric ids, and each command button is bound to a builder
 * that gets the page, a command description and the ids of its input fields. The constructor
 * creates the groups, InitPage() then writes the starting values, and ShowHiddenControls() later
 * reveals the controls that start out hidden.
 */
#include "pages/terminal/CDialog2.h"

#include "pages/terminal/PacketGroup.h"
#include "pages/terminal/PageKit.h"
#include "pages/terminal/QuickGroup.h"
#include "protocol/terminal/FirstLevelCommands.h"
#include "session/PageCommands.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace terminal_page;
namespace fl = varno::terminal::first_level;

namespace {

constexpr CommandDataBoxIds kQuickBox{.command = 1063, .id = 1147, .count = 1148, .box = 1145};
// Ties together the controls of the multi-terminal wake command: command combo 1100, ID field
// 1008, packet total 1151 and data box 1012. The write button and the send button both use this
// set, so they work on the same box.
constexpr CommandDataBoxIds kWakeBox{.command = 1100, .id = 1008, .count = 1151, .box = 1012};

// Shown only in the gateway page's hidden mode: the wake command combos, their labels
// and "全部唤醒令".
constexpr int kHiddenIds[] = {1011, 1053, 1055, 1057, 1059, 1100, 1188, 1189, 1190, 1191, 1192};

// Columns 1 and 3 hold the entry fields and share the spare width. Captions and buttons in the
// other columns keep their natural size.
QGridLayout* GroupGrid(QGroupBox* group) {
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return grid;
}

} // namespace

CDialog2::CDialog2(PageCommands& commands, QWidget* parent) : QWidget(parent), m_commands(commands) {
    setObjectName(QStringLiteral("CDialog2"));
    QVBoxLayout* layout = ScrollingContent(this);
    layout->addWidget(BuildQuickGroup());
    layout->addWidget(BuildSyncWakeGroup());
    layout->addWidget(BuildAsyncWakeGroup());
    auto* transport = new QGroupBox(QStringLiteral("传输类命令"));
    // Created without a parent; adding it to the transport group's layout makes that group its
    // owner. The pointer is kept because InitPage() also has to initialise this group.
    m_packets = new PacketGroup(m_commands, varno::terminal::kFirstLevelPackets);
    (new QVBoxLayout(transport))->addWidget(m_packets);
    layout->addWidget(transport);
    layout->addStretch();
}

QWidget* CDialog2::BuildQuickGroup() {
    // Static, so it is built once on the first call. Its members are filled by position, which
    // means the order of these values must follow the struct.
    static const QuickGroupVariant variant{QStringLiteral("快捷令"),
                                           QStringLiteral("业务类别"),
                                           QStringLiteral("命令数据"),
                                           1147,
                                           false,
                                           1148,
                                           false,
                                           1022,
                                           kQuickBox,
                                           fl::kSingleQuick,
                                           fl::kCategoryQuick,
                                           fl::kMultiQuick};
    // The qualified name is needed: inside the class, the member function of the same name hides
    // the free function that does the work.
    return terminal_page::BuildQuickGroup(m_commands, *this, variant);
}

QWidget* CDialog2::BuildSyncWakeGroup() {
    auto* group = new QGroupBox(QStringLiteral("同步唤醒令"));
    QGridLayout* grid = GroupGrid(group);
    const QStringList hiddenCommands = NumberItems(0, 8);
    // Lays out one command per row: caption, field, command label, command combo, button. The
    // label and combo in columns 2 and 3 have ids listed in kHiddenIds, so normally only the
    // caption, the field and the button are seen.
    const auto row = [&](int r, QWidget* caption, QWidget* field, int labelId, int comboId,
                         QPushButton* button) {
        grid->addWidget(caption, r, 0);
        grid->addWidget(field, r, 1);
        grid->addWidget(Label(QStringLiteral("命令"), labelId), r, 2);
        grid->addWidget(Combo(comboId, hiddenCommands, {}), r, 3);
        grid->addWidget(button, r, 4);
    };

    QPushButton* single = Button(1006, QStringLiteral("单终端唤醒令"));
    // The builder gets ids and not widgets, because fields 1010 and 1053 are created only in the
    // next statement and the group joins the page later still. They cannot be looked up at this
    // point.
    BindCommand(single, m_commands, *this, RowBuild(*this, fl::kSingleWake, {1010, 1053}));
    row(0, Label(QStringLiteral("一级ID")), TextEdit(1010, {}), 1188, 1053, single);

    QPushButton* byClass = Button(1110, QStringLiteral("同类别唤醒令"));
    BindCommand(byClass, m_commands, *this, RowBuild(*this, fl::kClassWake, {1062, 1059}));
    row(1, Label(QStringLiteral("功耗类别")), Combo(1062, NumberItems(1, 7), {}), 1189, 1059, byClass);

    QPushButton* broadcast = Button(1007, QStringLiteral("广播唤醒令"));
    BindCommand(broadcast, m_commands, *this, RowBuild(*this, fl::kBroadcastWake, {1061, 1057}));
    row(2, Label(QStringLiteral("倒计周期")), Combo(1061, NumberItems(1, 15), {}), 1190, 1057, broadcast);

    QPushButton* write = Button(1097, QStringLiteral("写入命令数据框"));
    // This button works on the page only: it gets the control ids of the wake box and no access to
    // the command session. Sending is left to button 1005 below.
    connect(write, &QPushButton::clicked, this, [this] { WriteCommandEntry(*this, kWakeBox); });
    row(3, Label(QStringLiteral("一级ID")), DigitsEdit(1008, {}), 1191, 1100, write);

    grid->addWidget(Label(QStringLiteral("客包总数")), 4, 0);
    grid->addWidget(DigitsEdit(1151, {}), 4, 1);

    grid->addWidget(Label(QStringLiteral("命令数据框")), 5, 0);
    grid->addWidget(DataText(1012, true), 5, 1, 1, 3);
    QPushButton* multi = Button(1005, QStringLiteral("多终端唤醒令"));
    BindCommand(multi, m_commands, *this, MultiTerminalBuild(*this, fl::kMultiWake, kWakeBox));
    grid->addWidget(multi, 5, 4);

    QPushButton* all = Button(1011, QStringLiteral("全部唤醒令"));
    BindCommand(all, m_commands, *this, RowBuild(*this, fl::kWakeAll, {1055}));
    grid->addWidget(all, 6, 1);
    grid->addWidget(Label(QStringLiteral("命令"), 1192), 6, 2);
    grid->addWidget(Combo(1055, hiddenCommands, {}), 6, 3);

    // Runs last, when the widgets already belong to the group, and searches the group because it
    // is not part of the page yet. An explicit hide also lasts when the parent is shown later. Row
    // 6 disappears completely, as its button 1011, label 1192 and combo 1055 are all in the list.
    for (int id : kHiddenIds) {
        if (QWidget* w = group->findChild<QWidget*>(QString::number(id)))
            w->setVisible(false);
    }
    return group;
}

QWidget* CDialog2::BuildAsyncWakeGroup() {
    auto* group = new QGroupBox(QStringLiteral("异步唤醒令"));
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    grid->addWidget(Label(QStringLiteral("一级ID")), 0, 0);
    grid->addWidget(TextEdit(1144, {}), 0, 1);
    QPushButton* start = Button(1129, QStringLiteral("终端唤醒启动"));
    BindCommand(start, m_commands, *this, RowBuild(*this, fl::kWakeStart, {1144}));
    grid->addWidget(start, 0, 2);
    QPushButton* stop = Button(1018, QStringLiteral("终端唤醒停止"));
    // The id list is empty because the stop command takes no field from the page.
    BindCommand(stop, m_commands, *this, RowBuild(*this, fl::kWakeStop, {}));
    grid->addWidget(stop, 0, 3);
    return group;
}

// Values are set by id across the whole page, so the groups must exist before this is called. The
// packet group fills in its own controls at the end.
void CDialog2::InitPage() {
    for (int id : {1143, 1147, 1010, 1008, 1144})
        SetControlText(*this, id, QStringLiteral("0001"));
    for (int id : {1148, 1151})
        SetControlText(*this, id, QStringLiteral("0000"));
    for (int id : {1073, 1098, 1063, 1061, 1062})
        SetControlText(*this, id, QStringLiteral("1"));
    // The hidden command combos need a value too, since their ids are passed to the wake builders
    // whether or not they are visible. Untouched, combo 1053 stands at 0 for the single wake
    // command.
    for (int id : {1101, 1100, 1053, 1055, 1057, 1059})
        SetControlText(*this, id, QStringLiteral("0"));
    m_packets->InitGroup();
}

// Searches from the page, which contains the group by now. Calling it again changes nothing, and
// there is no counterpart here that hides the controls again.
void CDialog2::ShowHiddenControls() {
    for (int id : kHiddenIds) {
        if (QWidget* w = findChild<QWidget*>(QString::number(id)))
            w->setVisible(true);
    }
}
