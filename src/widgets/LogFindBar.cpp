/*
 * Turns the keys and buttons of a small search row into signals and does no searching itself.
 * Typing, the arrow buttons and the Enter keys caught by the event filter end in the same few
 * signals, and the owner reports back through ShowCount. Close hides the row before it emits
 * closed, so a receiver that lays out its widgets already finds the row invisible.
 */
#include "widgets/LogFindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

QToolButton* NewButton(const QString& text, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

LogFindBar::LogFindBar(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_count(new QLabel(this)) {
    setObjectName(QStringLiteral("logFindBar"));
    setAutoFillBackground(true);
    m_edit->setPlaceholderText(QStringLiteral("查找"));
    m_edit->setClearButtonEnabled(true);
    // The edit has the keyboard while the bar is in use, so Enter and Escape must be caught before
    // QLineEdit handles them.
    m_edit->installEventFilter(this);
    m_count->setMinimumWidth(80);
    auto* previous = NewButton(QStringLiteral("▲"), QStringLiteral("上一个 (Shift+Enter)"), this);
    auto* next = NewButton(QStringLiteral("▼"), QStringLiteral("下一个 (Enter)"), this);
    auto* close = NewButton(QStringLiteral("✕"), QStringLiteral("关闭 (Esc)"), this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(m_edit, 1);
    row->addWidget(m_count);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(close);
    connect(m_edit, &QLineEdit::textEdited, this, &LogFindBar::textEdited);
    connect(previous, &QToolButton::clicked, this, &LogFindBar::previousRequested);
    connect(next, &QToolButton::clicked, this, &LogFindBar::nextRequested);
    connect(close, &QToolButton::clicked, this, &LogFindBar::Close);
}

void LogFindBar::Open() {
    show();
    m_edit->setFocus();
    // With the old text selected, the next typed character replaces it, while Enter still searches
    // on with it.
    m_edit->selectAll();
}

void LogFindBar::Close() {
    hide();
    emit closed();
}

QString LogFindBar::text() const {
    return m_edit->text();
}

void LogFindBar::SetText(const QString& text) {
    m_edit->setText(text);
    // setText does not raise QLineEdit's textEdited, so the signal is sent by hand and a text set
    // from code is announced like a typed one.
    emit textEdited(text);
}

// place is 1-based: the third of twelve matching lines reads 3/12.
void LogFindBar::ShowCount(qint64 place, qint64 total) {
    if (m_edit->text().isEmpty())
        m_count->clear();
    else if (total == 0)
        m_count->setText(QStringLiteral("无匹配"));
    else
        m_count->setText(QStringLiteral("%1/%2 行").arg(place).arg(total));
}

bool LogFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
        Close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (key->modifiers() & Qt::ShiftModifier)
            emit previousRequested();
        else
            emit nextRequested();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}
