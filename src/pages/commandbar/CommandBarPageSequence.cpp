// 运行序列: the ticked rows top to bottom with their delays, for a number of rounds. The
// driver sends; the page only hands it the rows' bytes and shows how far it is.
#include "pages/commandbar/CommandBarPage.h"

#include "client/ConsoleClient.h"

#include "protocol/DownlinkFrame.h"
#include "session/send/PageCommands.h"
#include "session/send/SequenceDriver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace {

constexpr int kControlsTop = 8;
constexpr int kControlsHeight = 23;
constexpr int kMaxRounds = 1000000;
constexpr long long kMaxDelayMs = 24LL * 60 * 60 * 1000;

int DelayOf(const QLineEdit& edit) {
    return static_cast<int>(std::min(varno::LeadingDecimal(edit.text().toStdU32String()), kMaxDelayMs));
}

} // namespace

void CommandBarPage::BuildSequenceControls() {
    auto* roundsLabel = new QLabel(QStringLiteral("循环"), m_content);
    roundsLabel->setGeometry(330, kControlsTop, 30, kControlsHeight);
    m_rounds = new QSpinBox(m_content);
    m_rounds->setObjectName(QStringLiteral("sequenceRounds"));
    m_rounds->setRange(0, kMaxRounds);
    m_rounds->setValue(1);
    m_rounds->setToolTip(QStringLiteral("0：直到按 停止"));
    m_rounds->setGeometry(362, kControlsTop, 70, kControlsHeight);
    m_runSequence = new QPushButton(QStringLiteral("运行序列"), m_content);
    m_runSequence->setObjectName(QStringLiteral("runSequence"));
    m_runSequence->setGeometry(440, kControlsTop, 80, kControlsHeight);
    m_stopSequence = new QPushButton(QStringLiteral("停止"), m_content);
    m_stopSequence->setObjectName(QStringLiteral("stopSequence"));
    m_stopSequence->setGeometry(526, kControlsTop, 60, kControlsHeight);
    for (QWidget* widget : {static_cast<QWidget*>(m_rounds), static_cast<QWidget*>(m_runSequence),
                            static_cast<QWidget*>(m_stopSequence)})
        Watch(widget);

    m_sequence = new SequenceDriver(m_commands, this);
    connect(m_runSequence, &QPushButton::clicked, this, &CommandBarPage::RunSequence);
    connect(m_stopSequence, &QPushButton::clicked, m_sequence, &SequenceDriver::Stop);
    connect(m_sequence, &SequenceDriver::rowSent, this, [this](int row, int round) {
        const QString rounds =
            m_rounds->value() == 0 ? QString() : QStringLiteral(" / %1").arg(m_rounds->value());
        m_sequenceStatus->setText(
            QStringLiteral("序列：第 %1 行，第 %2 轮%3").arg(row).arg(round).arg(rounds));
    });
    connect(m_sequence, &SequenceDriver::finished, this, [this](const QString& summary) {
        m_sequenceStatus->setText(summary);
        ShowSequenceRunning(false);
    });
    ShowSequenceRunning(false);
}

void CommandBarPage::ShowSequenceRunning(bool running) {
    m_runSequence->setEnabled(!running);
    m_stopSequence->setEnabled(running);
}

void CommandBarPage::RunSequence() {
    if (m_sequence->running() || !m_commands.CheckLink())
        return;
    std::vector<varno::automation::SequenceStep> steps;
    for (int k = 0; k < rowCount(); ++k) {
        const Row& row = m_rows[static_cast<std::size_t>(k)];
        if (row.sequence->isChecked())
            steps.push_back({k + 1, DelayOf(*row.delay)});
    }
    ShowSequenceRunning(true);
    const auto build = [this](int row) -> SequenceDriver::RowSend {
        if (row > rowCount())
            return {std::nullopt, std::string(varno::commandbar::kRowRemoved)};
        std::string refusal;
        std::optional<Outgoing> out = BuildForSend(row, &refusal);
        // One line in the log: the refusal's reason, when it has one, in brackets.
        return {std::move(out), varno::commandbar::RefusalInBrackets(refusal)};
    };
    m_sequence->Start(std::move(steps), m_rounds->value(), build,
                      [this](int row) { m_client.Do(varno::client::CountCommandBarRowSent{row}); });
}
