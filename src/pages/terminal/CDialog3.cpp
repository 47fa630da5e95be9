/*
 * Builds the second-level terminal tab, with configuration, management and U-packet commands in
 * one transport group. Each command row starts with the same address fields, made by AddAddress(),
 * and its button collects the row's inputs by id when it builds a command. The U packet differs:
 * it also depends on m_sequences, which the page keeps from one packet to the next and which
 * InitPage() resets. Choosing a category decides whether the second-level ID can be edited, so the
 * category handlers and the fields have to stay in step.
 */
#include "pages/terminal/CDialog3.h"

#include "pages/terminal/PageKit.h"
#include "protocol/terminal/FieldRules.h"
#include "session/PageCommands.h"
#include "widgets/CEditForHex.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace terminal_page;
namespace sl = varno::terminal::second_level;

namespace {

// The hex boxes use consecutive ids, 1083 to 1094 for twelve boxes. No other control on this page
// may take an id from that range.
constexpr int kFirstHexBox = 1083;
constexpr int kHexBoxes = 12;
// The two arrays are paired by index: check box 1049 belongs to value 1055, and check box 1051 to
// value 1052. A change to the order of one has to be made in the other and in the captions.
constexpr std::array<int, 5> kParameterChecks{1049, 1056, 1058, 1060, 1051};
constexpr std::array<int, 5> kParameterValues{1055, 1057, 1059, 1061, 1052};

// Built on first use and then shared by all the address rows, as is the list of second-level IDs
// below.
const QStringList& Qualities() {
    static const QStringList items = NumberItems(0, 15);
    return items;
}

const QStringList& SecondLevelIds() {
    static const QStringList items = NumberItems(1, sl::kSecondLevelIds);
    return items;
}

// "一级ID" · "服务质量" · "二级ID" at the start of a row.
void AddAddress(QGridLayout* grid, int row, int id1, int quality, int id2) {
    grid->addWidget(Label(QStringLiteral("一级ID")), row, 0);
    grid->addWidget(DigitsEdit(id1, {}), row, 1);
    grid->addWidget(Label(QStringLiteral("服务质量")), row, 2);
    grid->addWidget(Combo(quality, Qualities(), {}), row, 3);
    grid->addWidget(Label(QStringLiteral("二级ID")), row, 4);
    grid->addWidget(Combo(id2, SecondLevelIds(), {}), row, 5);
}

} // namespace

CDialog3::CDialog3(PageCommands& commands, QWidget* parent) : QWidget(parent), m_commands(commands) {
    setObjectName(QStringLiteral("CDialog3"));
    QVBoxLayout* layout = ScrollingContent(this);
    auto* group = new QGroupBox(QStringLiteral("传输类命令"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(BuildConfigurationRow());
    groupLayout->addWidget(BuildManagementRows());
    groupLayout->addWidget(BuildUPacketRow());
    layout->addWidget(group);
    layout->addStretch();
}

QWidget* CDialog3::BuildConfigurationRow() {
    auto* box = new QGroupBox(QStringLiteral("配置"));
    auto* grid = new QGridLayout(box);
    AddAddress(grid, 0, 1047, 1053, 1054);
    grid->addWidget(Label(QStringLiteral("类别")), 1, 0);
    QComboBox* category = Combo(1070, HexDigitItems(), {});
    // activated fires when the user picks an entry, not when code changes the combo. Setting the
    // category in InitPage() therefore does not run the handler.
    connect(category, &QComboBox::activated, this, [this] { FollowCategory(1070, 1054); });
    grid->addWidget(category, 1, 1);

    const std::array<const char*, 5> captions{"频率号", "发射速率", "发射功率等级", "无线重发次数",
                                              "心跳周期"};
    auto* parameters = new QGridLayout;
    // Puts each check box in the column of its value, which the next lines place in row 1 in the
    // order of kParameterValues.
    for (std::size_t i = 0; i < captions.size(); ++i) {
        parameters->addWidget(Numbered(kParameterChecks[i], new QCheckBox(QString::fromUtf8(captions[i]))), 0,
                              static_cast<int>(i));
    }
    parameters->addWidget(Combo(1055, NumberItems(1, 8), {}, true), 1, 0);
    parameters->addWidget(Combo(1057, NumberItems(1, 7), {}, true), 1, 1);
    parameters->addWidget(Combo(1059, NumberItems(0, 7), {}, true), 1, 2);
    parameters->addWidget(Combo(1061, NumberItems(0, 9), {}, true), 1, 3);
    parameters->addWidget(DigitsEdit(1052, {}), 1, 4);
    // Spans all six columns that AddAddress() uses, so the parameters do not widen single address
    // columns.
    grid->addLayout(parameters, 2, 0, 1, 6);

    QPushButton* send = Button(1018, QStringLiteral("发送配置令"));
    // The ids give the address and category fields. The parameter block comes from a function
    // instead, since it depends on which boxes are ticked at the time the command is built.
    BindCommand(send, m_commands, *this,
                RowBuild(*this, sl::kConfiguration, {1047, 1053, 1054, 1070},
                         [this] { return ParameterBlockOf(*this, kParameterChecks, kParameterValues); }));
    grid->addWidget(send, 1, 4, 1, 2);
    return box;
}

// Three commands share one grid, two rows each: logout in rows 0 and 1, archive query in rows 2
// and 3, attributes in rows 4 and 5. Only logout has a category, so only its second-level ID
// follows one.
QWidget* CDialog3::BuildManagementRows() {
    auto* box = new QGroupBox(QStringLiteral("管理"));
    auto* grid = new QGridLayout(box);

    AddAddress(grid, 0, 1162, 1062, 1067);
    grid->addWidget(Label(QStringLiteral("类别")), 1, 0);
    QComboBox* category = Combo(1073, HexDigitItems(), {});
    connect(category, &QComboBox::activated, this, [this] { FollowCategory(1073, 1067); });
    grid->addWidget(category, 1, 1);
    grid->addWidget(Label(QStringLiteral("二级档案索引")), 1, 2);
    grid->addWidget(Combo(1063, NumberItems(0, 5), {}, true), 1, 3);
    QPushButton* logout = Button(1022, QStringLiteral("发送注销令"));
    BindCommand(logout, m_commands, *this, RowBuild(*this, sl::kLogout, {1162, 1062, 1067, 1073, 1063}));
    grid->addWidget(logout, 1, 4, 1, 2);

    AddAddress(grid, 2, 1064, 1065, 1068);
    grid->addWidget(Label(QStringLiteral("二级档案索引")), 3, 2);
    grid->addWidget(Combo(1066, NumberItems(1, 4), {}, true), 3, 3);
    QPushButton* archive = Button(1102, QStringLiteral("发送查询档案令"));
    BindCommand(archive, m_commands, *this, RowBuild(*this, sl::kArchiveQuery, {1064, 1065, 1068, 1066}));
    grid->addWidget(archive, 3, 4, 1, 2);

    AddAddress(grid, 4, 1164, 1072, 1069);
    QPushButton* attributes = Button(1074, QStringLiteral("发送获取属性令"));
    BindCommand(attributes, m_commands, *this, RowBuild(*this, sl::kAttributes, {1164, 1072, 1069}));
    grid->addWidget(attributes, 5, 4, 1, 2);
    return box;
}

QWidget* CDialog3::BuildUPacketRow() {
    auto* box = new QGroupBox(QStringLiteral("U包"));
    auto* grid = new QGridLayout(box);
    AddAddress(grid, 0, 1157, 1050, 1076);
    // AddAddress() returns no widgets, so the combo is fetched by its object name. The search uses
    // the box, because the box is not part of the page yet.
    connect(box->findChild<QComboBox*>(QStringLiteral("1076")), &QComboBox::activated, this,
            &CDialog3::OnUId2Chosen);
    grid->addWidget(Label(QStringLiteral("类别")), 1, 0);
    QComboBox* category = Combo(1075, HexDigitItems(), {});
    connect(category, &QComboBox::activated, this, &CDialog3::OnUCategoryChosen);
    grid->addWidget(category, 1, 1);
    grid->addWidget(Label(QStringLiteral("流水")), 1, 2);
    grid->addWidget(TextEdit(1168, {}), 1, 3);

    auto* boxes = new QGridLayout;
    constexpr int kPerRow = 6;
    // Six boxes to a row: i = 7 gives id 1090 in row 1, column 1. The ids run on across the rows,
    // and BuildUPacket() reads the boxes in the same order.
    for (int i = 0; i < kHexBoxes; ++i) {
        auto* hex = Numbered(kFirstHexBox + i, new CEditForHex);
        hex->setAlignment(Qt::AlignCenter);
        hex->setFixedWidth(34);
        StyleHexBox(hex);
        boxes->addWidget(hex, i / kPerRow, i % kPerRow);
    }
    grid->addLayout(boxes, 2, 0, 2, 4, Qt::AlignLeft);
    QPushButton* send = Button(1020, QStringLiteral("发送U包"));
    // Sending passes m_sequences itself, so whatever the build records there is still present for
    // the next packet.
    connect(send, &QPushButton::clicked, this,
            [this] { SendTerminalCommand(m_commands, *this, [this] { return BuildUPacket(m_sequences); }); });
    // The preview leaves the sequence numbers where they are.
    AttachPreview(send, m_commands, [this] {
        auto sequences = m_sequences;
        return BuildUPacket(sequences);
    });
    grid->addWidget(send, 3, 4, 1, 2);
    return box;
}

// The sequence memory is reset together with the fields, so the number shown in 1168 and the
// remembered ones start afresh at the same time. Fields are found by id, which requires the rows
// to be built already.
void CDialog3::InitPage() {
    m_sequences.Reset();
    for (int id : {1047, 1162, 1064, 1164, 1157})
        SetControlText(*this, id, QStringLiteral("0001"));
    SetControlText(*this, 1052, QStringLiteral("43200"));
    SetControlText(*this, 1168, QStringLiteral("1"));
    for (int id : {1053, 1062, 1065, 1072, 1050, 1054, 1067, 1068, 1069, 1076, 1055, 1057, 1066})
        SetControlText(*this, id, QStringLiteral("1"));
    for (int id : {1070, 1073, 1075, 1059, 1061, 1063})
        SetControlText(*this, id, QStringLiteral("0"));
    for (int i = 0; i < kHexBoxes; ++i)
        SetControlText(*this, kFirstHexBox + i, QStringLiteral("00"));
    // The result of findChild() is used directly, so each id in kParameterChecks must have its
    // check box from BuildConfigurationRow().
    for (int id : kParameterChecks)
        findChild<QCheckBox*>(QString::number(id))->setChecked(false);
}

// The sequence memory is a parameter and the method is const, so the caller decides what a build
// may change: the send button passes the page's own memory, the preview a copy.
varno::terminal::Outcome
CDialog3::BuildUPacket(varno::terminal::second_level::SequenceMemory& sequences) const {
    // Filled by position: first-level ID, quality, second-level ID, category, sequence field, and
    // then the boxes, which start empty and are filled by the loop below. Swapping two ids would
    // still compile and put values in the wrong fields.
    sl::UPacketFields fields{FieldOf(*this, 1157), FieldOf(*this, 1050), FieldOf(*this, 1076),
                             FieldOf(*this, 1075), FieldOf(*this, 1168), {}};
    for (int i = 0; i < kHexBoxes; ++i)
        fields.boxes[static_cast<std::size_t>(i)] = FieldOf(*this, kFirstHexBox + i);
    return sl::BuildUPacket(fields, sequences);
}

// Keeps ID 1076 and sequence field 1168 in step with the category. Picking category 3 disables
// both and writes 0 into the sequence field. Going back to 0 enables them and brings back the
// entry remembered for the ID that is selected, so a number typed earlier but not stored in
// m_sequences is replaced.
void CDialog3::OnUCategoryChosen() {
    const bool zero = sl::IsCategoryZero(ControlText(*this, 1075).toStdString());
    findChild<QWidget*>(QStringLiteral("1076"))->setEnabled(zero);
    findChild<QWidget*>(QStringLiteral("1168"))->setEnabled(zero);
    if (!zero) {
        SetControlText(*this, 1168, QStringLiteral("0"));
        return;
    }
    const long long id2 = varno::terminal::ReadDecimal(FieldOf(*this, 1076));
    SetControlText(*this, 1168, QString::number(m_sequences.Entry(id2)));
}

// Each second-level ID has its own entry in the memory, so a new ID brings its own number into the
// sequence field. The user can get here only under category zero, as the combo is disabled
// otherwise.
void CDialog3::OnUId2Chosen() {
    const int entry = m_sequences.Entry(varno::terminal::ReadDecimal(FieldOf(*this, 1076)));
    // Compares numbers and not texts, so a field that already has the right value keeps the text
    // as it was typed.
    if (entry != varno::terminal::ReadDecimal(FieldOf(*this, 1168)))
        SetControlText(*this, 1168, QString::number(entry));
}

// Shared by the configuration and logout rows, which have no sequence field to update. Disabling
// the ID combo leaves its selection alone, so the earlier choice is still there when the category
// returns to zero.
void CDialog3::FollowCategory(int categoryId, int id2Id) {
    const bool zero = sl::IsCategoryZero(ControlText(*this, categoryId).toStdString());
    findChild<QWidget*>(QString::number(id2Id))->setEnabled(zero);
}
