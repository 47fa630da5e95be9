#include "pages/gateway/GatewayPage.h"

#include "pages/SendPreview.h"
#include "pages/gateway/HexFormatTip.h"
#include "protocol/gateway/GatewayCommands.h"
#include "protocol/gateway/GatewayControlIds.h"
#include "protocol/gateway/GatewayFields.h"
#include "session/PageCommands.h"
#include "widgets/ComputedTip.h"
#include "widgets/ControlById.h"
#include "widgets/FittingScrollArea.h"
#include "widgets/HexByteEdit.h"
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
namespace ids = varno::gateway::ids;

namespace {

constexpr int kCloneGroupControls[] = {ids::kCloneGroup,         ids::kStartBackup,   ids::kStartRestore,
                                       ids::kGetCloneParameters, ids::kReadCloneData, ids::kWriteCloneData,
                                       ids::kOpenCloneFile};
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
    row->addStretch(1);
    return row;
}

} // namespace

GatewayPage::GatewayPage(PageCommands& commands, QWidget* parent) : QWidget(parent), m_commands(commands) {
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

template <class W> W* GatewayPage::Register(int id, W* widget) {
    widget->setObjectName(QString::number(id));
    return widget;
}

QPushButton* GatewayPage::CommandButton(int id, const QString& text, QWidget* parent) {
    auto* button = Register(id, new QPushButton(text, parent));
    button->setAutoDefault(false);
    if (id == ids::kSetTime)
        connect(button, &QPushButton::clicked, this, &GatewayPage::OnSetTimeClicked);
    else if (varno::gateway::FindCommandRow(id))
        connect(button, &QPushButton::clicked, this, [this, id] { RunCommand(id); });
    if (varno::gateway::FindCommandRow(id))
        ComputedTip::Attach(button, [this, id] { return PreviewOf(id); });
    return button;
}

QLineEdit* GatewayPage::DigitEdit(int id, QWidget* parent) {
    auto* edit = Register(id, new QLineEdit(parent));
    edit->setAlignment(Qt::AlignCenter);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setFixedWidth(56);
    return edit;
}

QComboBox* GatewayPage::List(int id, QWidget* parent) {
    auto* list = Register(id, new QComboBox(parent));
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setMaxVisibleItems(12);
    list->setFixedWidth(64);
    return list;
}

HexByteEdit* GatewayPage::TimeBox(int id, QWidget* parent) {
    auto* box = Register(id, new HexByteEdit(parent));
    box->setAlignment(Qt::AlignCenter);
    box->setFixedWidth(34);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, kLightBlue);
    box->setPalette(palette);
    return box;
}

QGroupBox* GatewayPage::BuildConfigurationGroup() {
    auto* group = new QGroupBox(QStringLiteral("配置类命令"));
    auto* grid = new QGridLayout(group);
    auto* timeRow = Row({Label(QStringLiteral("时间："), group)});
    for (int id : ids::kTimeBoxes)
        timeRow->insertWidget(timeRow->count() - 1, TimeBox(id, group));
    timeRow->insertWidget(timeRow->count() - 1, CommandButton(ids::kSetTime, QStringLiteral("设定"), group));
    grid->addLayout(timeRow, 0, 0);
    grid->addLayout(Row({Label(QStringLiteral("终端更新报告："), group),
                         CommandButton(ids::kUpdateReportsOn, QStringLiteral("开启"), group),
                         CommandButton(ids::kUpdateReportsOff, QStringLiteral("关闭"), group)}),
                    0, 1);
    grid->addLayout(Row({Label(QStringLiteral("展示编号："), group), List(ids::kDisplayNumber, group),
                         CommandButton(ids::kDisplayNumberOn, QStringLiteral("开启显示"), group),
                         CommandButton(ids::kDisplayNumberOff, QStringLiteral("关闭显示"), group)}),
                    1, 0);
    grid->addLayout(Row({Label(QStringLiteral("心跳周期："), group), DigitEdit(ids::kHeartbeatPeriod, group),
                         CommandButton(ids::kSetHeartbeatPeriod, QStringLiteral("设定"), group)}),
                    1, 1);
    grid->addLayout(Row({Label(QStringLiteral("功率等级："), group), List(ids::kPowerLevel, group),
                         CommandButton(ids::kSetPowerLevel, QStringLiteral("设定"), group)}),
                    2, 0);
    grid->addLayout(Row({CommandButton(ids::kFactoryReset, QStringLiteral("恢复出厂"), group)}), 2, 1);
    return group;
}

QGroupBox* GatewayPage::BuildWirelessGroup() {
    auto* group = new QGroupBox(QStringLiteral("无线类命令"));
    auto* grid = new QGridLayout(group);
    grid->addLayout(Row({Label(QStringLiteral("频率号："), group), DigitEdit(ids::kFrequencyNumber, group),
                         CommandButton(ids::kSetFrequencyNumber, QStringLiteral("设定"), group)}),
                    0, 0);
    grid->addLayout(Row({CommandButton(ids::kSingleNetworking, QStringLiteral("单终端组网"), group),
                         CommandButton(ids::kDeleteTerminals, QStringLiteral("删除在网终端"), group)}),
                    0, 1);
    grid->addLayout(
        Row({Label(QStringLiteral("携带网内终端跳转到"), group), List(ids::kJumpWithTerminalsTarget, group),
             CommandButton(ids::kJumpWithTerminals, QStringLiteral("跳转"), group)}),
        1, 0);
    grid->addLayout(Row({Label(QStringLiteral("单独跳转到"), group), List(ids::kJumpAloneTarget, group),
                         CommandButton(ids::kJumpAlone, QStringLiteral("跳转"), group)}),
                    1, 1);
    grid->addLayout(Row({Label(QStringLiteral("循环次数："), group), DigitEdit(ids::kNetworkingRounds, group),
                         CommandButton(ids::kMultiNetworking, QStringLiteral("多终端组网"), group)}),
                    2, 0);
    grid->addLayout(
        Row({CommandButton(ids::kStopFrequencySearch, QStringLiteral("停止可用频率搜索"), group)}), 2, 1);
    grid->addLayout(Row({Label(QStringLiteral("循环次数："), group), DigitEdit(ids::kOwnSearchRounds, group),
                         CommandButton(ids::kOwnFrequencySearch, QStringLiteral("自身可用频率搜索"), group)}),
                    3, 0);
    grid->addLayout(
        Row({Label(QStringLiteral("循环次数："), group), DigitEdit(ids::kBandSearchRounds, group),
             CommandButton(ids::kBandFrequencySearch, QStringLiteral("频段内可用频率搜索"), group)}),
        3, 1);
    return group;
}

QGroupBox* GatewayPage::BuildQueryGroup() {
    auto* group = new QGroupBox(QStringLiteral("查询类命令"));
    auto* layout = new QVBoxLayout(group);
    auto* plain = new QGridLayout;
    const std::pair<int, const char*> queries[] = {
        {ids::kGetCurrentTime, "获取当前时间"}, {ids::kGetWireless, "获取无线属性"},
        {ids::kGetRunning, "获取运行信息"},     {ids::kGetSerialNumber, "获取序列号"},
        {ids::kQueryVersion, "查询版本"},       {ids::kQueryDisplayNumbers, "查询展示编号"}};
    for (int i = 0; i < 6; ++i)
        plain->addWidget(CommandButton(queries[i].first, QString::fromUtf8(queries[i].second), group), i / 3,
                         i % 3);
    layout->addLayout(plain);
    layout->addLayout(Row({Label(QStringLiteral("类别："), group), List(ids::kAnomalyClass, group),
                           Label(QStringLiteral("组号："), group), List(ids::kAnomalyGroup, group),
                           CommandButton(ids::kAnomalyQuery, QStringLiteral("终端通讯异常查询"), group)}));
    layout->addLayout(
        Row({Label(QStringLiteral("类别："), group), List(ids::kLostContactClass, group),
             Label(QStringLiteral("组号："), group), List(ids::kLostContactGroup, group),
             CommandButton(ids::kLostContactQuery, QStringLiteral("终端通讯失联查询"), group)}));
    layout->addLayout(
        Row({Label(QStringLiteral("一级ID："), group), DigitEdit(ids::kStatusTerminalId, group),
             CommandButton(ids::kGetTerminalStatus, QStringLiteral("获取终端最新状态"), group)}));
    return group;
}

QGroupBox* GatewayPage::BuildControlGroup() {
    auto* group = new QGroupBox(QStringLiteral("控制类命令"));
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(CommandButton(ids::kReset, QStringLiteral("复位"), group));
    layout->addStretch(1);
    return group;
}

QGroupBox* GatewayPage::BuildRetrievalGroup() {
    auto* group = new QGroupBox(QStringLiteral("检索类命令"));
    auto* layout = new QVBoxLayout(group);
    layout->addLayout(
        Row({CommandButton(ids::kBuildAttributeTable, QStringLiteral("建立终端静态属性检索表"), group)}));
    layout->addLayout(
        Row({Label(QStringLiteral("一级ID："), group), DigitEdit(ids::kAttributesTerminalId, group),
             CommandButton(ids::kGetTerminalAttributes, QStringLiteral("获取终端属性"), group)}));
    return group;
}

// The transfer buttons only call the session, which owns the clone transfer.
QGroupBox* GatewayPage::BuildCloneGroup() {
    auto* group = Register(ids::kCloneGroup, new QGroupBox(QStringLiteral("备份与克隆类命令")));
    auto* grid = new QGridLayout(group);
    const std::pair<int, const char*> buttons[] = {{ids::kStartBackup, "启动备份"},
                                                   {ids::kStartRestore, "启动复原"},
                                                   {ids::kGetCloneParameters, "获取克隆参数"},
                                                   {ids::kReadCloneData, "读出克隆数据"},
                                                   {ids::kOpenCloneFile, "打开克隆文件"},
                                                   {ids::kWriteCloneData, "写入克隆数据"}};
    for (int i = 0; i < 6; ++i)
        grid->addWidget(CommandButton(buttons[i].first, QString::fromUtf8(buttons[i].second), group), i / 3,
                        i % 3);
    const auto onClick = [this, group](int id, void (PageCommands::*step)()) {
        connect(varno::Control<QPushButton>(*group, id), &QPushButton::clicked, this,
                [this, step] { (m_commands.*step)(); });
    };
    onClick(ids::kReadCloneData, &PageCommands::StartCloneRead);
    onClick(ids::kOpenCloneFile, &PageCommands::ChooseCloneSource);
    onClick(ids::kWriteCloneData, &PageCommands::StartCloneWrite);
    return group;
}

void GatewayPage::InitPage() {
    for (const varno::gateway::FieldDefault& field : varno::gateway::FieldDefaults()) {
        auto* list = varno::Control<QComboBox>(*this, field.id);
        if (!list || field.items.empty()) {
            varno::SetControlText(*this, field.id, QString::fromStdString(field.shown));
            continue;
        }
        list->clear();
        for (const std::string& item : field.items)
            list->addItem(QString::fromStdString(item));
        list->setCurrentIndex(list->findText(QString::fromStdString(field.shown)));
    }

    SetCloneGroupVisible(false);

    auto* tip = new HexFormatTip(this);
    for (int id : ids::kTimeBoxes)
        tip->Attach(varno::FindControl(*this, id));
}

void GatewayPage::LoadAccessCode() {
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

void GatewayPage::SetCloneGroupVisible(bool visible) {
    for (int id : kCloneGroupControls)
        varno::FindControl(*this, id)->setVisible(visible);
}

// The time row's button doubles as the service-mode switch.
void GatewayPage::OnSetTimeClicked() {
    varno::gateway::AccessCode typed;
    for (int i = 0; i < 4; ++i)
        typed[i] = varno::ControlText(*this, ids::kTimeBoxes[i]).toStdU32String();
    if (!varno::gateway::MatchesAccessCode(m_accessCode, typed)) {
        RunCommand(ids::kSetTime);
        return;
    }
    SetCloneGroupVisible(true);
    m_commands.EnterServiceMode();
}

void GatewayPage::RunCommand(int button) {
    const CommandRow* row = varno::gateway::FindCommandRow(button);
    const QString confirmText = QString::fromStdString(row->confirmText);
    if (row->confirm == Confirm::BeforeLinkCheck && !varno::AskConfirm(this, confirmText))
        return;
    m_commands.Send({[&]() -> std::optional<Outgoing> {
        const varno::gateway::BuiltCommand built = varno::gateway::BuildCommand(*row, FieldTextsOf(*row));
        for (const auto& [id, text] : built.rewrites)
            varno::SetControlText(*this, id, QString::fromStdU32String(text));
        if (row->confirm == Confirm::AfterBuild && !varno::AskConfirm(this, confirmText))
            return std::nullopt;
        return Outgoing::Command(built.command);
    }});
}

varno::gateway::FieldTexts GatewayPage::FieldTextsOf(const CommandRow& row) const {
    varno::gateway::FieldTexts fields;
    for (int id : varno::gateway::FieldsOf(row))
        fields[id] = varno::ControlText(*this, id).toStdU32String();
    return fields;
}

// The fields as they stand; clamped values are shown clamped but not written back.
QString GatewayPage::PreviewOf(int button) const {
    const CommandRow* row = varno::gateway::FindCommandRow(button);
    const varno::gateway::BuiltCommand built = varno::gateway::BuildCommand(*row, FieldTextsOf(*row));
    return SendPreviewText(m_commands, Outgoing::Command(built.command));
}
