#include "session/send/AutoReplyEngine.h"

#include "protocol/commandbar/CommandBarRows.h"
#include "session/ConsoleSession.h"
#include "session/send/PageCommands.h"

#include <algorithm>
#include <utility>

#include <QTimer>

using varno::automation::Capture;

namespace {

QString Mark(int index) {
    return QStringLiteral("（自动应答：规则 %1）").arg(index + 1);
}

// The decoded text's lines, without the breaks between them.
QStringList LinesOf(const QString& text) {
    return text.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts);
}

} // namespace

AutoReplyEngine::AutoReplyEngine(PageCommands& commands, int perSecond, QObject* parent)
    : QObject(parent), m_commands(commands), m_perSecond(perSecond) {
    m_clock.start();
}

QStringList AutoReplyEngine::SetRules(const std::vector<AutoReplyRule>& rules) {
    ++m_generation;
    m_active.clear();
    QStringList problems;
    for (const AutoReplyRule& rule : rules) {
        Active active{rule, {}, std::nullopt, varno::automation::FloodGuard(m_perSecond)};
        QString problem;
        if (rule.match == AutoReplyRule::Match::Regex) {
            active.regex = QRegularExpression(rule.pattern);
            if (!active.regex.isValid())
                problem = QStringLiteral("正则表达式有误：") + active.regex.errorString();
        } else if (rule.match == AutoReplyRule::Match::Hex) {
            std::string error;
            active.hex = varno::automation::HexPattern::Parse(rule.pattern.toStdString(), &error);
            if (!active.hex)
                problem = QString::fromStdString(error);
        } else if (rule.pattern.isEmpty()) {
            problem = QStringLiteral("匹配文本为空");
        }
        if (!problem.isEmpty()) {
            active.rule.enabled = false;
            problems << QStringLiteral("规则 %1：%2").arg(m_active.size() + 1).arg(problem);
        }
        m_active.push_back(std::move(active));
    }
    UpdateListening();
    return problems;
}

void AutoReplyEngine::SetEnabled(int index, bool enabled) {
    if (index < 0 || index >= static_cast<int>(m_active.size()))
        return;
    ++m_generation; // what the rule had admitted before is dropped
    Active& active = m_active[static_cast<std::size_t>(index)];
    active.rule.enabled = enabled;
    active.guard.Reset();
    UpdateListening();
}

void AutoReplyEngine::ListenTo(ConsoleSession& session) {
    m_session = &session;
    UpdateListening();
}

void AutoReplyEngine::UpdateListening() {
    const bool armed = std::any_of(m_active.begin(), m_active.end(),
                                   [](const Active& active) { return active.rule.enabled; });
    if (!m_session || armed == static_cast<bool>(m_frames))
        return;
    if (armed)
        m_frames = connect(m_session, &ConsoleSession::frameShown, this, &AutoReplyEngine::OnFrameShown);
    else
        disconnect(std::exchange(m_frames, {}));
}

std::vector<AutoReplyRule> AutoReplyEngine::rules() const {
    std::vector<AutoReplyRule> rules;
    for (const Active& active : m_active)
        rules.push_back(active.rule);
    return rules;
}

std::optional<std::vector<Capture>> AutoReplyEngine::Match(const Active& active, const QByteArray& frame,
                                                           const QString& text) const {
    const AutoReplyRule& rule = active.rule;
    if (rule.match == AutoReplyRule::Match::Hex) {
        if (!active.hex)
            return std::nullopt;
        const auto bytes = active.hex->Match(varno::ByteView(
            reinterpret_cast<const std::uint8_t*>(frame.data()), static_cast<std::size_t>(frame.size())));
        if (!bytes)
            return std::nullopt;
        return std::vector<Capture>(bytes->begin(), bytes->end());
    }
    for (const QString& line : LinesOf(text)) {
        switch (rule.match) {
        case AutoReplyRule::Match::Contains:
            if (line.contains(rule.pattern))
                return std::vector<Capture>{};
            break;
        case AutoReplyRule::Match::StartsWith:
            if (line.trimmed().startsWith(rule.pattern))
                return std::vector<Capture>{};
            break;
        case AutoReplyRule::Match::Regex: {
            const QRegularExpressionMatch match = active.regex.match(line);
            if (!match.hasMatch())
                break;
            std::vector<Capture> captures;
            for (int i = 1; i <= match.lastCapturedIndex(); ++i)
                captures.emplace_back(match.captured(i).toStdString());
            return captures;
        }
        case AutoReplyRule::Match::Hex:
            break;
        }
    }
    return std::nullopt;
}

void AutoReplyEngine::OnFrameShown(const QByteArray& frame, const QString& text) {
    if (m_replaying)
        return;
    for (std::size_t i = 0; i < m_active.size(); ++i) {
        Active& active = m_active[i];
        if (!active.rule.enabled)
            continue;
        std::optional<std::vector<Capture>> captures = Match(active, frame, text);
        if (!captures)
            continue;
        const int index = static_cast<int>(i);
        if (!active.guard.Admit(m_clock.elapsed())) {
            StopRule(index, QStringLiteral("自动应答：规则 %1 一秒内触发超过 %2 次，已停用")
                                .arg(index + 1)
                                .arg(m_perSecond));
            continue;
        }
        // Never from inside the receive path: the reply waits at least for the next turn.
        QTimer::singleShot(active.rule.delayMs, this,
                           [this, index, generation = m_generation, captures = std::move(*captures)] {
                               if (generation == m_generation)
                                   Reply(index, captures);
                           });
    }
}

void AutoReplyEngine::Reply(int index, const std::vector<Capture>& captures) {
    // A rule the guard has just stopped still sends what it admitted before.
    Active& active = m_active[static_cast<std::size_t>(index)];
    if (m_replaying || m_commands.SendReadiness() == PageCommands::Readiness::NoLink)
        return;
    std::string refusal;
    bool counted = false;
    const bool sent = m_commands.Send(
        {[&] { return BuildReply(active, index, captures, &refusal, &counted); }, SendRequest::Gate::Skip});
    if (sent && counted)
        ++active.counter;
    if (sent && active.rule.replyRow > 0 && m_rowSent)
        m_rowSent(active.rule.replyRow);
    if (!refusal.empty() && active.rule.enabled)
        StopRule(index, QStringLiteral("自动应答：规则 %1 未能应答，已停用：%2")
                            .arg(index + 1)
                            .arg(QString::fromStdString(refusal)));
}

std::optional<Outgoing> AutoReplyEngine::BuildReply(Active& active, int index,
                                                    const std::vector<Capture>& captures,
                                                    std::string* refusal, bool* counted) {
    if (active.rule.replyRow > 0) {
        if (!m_buildRow)
            return std::nullopt;
        std::optional<Outgoing> out = m_buildRow(active.rule.replyRow, refusal);
        if (out)
            out->label += Mark(index).toStdString();
        return out;
    }
    varno::commandbar::ExpandedRow reply =
        varno::automation::FillReply(active.rule.replyHex.toStdU32String(), captures, active.counter);
    if (reply.error) {
        *refusal = *reply.error;
        return std::nullopt;
    }
    *counted = reply.counted;
    Outgoing out;
    out.label = varno::commandbar::EchoLabel(Mark(index).toStdString());
    out.bytes = std::move(reply.bytes);
    return out;
}

void AutoReplyEngine::StopRule(int index, const QString& why) {
    m_active[static_cast<std::size_t>(index)].rule.enabled = false;
    m_commands.Remark(why.toStdString());
    emit ruleStopped(index, why);
    UpdateListening();
}
