/*
 * Lays out the gateway command page and turns its buttons into commands. Controls are registered
 * under a numeric id in m_controls, and later work goes through that map: filling defaults,
 * reading fields, writing values back and hiding the clone group. A click finds the command row
 * for its id, RunCommand gathers the fields that row names, and the built command goes out through
 * PageCommands::Send. The constructor creates the controls but leaves them unfilled; InitPage must
 * follow it, as it sets the default values, hides the clone group and attaches the format tip to
 * the time boxes.
 */
#include "pages/gateway/CDialog1.h"

#include "pages/SendPreview.h"
#include "pages/gateway/HexFormatTip.h"
#include "protocol/gateway/GatewayCommands.h"
#include "protocol/gateway/GatewayFields.h"
#include "session/PageCommands.h"
#include "widgets/CEditForHex.h"
#include "widgets/ComputedTip.h"
#include "widgets/FittingScrollArea.h"
#include "widgets/MessageBoxes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using varno::gateway::CommandRow;
using varno::gateway::Confirm;

namespace {

// The group box 1187 and its six buttons. Each is hidden and shown explicitly, because a child
// hidden on its own stays hidden when only its box is shown again.
constexpr int kCloneGroup[] = {1187, 1184, 1185, 1186, 1018, 1020, 1110};
const QColor kLightBlue(198, 226, 255);

QLabel* Label(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}

// Widgets side by side, left-aligned, as one cell of a group's grid.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    for (QWidget* w : widgets)
        row->addWidget(w);
    // The trailing stretch keeps the widgets to the left; code that adds to a finished row has to
    // insert before it.
    row->addStretch(1);
    return row;
}

} // namespace

CDialog1::CDialog1(PageCommands& commands, QWidget* parent) : QWidget(parent), m_commands(commands) {
    setObjectName(QStringLiteral("CDialog1"));
    LoadAccessCode();

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(6);
    column->addWidget(BuildConfigurationGroup());
    column->addWidget(BuildWirelessGroup());
    column->addWidget(BuildQueryGroup());
    auto* controlAndRetrieval = new QHBoxLayout;
    controlAndRetrieval->addWidget(BuildControlGroup());
    controlAndRetrieval->addWidget(BuildRetrievalGroup(), 1);
    column->addLayout(controlAndRetrieval);
    column->addWidget(BuildCloneGroup());
    column->addStretch(1);

    auto* scroll = new FittingScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

template <class W> W* CDialog1::Register(int id, W* widget) {
    // The map holds plain pointers, and ownership stays with the Qt parent. Registering an id
    // twice would make lookups return the later widget.
    widget->setObjectName(QString::number(id));
    m_controls.insert(id, widget);
    return widget;
}

QPushButton* CDialog1::CommandButton(int id, const QString& text, QWidget* parent) {
    auto* button = Register(id, new QPushButton(text, parent));
    // Keeps Enter from pressing this button when the page sits inside a QDialog.
    button->setAutoDefault(false);
    // Button 1008 goes through OnSetTimeClicked, which decides between the ordinary command and
    // service mode. Other ids with a command row run it directly; an id without a row gets no
    // click handler here and has to be connected elsewhere.
    if (id == 1008)
        connect(button, &QPushButton::clicked, this, &CDialog1::OnSetTimeClicked);
    else if (varno::gateway::FindCommandRow(id))
        connect(button, &QPushButton::clicked, this, [this, id] { RunCommand(id); });
    if (varno::gateway::FindCommandRow(id))
        ComputedTip::Attach(button, [this, id] { return PreviewOf(id); });
    return button;
}

QLineEdit* CDialog1::DigitEdit(int id, QWidget* parent) {
    auto* edit = Register(id, new QLineEdit(parent));
    edit->setAlignment(Qt::AlignCenter);
    // An empty text passes too, and no upper limit is set here; values that BuildCommand adjusts
    // come back as rewrites.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setFixedWidth(56);
    return edit;
}

QComboBox* CDialog1::List(int id, QWidget* parent) {
    auto* list = Register(id, new QComboBox(parent));
    list->setEditable(true);
    // Typed text counts as the field's value but does not become a new list item.
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setMaxVisibleItems(12);
    list->setFixedWidth(64);
    return list;
}

CEditForHex* CDialog1::TimeBox(int id, QWidget* parent) {
    auto* box = Register(id, new CEditForHex(parent));
    box->setAlignment(Qt::AlignCenter);
    box->setFixedWidth(34);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, kLightBlue);
    box->setPalette(palette);
    return box;
}

QGroupBox* CDialog1::BuildConfigurationGroup() {
    auto* group = new QGroupBox(QStringLiteral("配置类命令"));
    auto* grid = new QGridLayout(group);
    auto* timeRow = Row({Label(QStringLiteral("时间："), group)});
    // Row ends in a stretch, so count() - 1 is the slot just before it: with label and stretch in
    // place the first box goes in at index 1, the next at index 2, and the set button after the
    // last box.
    for (int id : kTimeBoxes)
        timeRow->insertWidget(timeRow->count() - 1, TimeBox(id, group));
    timeRow->insertWidget(timeRow->count() - 1, CommandButton(1008, QStringLiteral("设定"), group));
    grid->addLayout(timeRow, 0, 0);
    grid->addLayout(Row({Label(QStringLiteral("终端更新报告："), group),
                         CommandButton(1005, QStringLiteral("开启"), group),
                         CommandButton(1007, QStringLiteral("关闭"), group)}),
                    0, 1);
    grid->addLayout(Row({Label(QStringLiteral("展示编号："), group), List(1050, group),
                         CommandButton(1009, QStringLiteral("开启显示"), group),
                         CommandButton(1010, QStringLiteral("关闭显示"), group)}),
                    1, 0);
    grid->addLayout(Row({Label(QStringLiteral("心跳周期："), group), DigitEdit(1143, group),
                         CommandButton(1012, QStringLiteral("设定"), group)}),
                    1, 1);
    grid->addLayout(Row({Label(QStringLiteral("功率等级："), group), List(1058, group),
                         CommandButton(1049, QStringLiteral("设定"), group)}),
                    2, 0);
    grid->addLayout(Row({CommandButton(1108, QStringLiteral("恢复出厂"), group)}), 2, 1);
    return group;
}

QGroupBox* CDialog1::BuildWirelessGroup() {
    auto* group = new QGroupBox(QStringLiteral("无线类命令"));
    auto* grid = new QGridLayout(group);
    grid->addLayout(Row({Label(QStringLiteral("频率号："), group), DigitEdit(1144, group),
                         CommandButton(1013, QStringLiteral("设定"), group)}),
                    0, 0);
    grid->addLayout(Row({CommandButton(1027, QStringLiteral("单终端组网"), group),
                         CommandButton(1016, QStringLiteral("删除在网终端"), group)}),
                    0, 1);
    grid->addLayout(Row({Label(QStringLiteral("携带网内终端跳转到"), group), List(1052, group),
                         CommandButton(1015, QStringLiteral("跳转"), group)}),
                    1, 0);
    grid->addLayout(Row({Label(QStringLiteral("单独跳转到"), group), List(1053, group),
                         CommandButton(1024, QStringLiteral("跳转"), group)}),
                    1, 1);
    grid->addLayout(Row({Label(QStringLiteral("循环次数："), group), DigitEdit(1025, group),
                         CommandButton(1026, QStringLiteral("多终端组网"), group)}),
                    2, 0);
    grid->addLayout(Row({CommandButton(1042, QStringLiteral("停止可用频率搜索"), group)}), 2, 1);
    grid->addLayout(Row({Label(QStringLiteral("循环次数："), group), DigitEdit(1145, group),
                         CommandButton(1030, QStringLiteral("自身可用频率搜索"), group)}),
                    3, 0);
    grid->addLayout(Row({Label(QStringLiteral("循环次数："), group), DigitEdit(1148, group),
                         CommandButton(1040, QStringLiteral("频段内可用频率搜索"), group)}),
                    3, 1);
    return group;
}

QGroupBox* CDialog1::BuildQueryGroup() {
    auto* group = new QGroupBox(QStringLiteral("查询类命令"));
    auto* layout = new QVBoxLayout(group);
    auto* plain = new QGridLayout;
    const std::pair<int, const char*> queries[] = {{1031, "获取当前时间"}, {1006, "获取无线属性"},
                                                   {1033, "获取运行信息"}, {1034, "获取序列号"},
                                                   {1035, "查询版本"},     {1011, "查询展示编号"}};
    // Fills two rows of three: i = 4 (button 1035) lands in row 1, column 1.
    for (int i = 0; i < 6; ++i)
        plain->addWidget(CommandButton(queries[i].first, QString::fromUtf8(queries[i].second), group), i / 3,
                         i % 3);
    layout->addLayout(plain);
    layout->addLayout(Row({Label(QStringLiteral("类别："), group), List(1054, group),
                           Label(QStringLiteral("组号："), group), List(1056, group),
                           CommandButton(1038, QStringLiteral("终端通讯异常查询"), group)}));
    layout->addLayout(Row({Label(QStringLiteral("类别："), group), List(1055, group),
                           Label(QStringLiteral("组号："), group), List(1057, group),
                           CommandButton(1044, QStringLiteral("终端通讯失联查询"), group)}));
    layout->addLayout(Row({Label(QStringLiteral("一级ID："), group), DigitEdit(1147, group),
                           CommandButton(1032, QStringLiteral("获取终端最新状态"), group)}));
    return group;
}

QGroupBox* CDialog1::BuildControlGroup() {
    auto* group = new QGroupBox(QStringLiteral("控制类命令"));
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(CommandButton(1109, QStringLiteral("复位"), group));
    layout->addStretch(1);
    return group;
}

QGroupBox* CDialog1::BuildRetrievalGroup() {
    auto* group = new QGroupBox(QStringLiteral("检索类命令"));
    auto* layout = new QVBoxLayout(group);
    layout->addLayout(Row({CommandButton(1046, QStringLiteral("建立终端静态属性检索表"), group)}));
    layout->addLayout(Row({Label(QStringLiteral("一级ID："), group), DigitEdit(1047, group),
                           CommandButton(1048, QStringLiteral("获取终端属性"), group)}));
    return group;
}

// The transfer buttons only call the session, which owns the clone transfer.
QGroupBox* CDialog1::BuildCloneGroup() {
    auto* group = Register(1187, new QGroupBox(QStringLiteral("备份与克隆类命令")));
    auto* grid = new QGridLayout(group);
    const std::pair<int, const char*> buttons[] = {{1184, "启动备份"},     {1185, "启动复原"},
                                                   {1186, "获取克隆参数"}, {1018, "读出克隆数据"},
                                                   {1110, "打开克隆文件"}, {1020, "写入克隆数据"}};
    for (int i = 0; i < 6; ++i)
        grid->addWidget(CommandButton(buttons[i].first, QString::fromUtf8(buttons[i].second), group), i / 3,
                        i % 3);
    const auto onClick = [this](int id, void (PageCommands::*step)()) {
        // Finds the button in m_controls, so it has to run after the loop above has registered it.
        // The member pointer names the session call, which is made on m_commands at each click.
        connect(static_cast<QPushButton*>(m_controls.value(id)), &QPushButton::clicked, this,
                [this, step] { (m_commands.*step)(); });
    };
    onClick(1018, &PageCommands::StartCloneRead);
    onClick(1110, &PageCommands::ChooseCloneSource);
    onClick(1020, &PageCommands::StartCloneWrite);
    return group;
}

void CDialog1::InitPage() {
    for (const varno::gateway::FieldDefault& field : varno::gateway::FieldDefaults()) {
        // A null result means the field is not a list; such fields, and lists without items, just
        // take the shown text. The ids in the defaults must already be registered, as the setter
        // does not check for a missing control.
        auto* list = qobject_cast<QComboBox*>(m_controls.value(field.id));
        if (!list || field.items.empty()) {
            SetFieldText(field.id, QString::fromStdString(field.shown));
            continue;
        }
        // Emptied first, so running InitPage again does not double the items.
        list->clear();
        for (const std::string& item : field.items)
            list->addItem(QString::fromStdString(item));
        // findText gives -1 for a shown text that is not among the items, and the list then has
        // nothing selected.
        list->setCurrentIndex(list->findText(QString::fromStdString(field.shown)));
    }

    // Stays hidden until OnSetTimeClicked finds the access code in the time boxes.
    SetCloneGroupVisible(false);

    auto* tip = new HexFormatTip(this);
    for (int id : kTimeBoxes)
        tip->Attach(m_controls.value(id));
}

void CDialog1::LoadAccessCode() {
    // The built-in code is set first, so an unset, empty or unparsable variable leaves it in
    // force; only the unparsable case logs a warning.
    m_accessCode = varno::gateway::DefaultAccessCode();
    const QByteArray setting = qgetenv(kAccessCodeVariable);
    if (setting.isEmpty())
        return;
    if (const auto code = varno::gateway::ParseAccessCode(QString::fromUtf8(setting).toStdU32String())) {
        m_accessCode = *code;
        return;
    }
    qWarning("%s is not four texts of one or two characters; the built-in code stays", kAccessCodeVariable);
}

QString CDialog1::FieldText(int id) const {
    QWidget* field = m_controls.value(id);
    // A list returns the text in its edit part, typed or chosen. Anything else is cast to a line
    // edit unchecked, so the id of a button or group box must not be passed here.
    if (auto* list = qobject_cast<QComboBox*>(field))
        return list->currentText();
    return static_cast<QLineEdit*>(field)->text();
}

void CDialog1::SetFieldText(int id, const QString& text) {
    QWidget* field = m_controls.value(id);
    // Changes the visible text only; the selected index stays, and the text may be one the list
    // does not contain.
    if (auto* list = qobject_cast<QComboBox*>(field))
        list->setEditText(text);
    else
        static_cast<QLineEdit*>(field)->setText(text);
}

void CDialog1::SetCloneGroupVisible(bool visible) {
    for (int id : kCloneGroup)
        m_controls.value(id)->setVisible(visible);
}

// The time row's button doubles as the service-mode switch.
void CDialog1::OnSetTimeClicked() {
    varno::gateway::AccessCode typed;
    // Box order matters: the text of box i becomes part i of the typed code.
    for (int i = 0; i < 4; ++i)
        typed[i] = FieldText(kTimeBoxes[i]).toStdU32String();
    // Without a match the click is the ordinary set-time command. With a match RunCommand is
    // skipped, so this click does not send the code typed into the time boxes as a time.
    if (!varno::gateway::MatchesAccessCode(m_accessCode, typed)) {
        RunCommand(1008);
        return;
    }
    SetCloneGroupVisible(true);
    m_commands.EnterServiceMode();
}

void CDialog1::RunCommand(int button) {
    // Needs a button id that has a command row, since the pointer is not checked; CommandButton
    // connects this function only to ids for which a row was found.
    const CommandRow* row = varno::gateway::FindCommandRow(button);
    const QString confirmText = QString::fromStdString(row->confirmText);
    // This question comes before the session is involved; a no ends the click without a field
    // being read.
    if (row->confirm == Confirm::BeforeLinkCheck && !varno::AskConfirm(this, confirmText))
        return;
    // The builder captures locals by reference, so it must run before this function returns. The
    // fields are read when it runs, not at the moment of the click.
    m_commands.Send({[&]() -> std::optional<Outgoing> {
        const varno::gateway::BuiltCommand built = varno::gateway::BuildCommand(*row, FieldTextsOf(*row));
        // Adjusted values are written back before the question below, so the user sees them while
        // confirming; a no cancels the send, but the rewritten fields stay.
        for (const auto& [id, text] : built.rewrites)
            SetFieldText(id, QString::fromStdU32String(text));
        if (row->confirm == Confirm::AfterBuild && !varno::AskConfirm(this, confirmText))
            return std::nullopt;
        return Outgoing::Command(built.command);
    }});
}

varno::gateway::FieldTexts CDialog1::FieldTextsOf(const CommandRow& row) const {
    varno::gateway::FieldTexts fields;
    // Only the fields this row uses are read, each stored under its control id for BuildCommand.
    for (int id : varno::gateway::FieldsOf(row))
        fields[id] = FieldText(id).toStdU32String();
    return fields;
}

// The fields as they stand; clamped values are shown clamped but not written back.
QString CDialog1::PreviewOf(int button) const {
    // The tip is attached only to ids with a row, so this lookup finds one. Confirmations are left
    // to RunCommand; nothing is asked or sent here.
    const CommandRow* row = varno::gateway::FindCommandRow(button);
    const varno::gateway::BuiltCommand built = varno::gateway::BuildCommand(*row, FieldTextsOf(*row));
    return SendPreviewText(m_commands, Outgoing::Command(built.command));
}
