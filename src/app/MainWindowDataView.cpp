// Data view: the packet records filtered by kind and terminal ID.
#include "app/MainWindow.h"

#include "protocol/DownlinkFrame.h"
#include "protocol/PacketFilter.h"
#include "widgets/DisplayLog.h"
#include "widgets/LogView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// An operator's own text in the combo's edit field selects no kind.
int SelectedKindIndex(const QComboBox* combo) {
    const int index = combo->currentIndex();
    if (index < 0 || combo->currentText() != combo->itemText(index))
        return -1;
    return index;
}

long long IdOf(const QWidget* box) {
    return varno::LeadingDecimal(qobject_cast<const QLineEdit*>(box)->text().toStdU32String());
}

} // namespace

void MainWindow::OnFindClicked() {
    varno::PacketQuery query;
    query.byKind = qobject_cast<QCheckBox*>(control(1049))->isChecked();
    query.byId = qobject_cast<QCheckBox*>(control(1056))->isChecked();
    query.kindIndex = SelectedKindIndex(qobject_cast<QComboBox*>(control(1053)));
    query.lowId = IdOf(control(1145));
    query.highId = IdOf(control(1148));
    const std::optional<std::vector<std::size_t>> found = varno::SelectPacketRecords(packetRecords(), query);
    if (!found)
        return;
    m_log->ShowSelection(packetRecords(), *found);
    ShowStatus(QStringLiteral("查找到 %1 条记录").arg(found->size()));
}

// The complete log comes back with everything that arrived while the selection was shown.
void MainWindow::OnBackClicked() {
    m_log->ShowComplete();
    ShowStatus(QString());
}

// The data view by ID, set up as the operator would: only "ID：" checked.
void MainWindow::ShowTerminalRecords(int lowId, int highId) {
    qobject_cast<QCheckBox*>(control(1049))->setChecked(false);
    qobject_cast<QCheckBox*>(control(1056))->setChecked(true);
    qobject_cast<QLineEdit*>(control(1145))->setText(QString::number(lowId));
    qobject_cast<QLineEdit*>(control(1148))->setText(QString::number(highId));
    m_logTabs->setCurrentWidget(m_logView);
    OnFindClicked();
}
