#include "pages/commandbar/AutoReplyTable.h"

#include "session/send/PageCommands.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

struct MatchName {
    AutoReplyRule::Match match;
    const char* text;
};

constexpr MatchName kMatchNames[] = {{AutoReplyRule::Match::Contains, "包含"},
                                     {AutoReplyRule::Match::StartsWith, "开头是"},
                                     {AutoReplyRule::Match::Regex, "正则"},
                                     {AutoReplyRule::Match::Hex, "十六进制"}};

constexpr int kMaxRules = 50;

} // namespace

AutoReplyTable::AutoReplyTable(PageCommands& commands, AutoReplyEngine::BuildRow buildRow,
                               AutoReplyEngine::RowSent rowSent, int perSecond,
                               const std::vector<AutoReplyRule>& rules, QWidget* parent)
    : QFrame(parent), m_engine(new AutoReplyEngine(commands, perSecond, this)) {
    m_engine->SetRowBuilder(std::move(buildRow), std::move(rowSent));
    m_table = new QTableWidget(0, kColumns, this);
    m_table->setObjectName(QStringLiteral("autoReplyTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("启用"), QStringLiteral("匹配方式"),
                                        QStringLiteral("匹配"), QStringLiteral("应答行"),
                                        QStringLiteral("应答 HEX"), QStringLiteral("延时(ms)")});
    const std::pair<Column, int> widths[] = {{kOn, 40}, {kMatch, 90}, {kReplyRow, 55}, {kDelay, 65}};
    for (const auto& [column, width] : widths)
        m_table->setColumnWidth(column, width);
    m_table->horizontalHeader()->setSectionResizeMode(kPattern, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(kReplyHex, QHeaderView::Stretch);
    m_table->verticalHeader()->setDefaultSectionSize(24);
    m_table->setToolTip(
        QStringLiteral("应答行：命令栏的行号；填了 应答 HEX 时发送它（{1}、{1:d}、{1:d2} 为捕获）"));
    auto* add = new QPushButton(QStringLiteral("添加规则"), this);
    add->setObjectName(QStringLiteral("addAutoReply"));
    auto* remove = new QPushButton(QStringLiteral("删除规则"), this);
    remove->setObjectName(QStringLiteral("removeAutoReply"));
    m_problems = new QLabel(this);
    m_problems->setObjectName(QStringLiteral("autoReplyProblems"));
    m_problems->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addWidget(m_problems, 1);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_table);
    connect(add, &QPushButton::clicked, this, [this] { AddRule({}); });
    connect(remove, &QPushButton::clicked, this, &AutoReplyTable::RemoveRule);
    connect(m_table, &QTableWidget::itemChanged, this, [this] { ApplyRules(); });
    connect(m_engine, &AutoReplyEngine::ruleStopped, this, [this](int index) { OnRuleStopped(index); });
    for (const AutoReplyRule& rule : rules)
        AddRule(rule);
}

void AutoReplyTable::AddRule(const AutoReplyRule& rule) {
    if (m_table->rowCount() >= kMaxRules)
        return;
    m_filling = true;
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    auto* on = new QTableWidgetItem;
    on->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    on->setCheckState(Qt::Unchecked); // off at every start until ticked
    m_table->setItem(row, kOn, on);
    auto* match = new QComboBox;
    for (const MatchName& name : kMatchNames)
        match->addItem(QString::fromUtf8(name.text), static_cast<int>(name.match));
    match->setCurrentIndex(match->findData(static_cast<int>(rule.match)));
    connect(match, &QComboBox::currentIndexChanged, this, [this] { ApplyRules(); });
    m_table->setCellWidget(row, kMatch, match);
    m_table->setItem(row, kPattern, new QTableWidgetItem(rule.pattern));
    m_table->setItem(row, kReplyRow,
                     new QTableWidgetItem(rule.replyRow > 0 ? QString::number(rule.replyRow) : QString()));
    m_table->setItem(row, kReplyHex, new QTableWidgetItem(rule.replyHex));
    m_table->setItem(row, kDelay, new QTableWidgetItem(QString::number(rule.delayMs)));
    m_filling = false;
    ApplyRules();
}

void AutoReplyTable::RemoveRule() {
    const int row = m_table->currentRow() >= 0 ? m_table->currentRow() : m_table->rowCount() - 1;
    if (row < 0)
        return;
    m_table->removeRow(row);
    ApplyRules();
}

std::vector<AutoReplyRule> AutoReplyTable::RulesOfTable() const {
    std::vector<AutoReplyRule> rules;
    const auto text = [this](int row, int column) {
        const QTableWidgetItem* item = m_table->item(row, column);
        return item ? item->text().trimmed() : QString();
    };
    for (int row = 0; row < m_table->rowCount(); ++row) {
        AutoReplyRule rule;
        rule.enabled = m_table->item(row, kOn) && m_table->item(row, kOn)->checkState() == Qt::Checked;
        if (const auto* match = qobject_cast<const QComboBox*>(m_table->cellWidget(row, kMatch)))
            rule.match = static_cast<AutoReplyRule::Match>(match->currentData().toInt());
        const QTableWidgetItem* pattern = m_table->item(row, kPattern);
        rule.pattern = pattern ? pattern->text() : QString(); // blanks may be part of the text
        rule.replyRow = text(row, kReplyRow).toInt();
        rule.replyHex = text(row, kReplyHex);
        rule.delayMs = std::max(0, text(row, kDelay).toInt());
        rules.push_back(rule);
    }
    return rules;
}

// Every edit replaces the rules: a tick starts a rule afresh, its flood guard cleared.
void AutoReplyTable::ApplyRules() {
    if (m_filling)
        return;
    std::vector<AutoReplyRule> rules = RulesOfTable();
    for (std::size_t i = 0; i < rules.size(); ++i)
        if (rules[i].replyRow <= 0 && rules[i].replyHex.isEmpty())
            rules[i].enabled = false;
    const QStringList problems = m_engine->SetRules(rules);
    m_problems->setText(problems.join(QStringLiteral("；")));
}

QStringList AutoReplyTable::ShowRules(const std::vector<AutoReplyRule>& rules) {
    m_table->setRowCount(0);
    for (const AutoReplyRule& rule : rules)
        AddRule(rule);
    m_filling = true;
    for (int row = 0; row < m_table->rowCount(); ++row)
        m_table->item(row, kOn)->setCheckState(rules[static_cast<std::size_t>(row)].enabled ? Qt::Checked
                                                                                            : Qt::Unchecked);
    m_filling = false;
    ApplyRules();
    return m_problems->text().isEmpty() ? QStringList() : m_problems->text().split(QStringLiteral("；"));
}

void AutoReplyTable::OnRuleStopped(int index) {
    QTableWidgetItem* on = m_table->item(index, kOn);
    if (!on)
        return;
    m_filling = true;
    on->setCheckState(Qt::Unchecked);
    m_filling = false;
}

std::vector<AutoReplyRule> AutoReplyTable::keptRules() const {
    return RulesOfTable();
}
