#include "pages/gateway/GatewayPage.h"

#include "client/ConsoleClient.h"
#include "pages/common/PageKit.h"
#include "pages/common/TableBinding.h"
#include "pages/gateway/CloneSourceDialog.h"
#include "pages/gateway/HexFormatTip.h"
#include "protocol/gateway/GatewayControlIds.h"
#include "protocol/gateway/GatewayTable.h"
#include "widgets/CloneProgressView.h"
#include "widgets/ControlById.h"
#include "widgets/FittingScrollArea.h"
#include "widgets/HexByteEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <span>

using varno::gateway::GatewayTable;
namespace ids = varno::gateway::ids;

namespace {

const QColor kLightBlue(198, 226, 255);

// A field with its label from the table in front of it.
struct Labelled {
    QLabel* label;
    QWidget* field;
};

// Takes a field that is already numbered, since the label is looked up from the table and the
// widget alone. The label gets the group as its parent, like the field, so both are deleted with
// it.
Labelled WithLabel(QWidget* field, QWidget* parent) {
    QLabel* label = page_kit::LabelFor(GatewayTable(), field);
    label->setParent(parent);
    return {label, field};
}

// One widget of a row, or a field with its label.
struct Cell {
    // Both constructors are implicit on purpose of use: a braced list passed to Row() can mix bare
    // widgets with the results of WithLabel().
    Cell(QWidget* widget) : widget(widget) {}
    Cell(const Labelled& labelled) : label(labelled.label), widget(labelled.field) {}
    QWidget* label = nullptr;
    QWidget* widget;
};

// Widgets side by side, left-aligned, as one cell of a group's grid; a braced list keeps
// the order the widgets are made in, which is their tab order.
QHBoxLayout* Row(std::initializer_list<Cell> cells) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    for (const Cell& cell : cells) {
        if (cell.label)
            row->addWidget(cell.label);
        row->addWidget(cell.widget);
    }
    // The stretch is the last item of every row and pushes the widgets to the left.
    // BuildConfigurationGroup() relies on it being last when it inserts more widgets in front of
    // it.
    row->addStretch(1);
    return row;
}

} // namespace

GatewayPage::GatewayPage(varno::client::ConsoleClient& client, QWidget* parent)
    : QWidget(parent), m_client(client), m_chooseSource([this] { return ChooseCloneSource(window()); }) {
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
    page_kit::BindTable(client, *this, GatewayTable(), {ids::kSetTime});
    connect(varno::Control<QPushButton>(*this, ids::kSetTime), &QPushButton::clicked, this,
            &GatewayPage::OnSetTimeClicked);
}

// The id must belong to a button of the table, because the lookup result is dereferenced straight
// away. A new button therefore needs its table row first.
QPushButton* GatewayPage::CommandButton(int id, QWidget* parent) {
    const std::string_view caption = GatewayTable().FindButton(id)->caption;
    // A string_view need not end in a zero byte, so its length is passed along with the pointer.
    auto* button = page_kit::Numbered(
        id,
        new QPushButton(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())), parent));
    // In a dialog, Qt lets Enter press an auto-default button. Turning this off keeps a stray
    // Enter in a field from sending a command.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* GatewayPage::DigitEdit(int id, QWidget* parent) {
    QLineEdit* edit = page_kit::DigitsEdit(id, {});
    edit->setParent(parent);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFixedWidth(56);
    return edit;
}

// The list is created empty. InitPage() puts in the items that the table gives for this id, so a
// list is of no use before that call.
QComboBox* GatewayPage::List(int id, QWidget* parent) {
    QComboBox* list = page_kit::Combo(id, {}, {}, true);
    list->setParent(parent);
    list->setMaxVisibleItems(12);
    list->setFixedWidth(64);
    return list;
}

HexByteEdit* GatewayPage::TimeBox(int id, QWidget* parent) {
    auto* box = page_kit::Numbered(id, new HexByteEdit(parent));
    box->setAlignment(Qt::AlignCenter);
    box->setFixedWidth(34);
    // The palette is copied, changed and set back, because palette() gives read-only access. Only
    // the Base role changes, which is the background of the entry area; the other colours stay as
    // they were.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, kLightBlue);
    box->setPalette(palette);
    return box;
}

QGroupBox* GatewayPage::BuildConfigurationGroup() {
    auto* group = new QGroupBox(QStringLiteral("配置类命令"));
    auto* grid = new QGridLayout(group);
    QWidget* firstBox = TimeBox(ids::kTimeBoxes[0], group);
    auto* timeRow = Row({WithLabel(firstBox, group)});
    // The remaining boxes go in front of the row's closing stretch. After Row() the layout holds
    // label, box and stretch, so the count is 3 and the second box goes to index 2; the next sees
    // a count of 4 and goes to index 3. The boxes are also created in this order, which gives
    // their tab order.
    for (int id : std::span(ids::kTimeBoxes).subspan(1))
        timeRow->insertWidget(timeRow->count() - 1, TimeBox(id, group));
    timeRow->insertWidget(timeRow->count() - 1, CommandButton(ids::kSetTime, group));
    grid->addLayout(timeRow, 0, 0);
    grid->addLayout(
        Row({new QLabel(QStringLiteral("终端更新报告："), group), CommandButton(ids::kUpdateReportsOn, group),
             CommandButton(ids::kUpdateReportsOff, group)}),
        0, 1);
    grid->addLayout(
        Row({WithLabel(List(ids::kDisplayNumber, group), group), CommandButton(ids::kDisplayNumberOn, group),
             CommandButton(ids::kDisplayNumberOff, group)}),
        1, 0);
    grid->addLayout(Row({WithLabel(DigitEdit(ids::kHeartbeatPeriod, group), group),
                         CommandButton(ids::kSetHeartbeatPeriod, group)}),
                    1, 1);
    grid->addLayout(
        Row({WithLabel(List(ids::kPowerLevel, group), group), CommandButton(ids::kSetPowerLevel, group)}), 2,
        0);
    grid->addLayout(Row({CommandButton(ids::kFactoryReset, group)}), 2, 1);
    return group;
}

QGroupBox* GatewayPage::BuildWirelessGroup() {
    auto* group = new QGroupBox(QStringLiteral("无线类命令"));
    auto* grid = new QGridLayout(group);
    grid->addLayout(Row({WithLabel(DigitEdit(ids::kFrequencyNumber, group), group),
                         CommandButton(ids::kSetFrequencyNumber, group)}),
                    0, 0);
    grid->addLayout(
        Row({CommandButton(ids::kSingleNetworking, group), CommandButton(ids::kDeleteTerminals, group)}), 0,
        1);
    grid->addLayout(Row({WithLabel(List(ids::kJumpWithTerminalsTarget, group), group),
                         CommandButton(ids::kJumpWithTerminals, group)}),
                    1, 0);
    grid->addLayout(
        Row({WithLabel(List(ids::kJumpAloneTarget, group), group), CommandButton(ids::kJumpAlone, group)}), 1,
        1);
    grid->addLayout(Row({WithLabel(DigitEdit(ids::kNetworkingRounds, group), group),
                         CommandButton(ids::kMultiNetworking, group)}),
                    2, 0);
    grid->addLayout(Row({CommandButton(ids::kStopFrequencySearch, group)}), 2, 1);
    grid->addLayout(Row({WithLabel(DigitEdit(ids::kOwnSearchRounds, group), group),
                         CommandButton(ids::kOwnFrequencySearch, group)}),
                    3, 0);
    grid->addLayout(Row({WithLabel(DigitEdit(ids::kBandSearchRounds, group), group),
                         CommandButton(ids::kBandFrequencySearch, group)}),
                    3, 1);
    return group;
}

QGroupBox* GatewayPage::BuildQueryGroup() {
    auto* group = new QGroupBox(QStringLiteral("查询类命令"));
    auto* layout = new QVBoxLayout(group);
    auto* plain = new QGridLayout;
    const int queries[] = {ids::kGetCurrentTime,  ids::kGetWireless,  ids::kGetRunning,
                           ids::kGetSerialNumber, ids::kQueryVersion, ids::kQueryDisplayNumbers};
    // Fills two rows of three from the array. Index 4, for example, lands in row 1, column 1. The
    // bound is written out, so a seventh query needs both a new array entry and a larger limit.
    for (int i = 0; i < 6; ++i)
        plain->addWidget(CommandButton(queries[i], group), i / 3, i % 3);
    layout->addLayout(plain);
    layout->addLayout(
        Row({WithLabel(List(ids::kAnomalyClass, group), group),
             WithLabel(List(ids::kAnomalyGroup, group), group), CommandButton(ids::kAnomalyQuery, group)}));
    layout->addLayout(Row({WithLabel(List(ids::kLostContactClass, group), group),
                           WithLabel(List(ids::kLostContactGroup, group), group),
                           CommandButton(ids::kLostContactQuery, group)}));
    layout->addLayout(Row({WithLabel(DigitEdit(ids::kStatusTerminalId, group), group),
                           CommandButton(ids::kGetTerminalStatus, group)}));
    return group;
}

QGroupBox* GatewayPage::BuildControlGroup() {
    auto* group = new QGroupBox(QStringLiteral("控制类命令"));
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(CommandButton(ids::kReset, group));
    layout->addStretch(1);
    return group;
}

QGroupBox* GatewayPage::BuildRetrievalGroup() {
    auto* group = new QGroupBox(QStringLiteral("检索类命令"));
    auto* layout = new QVBoxLayout(group);
    layout->addLayout(Row({CommandButton(ids::kBuildAttributeTable, group)}));
    layout->addLayout(Row({WithLabel(DigitEdit(ids::kAttributesTerminalId, group), group),
                           CommandButton(ids::kGetTerminalAttributes, group)}));
    return group;
}

// The transfer buttons call the session, which owns the clone transfer; the source is
// chosen here, with the operator.
QGroupBox* GatewayPage::BuildCloneGroup() {
    auto* group = page_kit::Numbered(ids::kCloneGroup, new QGroupBox(QStringLiteral("备份与克隆类命令")));
    auto* grid = new QGridLayout(group);
    const int buttons[] = {ids::kStartBackup,   ids::kStartRestore,  ids::kGetCloneParameters,
                           ids::kReadCloneData, ids::kOpenCloneFile, ids::kWriteCloneData};
    for (int i = 0; i < 6; ++i)
        grid->addWidget(CommandButton(buttons[i], group), i / 3, i % 3);
    m_cloneProgress = new CloneProgressView(group);
    grid->addWidget(m_cloneProgress, 2, 0, 1, 3);
    connect(varno::Control<QPushButton>(*group, ids::kReadCloneData), &QPushButton::clicked, this,
            [this] { m_client.Do(varno::client::StartCloneRead{}); });
    connect(varno::Control<QPushButton>(*group, ids::kOpenCloneFile), &QPushButton::clicked, this,
            &GatewayPage::OnOpenCloneFileClicked);
    connect(varno::Control<QPushButton>(*group, ids::kWriteCloneData), &QPushButton::clicked, this,
            [this] { m_client.Do(varno::client::StartCloneWrite{}); });
    return group;
}

void GatewayPage::InitPage() {
    m_client.Do(varno::client::ResetPage{std::string(GatewayTable().name)});
    for (const varno::page::FieldSpec& field : GatewayTable().fields) {
        auto* list = varno::Control<QComboBox>(*this, field.id);
        if (!list || field.items.empty()) {
            varno::SetControlText(*this, field.id, QString::fromStdString(field.initial));
            continue;
        }
        list->clear();
        for (const std::string& item : field.items)
            list->addItem(QString::fromStdString(item));
        list->setCurrentIndex(list->findText(QString::fromStdString(field.initial)));
    }

    SetCloneGroupVisible(false);

    auto* tip = new HexFormatTip(this);
    for (int id : ids::kTimeBoxes)
        tip->Attach(varno::FindControl(*this, id));
}

// The default is stored first, so both the early return and the failed parse leave a complete code
// in place. qgetenv() gives an empty array for an unset variable as well as for an empty one, and
// both count as no setting.
void GatewayPage::LoadAccessCode() {
    m_accessCode = varno::gateway::DefaultAccessCode();
    const QByteArray setting = qgetenv(kAccessCodeVariable);
    if (setting.isEmpty())
        return;
    if (const auto code = varno::gateway::ParseAccessCode(QString::fromUtf8(setting).toStdU32String())) {
        m_accessCode = *code;
        return;
    }
    // The message names the variable but leaves out its content, so the configured code is not
    // written to the log.
    qWarning("%s is not four texts of one or two characters; the built-in code stays", kAccessCodeVariable);
}

// The table decides which controls belong to service mode. Each id in its list must exist on this
// page, as the found widget is used without a check.
void GatewayPage::SetCloneGroupVisible(bool visible) {
    for (int id : GatewayTable().serviceModeOnly)
        varno::FindControl(*this, id)->setVisible(visible);
}

// A new choice replaces the source; cancelling the dialog keeps the one open.
void GatewayPage::OnOpenCloneFileClicked() {
    const QString path = m_chooseSource();
    if (!path.isEmpty())
        m_client.Do(varno::client::OpenCloneSource{path});
}

// The time row's button doubles as the service-mode switch.
void GatewayPage::OnSetTimeClicked() {
    varno::gateway::AccessCode typed;
    for (int i = 0; i < 4; ++i)
        typed[i] = varno::ControlText(*this, ids::kTimeBoxes[i]).toStdU32String();
    if (!varno::gateway::MatchesAccessCode(m_accessCode, typed)) {
        page_kit::Press(m_client, *this, GatewayTable(), *GatewayTable().FindButton(ids::kSetTime));
        return;
    }
    SetCloneGroupVisible(true);
    m_client.Do(varno::client::EnterServiceMode{});
}
