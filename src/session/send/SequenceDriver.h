#pragma once

#include "protocol/automation/SequenceRun.h"
#include "session/send/Outgoing.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PageCommands;

// Runs the command bar's sequence: each row a SequenceRun names goes through the one send
// pipeline when it falls due, a row due while the gate's spacing runs waits for the gate. The
// rows' bytes are the caller's; the driver ends on a refusal or a lost link and says so in
// the display log.
class SequenceDriver : public QObject {
    Q_OBJECT
public:
    struct RowSend {
        std::optional<Outgoing> out;
        std::string refusal; // UTF-8, when out is empty
    };
    // Builds row (1-based) as it stands now.
    using BuildRow = std::function<RowSend(int row)>;
    // The row left (its counter moves on).
    using RowSent = std::function<void(int row)>;

    explicit SequenceDriver(PageCommands& commands, QObject* parent = nullptr);

    void Start(std::vector<varno::automation::SequenceStep> steps, int rounds, BuildRow build, RowSent sent);
    // 停止: nothing more is sent.
    void Stop();
    bool running() const { return m_run != nullptr; }

    // How often a row held by the gate asks again.
    static constexpr int kGateRetryMs = 5;

signals:
    // Row (1-based) just left in round (1-based).
    void rowSent(int row, int round);
    // The run ended; its line in the display log.
    void finished(const QString& summary);

private:
    void Tick();
    void SendDue(int row);
    void Schedule();
    void Finish();

    PageCommands& m_commands;
    BuildRow m_build;
    RowSent m_sent;
    std::unique_ptr<varno::automation::SequenceRun> m_run;
    int m_rounds = 0;
    QElapsedTimer m_clock;
    QTimer m_timer;
};
