#pragma once

#include "protocol/commandbar/CommandBarRows.h"
#include "session/send/Outgoing.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class PageCommands;

// What a press of a row's send button came to: the refusal's text when its build refused
// (the link check's and the link's own prompts are the session's).
struct CommandBarPress {
    bool sent = false;
    std::string refusal; // UTF-8
};

// A row's build now with the counter it was built with, for a tooltip.
struct CommandBarPreview {
    varno::commandbar::RowBuild built;
    std::uint32_t counter = 0;
};

// The command bar's rows as the engine keeps them, their sends and timed sending, on the
// engine's thread. The page hands over what its controls hold and shows what comes back.
class CommandBarSender : public QObject {
    Q_OBJECT
public:
    // Runs job and returns the session's prompts it raised instead of showing them.
    using HoldPrompts = std::function<QStringList(const std::function<void()>& job)>;

    CommandBarSender(PageCommands& session, HoldPrompts holdPrompts, QObject* parent = nullptr);

    // Rows added come blank; a removed row that was timed ends timed sending.
    void SetRowCount(int count);
    void SetRow(int index, varno::commandbar::RowEntry entry);

    CommandBarPress SendRow(int index);
    CommandBarPreview PreviewRow(int index) const;
    // Row (1-based) as a sequence step or an auto-reply sends it now; a build that can go is
    // noted as a script step.
    varno::commandbar::RowBuild BuildForSend(int row);
    // Row (1-based) left by a sequence or an auto-reply: its {n} moves on.
    void CountRowSent(int row);

    // A row's timed-send box was clicked: the link check first (false when it failed, nothing
    // changes), then timed sending moves to the row or, unchecked, stops.
    bool ClickTimedBox(int index, bool checked);
    // The boxes of timedPrompts were answered: the next expiry may send again.
    void TimedPromptsClosed();
    // The timer's period while timed sending runs.
    std::optional<int> timedPeriodMs() const;

    static Outgoing ToOutgoing(const varno::commandbar::RowBuild& built);

signals:
    // What an expiry has to say, to be shown in turn; no expiry sends until they are answered,
    // so a lasting fault never stacks boxes.
    void timedPrompts(const QStringList& texts);

private:
    struct Row {
        varno::commandbar::RowEntry entry;
        std::uint32_t counter = 0; // {n}
    };

    bool HasRow(int index) const { return index >= 0 && index < static_cast<int>(m_rows.size()); }
    varno::commandbar::RowBuild Build(const Row& row) const;
    varno::commandbar::RowBuild BuildNoted(int index);
    void OnTimedExpiry();

    PageCommands& m_session;
    HoldPrompts m_holdPrompts;
    std::vector<Row> m_rows;
    QTimer m_timer;
    int m_timedRow = -1;
    bool m_timedPromptsOpen = false;
};
