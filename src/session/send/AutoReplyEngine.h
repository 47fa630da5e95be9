#pragma once

#include "protocol/automation/FloodGuard.h"
#include "protocol/automation/HexPattern.h"
#include "protocol/automation/ReplyTemplate.h"
#include "session/send/Outgoing.h"

#include <QElapsedTimer>
#include <QObject>
#include <QRegularExpression>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class ConsoleSession;
class PageCommands;

// One automatic reply: what it waits for and what it sends.
struct AutoReplyRule {
    enum class Match { Contains, StartsWith, Regex, Hex };
    Match match = Match::Contains;
    QString pattern;  // text, a regular expression, or hex with "??" for any byte
    int replyRow = 0; // a command-bar row (1-based) to send; 0: replyHex
    QString replyHex; // hex with {1}, {1:d}, {1:d2} for the captures and the rows' placeholders
    int delayMs = 0;
    bool enabled = false;
};

// Answers received frames by rule: a decoded line that contains, starts with or matches a
// pattern, or a frame's bytes matching a hex pattern. Replies go through the one send pipeline
// and are echoed with the rule's number; a rule firing too often is stopped and says so.
// Nothing fires while a recording is replayed.
class AutoReplyEngine : public QObject {
    Q_OBJECT
public:
    // A command-bar row's send as it stands now; nullopt with the reason set when it cannot go.
    using BuildRow = std::function<std::optional<Outgoing>(int row, std::string* refusal)>;
    // The row left as a reply (its counter moves on).
    using RowSent = std::function<void(int row)>;

    // How often a second one rule may fire before it is stopped, unless the settings say.
    static constexpr int kDefaultPerSecond = 20;

    AutoReplyEngine(PageCommands& commands, int perSecond, QObject* parent = nullptr);

    void SetRowBuilder(BuildRow build, RowSent sent) {
        m_buildRow = std::move(build);
        m_rowSent = std::move(sent);
    }
    // Replaces the rules. A rule whose pattern cannot be read stays off; the reasons come back,
    // one per such rule ("规则 2：…").
    QStringList SetRules(const std::vector<AutoReplyRule>& rules);
    void SetEnabled(int index, bool enabled);
    std::vector<AutoReplyRule> rules() const;
    void SetReplaying(bool replaying) { m_replaying = replaying; }

    // Takes the session's received frames while a rule is on, and only then: the session
    // hands out its frames only to someone listening.
    void ListenTo(ConsoleSession& session);
    // A received frame (its bytes) and the text it was decoded into.
    void OnFrameShown(const QByteArray& frame, const QString& text);

signals:
    // Rule index (0-based) was turned off by the engine; why, as said in the log.
    void ruleStopped(int index, const QString& why);

private:
    struct Active {
        AutoReplyRule rule;
        QRegularExpression regex;
        std::optional<varno::automation::HexPattern> hex;
        varno::automation::FloodGuard guard;
        std::uint32_t counter = 0;
    };
    std::optional<std::vector<varno::automation::Capture>>
    Match(const Active& active, const QByteArray& frame, const QString& text) const;
    void Reply(int index, const std::vector<varno::automation::Capture>& captures);
    std::optional<Outgoing> BuildReply(Active& active, int index,
                                       const std::vector<varno::automation::Capture>& captures,
                                       std::string* refusal, bool* counted);
    void StopRule(int index, const QString& why);
    void UpdateListening();

    PageCommands& m_commands;
    int m_perSecond;
    BuildRow m_buildRow;
    RowSent m_rowSent;
    std::vector<Active> m_active;
    // Replies waiting for their delay belong to the rules (and ticks) they were admitted by.
    int m_generation = 0;
    bool m_replaying = false;
    QElapsedTimer m_clock;
    ConsoleSession* m_session = nullptr;
    QMetaObject::Connection m_frames;
};
