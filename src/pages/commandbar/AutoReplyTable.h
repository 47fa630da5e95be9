#pragma once

#include "session/send/AutoReplyEngine.h"

#include <QFrame>

#include <vector>

class PageCommands;
class QLabel;
class QTableWidget;

// 自动应答: the rules as a small table below the command bar's rows. The rules are kept
// between runs, but each is off at every start until it is ticked.
class AutoReplyTable : public QFrame {
    Q_OBJECT
public:
    // perSecond: how often a second one rule may fire; rules: as kept, each off.
    AutoReplyTable(PageCommands& commands, AutoReplyEngine::BuildRow buildRow,
                   AutoReplyEngine::RowSent rowSent, int perSecond, const std::vector<AutoReplyRule>& rules,
                   QWidget* parent = nullptr);

    AutoReplyEngine& engine() { return *m_engine; }
    // At close: the rules, without their ticks, to keep.
    std::vector<AutoReplyRule> keptRules() const;
    // Replaces the table's rules (the control API's autoReply.set); why a rule stays off, one
    // text per such rule.
    QStringList ShowRules(const std::vector<AutoReplyRule>& rules);

    enum Column { kOn, kMatch, kPattern, kReplyRow, kReplyHex, kDelay, kColumns };

private:
    void AddRule(const AutoReplyRule& rule);
    void RemoveRule();
    std::vector<AutoReplyRule> RulesOfTable() const;
    void ApplyRules();
    void OnRuleStopped(int index);

    AutoReplyEngine* m_engine;
    QTableWidget* m_table;
    QLabel* m_problems;
    bool m_filling = false;
};
