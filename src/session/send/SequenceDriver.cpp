#include "session/send/SequenceDriver.h"

#include "session/send/PageCommands.h"

#include <algorithm>

using varno::automation::SequenceRun;
using varno::automation::SequenceStep;

namespace {

const std::string kLinkLost = "连接已断开";
const std::string kBusy = "网关正忙";
const std::string kSendFailed = "发送失败";

} // namespace

SequenceDriver::SequenceDriver(PageCommands& commands, QObject* parent)
    : QObject(parent), m_commands(commands) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SequenceDriver::Tick);
}

void SequenceDriver::Start(std::vector<SequenceStep> steps, int rounds, BuildRow build, RowSent sent) {
    m_timer.stop();
    m_build = std::move(build);
    m_sent = std::move(sent);
    m_rounds = rounds;
    m_run = std::make_unique<SequenceRun>(std::move(steps), rounds);
    m_clock.start();
    m_run->Start(m_clock.elapsed());
    if (m_run->finished()) {
        Finish();
        return;
    }
    Tick();
}

void SequenceDriver::Stop() {
    if (!m_run)
        return;
    m_run->Stop("已按 停止，第 " + std::to_string(m_run->round()) + " 轮第 " +
                std::to_string(m_run->currentRow()) + " 行未发送");
    Finish();
}

void SequenceDriver::Tick() {
    if (!m_run)
        return;
    const qint64 now = m_clock.elapsed();
    const std::optional<int> row = m_run->Due(now);
    if (row) {
        switch (m_commands.SendReadiness()) {
        case PageCommands::Readiness::NoLink:
            m_run->Refused(kLinkLost);
            break;
        case PageCommands::Readiness::Busy:
            m_run->Refused(kBusy);
            break;
        case PageCommands::Readiness::Spacing:
            m_run->Held(now + kGateRetryMs);
            break;
        case PageCommands::Readiness::Ready:
            SendDue(*row);
            break;
        }
    }
    if (m_run && m_run->finished())
        Finish();
    else
        Schedule();
}

void SequenceDriver::SendDue(int row) {
    std::string refusal;
    bool built = false;
    const bool sent = m_commands.Send({[&]() -> std::optional<Outgoing> {
                                           RowSend send = m_build(row);
                                           refusal = std::move(send.refusal);
                                           built = send.out.has_value();
                                           return std::move(send.out);
                                       },
                                       SendRequest::Gate::Check});
    if (!m_run)
        return; // 停止 pressed while a box of the send was open
    if (sent) {
        const int round = m_run->round();
        m_run->Sent(m_clock.elapsed());
        m_sent(row);
        emit rowSent(row, round);
        return;
    }
    if (built || !refusal.empty()) {
        m_run->Refused(built ? kSendFailed : refusal);
        return;
    }
    // The checks turned it away after all (the gate closed in between): ask again.
    if (m_commands.SendReadiness() == PageCommands::Readiness::NoLink)
        m_run->Refused(kLinkLost);
    else
        m_run->Held(m_clock.elapsed() + kGateRetryMs);
}

void SequenceDriver::Schedule() {
    const std::optional<qint64> due = m_run->nextDueMs();
    if (!due)
        return;
    m_timer.start(static_cast<int>(std::max<qint64>(*due - m_clock.elapsed(), 0)));
}

void SequenceDriver::Finish() {
    m_timer.stop();
    const std::unique_ptr<SequenceRun> run = std::move(m_run);
    const std::string summary = run->stopReason().empty()
                                    ? "命令栏序列完成：共 " + std::to_string(m_rounds) + " 轮"
                                    : "命令栏序列停止：" + run->stopReason();
    m_commands.Remark(summary);
    emit finished(QString::fromStdString(summary));
}
