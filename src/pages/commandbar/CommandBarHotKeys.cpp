// Ctrl+1 to Ctrl+9: rows 1 to 9 sent from anywhere in the window.
#include "pages/commandbar/CommandBarPage.h"

#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

namespace {

QKeySequence HotKey(int index) {
    return QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + index));
}

} // namespace

QString CommandBarPage::HotKeyText(int index) {
    return HotKey(index).toString(QKeySequence::NativeText);
}

// On the window, not the page: the keys work while another page or the log has the focus.
void CommandBarPage::SetUpHotKeys() {
    for (int index = 0; index < kHotKeyRows; ++index) {
        auto* shortcut = new QShortcut(HotKey(index), window(), [this, index] { OnHotKey(index); });
        shortcut->setObjectName(QStringLiteral("sendRow%1").arg(index + 1));
        shortcut->setContext(Qt::WindowShortcut);
    }
}

// A row being sent by the timer (its sent button disabled) is not sent by hand either.
void CommandBarPage::OnHotKey(int index) {
    if (index >= rowCount() || !m_rows[static_cast<std::size_t>(index)].send->isEnabled())
        return;
    SendRow(index);
}
