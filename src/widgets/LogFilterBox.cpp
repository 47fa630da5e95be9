/*
 * Turns typing into filterChanged signals and shows what the owner reports back through ShowHidden
 * and ShowError. The box does not interpret the text itself.
 */
#include "widgets/LogFilterBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

QString FilterTip() {
    return QStringLiteral("只显示匹配的行，新到的匹配行随时加入；Esc 清除");
}

} // namespace

LogFilterBox::LogFilterBox(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_hidden(new QLabel(this)) {
    m_edit->setObjectName(QStringLiteral("logFilter"));
    m_edit->setPlaceholderText(QStringLiteral("过滤：文字、/正则/ 或 ID=n"));
    m_edit->setToolTip(FilterTip());
    m_edit->setClearButtonEnabled(true);
    m_edit->setMinimumWidth(180);
    // The line edit gets the key presses, so Escape has to be caught there, through eventFilter.
    m_edit->installEventFilter(this);
    m_hidden->setObjectName(QStringLiteral("logFilterHidden"));
    m_hidden->hide();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 2, 0);
    row->addWidget(m_hidden);
    row->addWidget(m_edit);
    connect(m_edit, &QLineEdit::textChanged, this, &LogFilterBox::filterChanged);
}

void LogFilterBox::ShowHidden(qint64 lines) {
    // The count is shown only while there is a filter text, so a late report after clearing stays
    // hidden.
    m_hidden->setVisible(!m_edit->text().isEmpty());
    m_hidden->setText(QStringLiteral("已隐藏 %1 行").arg(lines));
}

void LogFilterBox::ShowError(const QString& error) {
    // An empty error undoes both marks: the style goes back to the default and the tip to the
    // usual help.
    m_edit->setStyleSheet(error.isEmpty() ? QString() : QStringLiteral("QLineEdit { background: #ffd8d8; }"));
    m_edit->setToolTip(error.isEmpty() ? FilterTip() : error);
}

bool LogFilterBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !m_edit->text().isEmpty()) {
        // clear() emits textChanged, so the owner learns of the empty filter by the normal path.
        // With the box already empty, Escape is not consumed and goes on to the edit.
        m_edit->clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
