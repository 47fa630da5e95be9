#include "pages/terminal/PacketGroup.h"

#include "pages/terminal/PageKit.h"
#include "widgets/CEditForHex.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace terminal_page;
namespace vt = varno::terminal;

PacketGroup::PacketGroup(PageCommands& commands, const vt::PacketVariant& variant, QWidget* parent)
    : QWidget(parent), m_commands(commands), m_variant(variant) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BuildEditingArea());
    layout->addWidget(BuildPacketRows());
}

QWidget* PacketGroup::BuildEditingArea() {
    auto* group = new QGroupBox(QStringLiteral("数据编辑区(U包后12个输入框有效)"));
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(4);
    constexpr int kPerRow = 8;
    for (int i = 0; i < kHexBoxes; ++i) {
        auto* box = Numbered(kFirstHexBox + i, new CEditForHex);
        box->setAlignment(Qt::AlignCenter);
        box->setFixedWidth(34);
        StyleHexBox(box);
        m_boxes[static_cast<std::size_t>(i)] = box;
        grid->addWidget(box, i / kPerRow, i % kPerRow);
    }
    auto* buttons = new QHBoxLayout;
    const std::array<std::pair<int, const char*>, 4> rows{
        {{1014, "写入U包"}, {1015, "写入P包"}, {1016, "写入M包"}, {1024, "清零"}}};
    for (const auto& [id, text] : rows)
        buttons->addWidget(Button(id, QString::fromUtf8(text)));
    grid->addLayout(buttons, 2, 0, 1, kPerRow);
    connect(group->findChild<QPushButton*>(QStringLiteral("1014")), &QPushButton::clicked, this,
            &PacketGroup::OnWriteU);
    connect(group->findChild<QPushButton*>(QStringLiteral("1015")), &QPushButton::clicked, this,
            &PacketGroup::OnWriteP);
    connect(group->findChild<QPushButton*>(QStringLiteral("1016")), &QPushButton::clicked, this,
            &PacketGroup::OnWriteM);
    connect(group->findChild<QPushButton*>(QStringLiteral("1024")), &QPushButton::clicked, this,
            &PacketGroup::OnClear);
    return group;
}

QWidget* PacketGroup::BuildPacketRows() {
    auto* rows = new QWidget;
    auto* grid = new QGridLayout(rows);
    grid->setContentsMargins(0, 0, 0, 0);
    const QStringList qualities = NumberItems(0, 15);
    const auto connectButton = [this](QPushButton* button,
                                      varno::terminal::Outcome (PacketGroup::*build)() const) {
        BindCommand(button, m_commands, *this, [this, build] { return (this->*build)(); });
        return button;
    };

    m_uData = DataText(1019, false);
    grid->addWidget(Label(QStringLiteral("一级ID")), 0, 0);
    grid->addWidget(DigitsEdit(1157, {}), 0, 1);
    grid->addWidget(Label(QStringLiteral("服务质量")), 0, 2);
    grid->addWidget(Combo(1050, qualities, {}), 0, 3);
    grid->addWidget(connectButton(Button(1020, QStringLiteral("发送U包")), &PacketGroup::BuildSendU), 0, 4, 1,
                    2);
    grid->addWidget(Label(QStringLiteral("U包数据")), 1, 0);
    grid->addWidget(m_uData, 1, 1, 1, 5);

    m_pData = DataText(1023, true);
    grid->addWidget(Label(QStringLiteral("一级ID")), 2, 0);
    grid->addWidget(DigitsEdit(1161, {}), 2, 1);
    grid->addWidget(Label(QStringLiteral("服务质量")), 2, 2);
    grid->addWidget(Combo(1051, qualities, {}), 2, 3);
    grid->addWidget(Label(QStringLiteral("客包总数")), 2, 4);
    grid->addWidget(DigitsEdit(1041, {}), 2, 5);
    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(connectButton(Button(1046, QStringLiteral("启动")), &PacketGroup::BuildOpenP));
    pButtons->addWidget(connectButton(Button(1040, QStringLiteral("发送P包")), &PacketGroup::BuildSendP));
    pButtons->addWidget(connectButton(Button(1054, QStringLiteral("停止")), &PacketGroup::BuildCloseP));
    grid->addWidget(Label(QStringLiteral("P包数据")), 3, 0);
    grid->addWidget(m_pData, 3, 1, 1, 5);
    grid->addLayout(pButtons, 4, 1, 1, 5);

    m_mData = DataText(1044, true);
    grid->addWidget(Label(QStringLiteral("一级ID")), 5, 0);
    grid->addWidget(DigitsEdit(1042, {}), 5, 1);
    grid->addWidget(Label(QStringLiteral("服务质量")), 5, 2);
    grid->addWidget(Combo(1052, qualities, {}), 5, 3);
    grid->addWidget(connectButton(Button(1045, QStringLiteral("发送M包")), &PacketGroup::BuildSendM), 5, 4, 1,
                    2);
    grid->addWidget(Label(QStringLiteral("M包数据")), 6, 0);
    grid->addWidget(m_mData, 6, 1, 1, 5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(5, 1);
    return rows;
}

void PacketGroup::InitGroup() {
    OnClear();
    for (int id : {1157, 1161, 1042})
        SetControlText(*this, id, QStringLiteral("0001"));
    SetControlText(*this, 1041, QStringLiteral("0000"));
    for (int id : {1050, 1051, 1052})
        SetControlText(*this, id, QStringLiteral("1"));
    m_uData->clear();
    m_pData->clear();
    m_mData->clear();
}

std::vector<std::string> PacketGroup::BoxTexts(int first) const {
    std::vector<std::string> texts;
    for (std::size_t i = static_cast<std::size_t>(first); i < m_boxes.size(); ++i)
        texts.push_back(m_boxes[i]->text().toStdString());
    return texts;
}

void PacketGroup::OnWriteU() {
    constexpr int kFirstUBox = 4; // the first four boxes are not U data
    m_uData->setPlainText(QString::fromStdString(vt::JoinBoxTexts(BoxTexts(kFirstUBox))));
}

void PacketGroup::OnWriteP() {
    AppendAndScroll(m_pData, QString::fromStdString(vt::JoinBoxTexts(BoxTexts(0))));
    SetControlText(*this, 1041, QString::fromStdString(vt::NextPieceCount(FieldOf(*this, 1041))));
}

void PacketGroup::OnWriteM() {
    AppendAndScroll(m_mData, QString::fromStdString(vt::JoinBoxTexts(BoxTexts(0))));
}

void PacketGroup::OnClear() {
    for (CEditForHex* box : m_boxes)
        box->setText(QStringLiteral("00"));
}

varno::terminal::Outcome PacketGroup::BuildSendU() const {
    return vt::BuildUPacket(m_variant, FieldOf(*this, 1157), FieldOf(*this, 1050), FieldOf(*this, 1019));
}

varno::terminal::Outcome PacketGroup::BuildOpenP() const {
    return vt::BuildOpenPChannel(m_variant, FieldOf(*this, 1161), FieldOf(*this, 1051));
}

varno::terminal::Outcome PacketGroup::BuildSendP() const {
    return vt::BuildPPacket(m_variant, FieldOf(*this, 1161), FieldOf(*this, 1041), FieldOf(*this, 1023));
}

varno::terminal::Outcome PacketGroup::BuildCloseP() const {
    return vt::BuildClosePChannel(FieldOf(*this, 1161), FieldOf(*this, 1051));
}

varno::terminal::Outcome PacketGroup::BuildSendM() const {
    return vt::BuildMPacket(m_variant, FieldOf(*this, 1042), FieldOf(*this, 1052), FieldOf(*this, 1044));
}
