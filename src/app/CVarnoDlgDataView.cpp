// Data view: the packet records filtered by kind and terminal ID.
#include "app/CVarnoDlg.h"

#include "protocol/DownlinkFrame.h"
#include "protocol/PacketFilter.h"
#include "widgets/DisplayLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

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

void CVarnoDlg::OnFindClicked() {
    varno::PacketQuery query;
    query.byKind = qobject_cast<QCheckBox*>(control(1049))->isChecked();
    query.byId = qobject_cast<QCheckBox*>(control(1056))->isChecked();
    query.kindIndex = SelectedKindIndex(qobject_cast<QComboBox*>(control(1053)));
    query.lowId = IdOf(control(1145));
    query.highId = IdOf(control(1148));
    const std::optional<std::string> found = varno::FindPacketRecords(packetRecords(), query);
    if (!found)
        return;
    m_log->ShowFiltered(QString::fromStdString(*found));
    // A selection is read from its beginning.
    m_log->view()->moveCursor(QTextCursor::Start);
}

// The complete log comes back with everything that arrived while the selection was shown.
void CVarnoDlg::OnBackClicked() {
    m_log->ShowComplete();
}
