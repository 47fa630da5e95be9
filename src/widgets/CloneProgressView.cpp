/*
 * Shows a transfer as a bar with its position and a label with its pace. Each ShowProgress call
 * rewrites both. What lasts between calls is the side, the running flag and the starting point of
 * the pace, so a caller reports steps as they happen and ends with running false.
 */
#include "widgets/CloneProgressView.h"

#include "protocol/clone/CloneProgress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace {

const QString kSideNames[] = {QStringLiteral("读出"), QStringLiteral("写入")};

// Minutes are not split into hours: 125 gives 2:05 and 3725 gives 62:05.
QString Duration(std::int64_t seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

CloneProgressView::CloneProgressView(QWidget* parent)
    : QWidget(parent), m_bar(new QProgressBar(this)), m_pace(new QLabel(this)) {
    setObjectName(QStringLiteral("cloneProgress"));
    m_bar->setObjectName(QStringLiteral("cloneProgressBar"));
    m_pace->setObjectName(QStringLiteral("cloneProgressPace"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_bar, 1);
    row->addWidget(m_pace);
    hide();
}

void CloneProgressView::ShowProgress(int side, int done, int total, bool running) {
    if (side < 0 || side > 1)
        return;
    // Lines done before this start, or on the other side, must not count towards the pace: begun
    // at 40 and now at 100, 60 lines are measured.
    if (running && (!m_running || side != m_side)) {
        m_since.start();
        m_doneAtStart = done;
    }
    m_side = side;
    m_running = running;
    // QProgressBar shows an endless busy animation for the range 0 to 0, so a total of 0 still
    // gets a maximum of 1.
    m_bar->setRange(0, std::max(1, total));
    m_bar->setValue(std::clamp(done, 0, std::max(1, total)));
    m_bar->setFormat(QStringLiteral("%1 %2/%3").arg(kSideNames[side]).arg(done).arg(total));
    if (!running) {
        m_pace->setText(done >= total ? QStringLiteral("已完成") : QStringLiteral("已停止"));
    } else {
        const varno::TransferPace pace = varno::PaceOf(done - m_doneAtStart, m_since.elapsed(), total - done);
        m_pace->setText(pace.secondsLeft ? QStringLiteral("%1 行/秒 剩余 %2")
                                               .arg(pace.perSecond, 0, 'f', 1)
                                               .arg(Duration(*pace.secondsLeft))
                                         : QStringLiteral("— 行/秒 剩余 —"));
    }
    show();
}

QString CloneProgressView::text() const {
    return m_bar->format() + u' ' + m_pace->text();
}
