#include "widgets/DisplayLog.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

namespace {

QTextDocument* NewDocument(QObject* parent) {
    auto* document = new QTextDocument(parent);
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    document->setUndoRedoEnabled(false);
    return document;
}

QString WithoutCarriageReturns(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

DisplayLog::DisplayLog(QPlainTextEdit* view, QObject* parent)
    : QObject(parent), m_view(view), m_complete(NewDocument(this)), m_filtered(NewDocument(this)) {
    m_view->setDocument(m_complete);
    m_tick.setSingleShot(true);
    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, &DisplayLog::Flush);
}

void DisplayLog::Append(const QString& text) {
    if (text.isEmpty())
        return;
    m_pending += text;
    if (!m_tick.isActive())
        m_tick.start();
}

void DisplayLog::AppendToDocument(QTextDocument* document, const QString& text) {
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

void DisplayLog::Flush() {
    m_tick.stop();
    if (m_pending.isEmpty())
        return;
    const QString text = WithoutCarriageReturns(std::exchange(m_pending, QString()));
    AppendToDocument(m_complete, text);
    if (IsFiltered())
        AppendToDocument(m_filtered, text);
    ScrollToEnd();
}

void DisplayLog::ScrollToEnd() {
    QScrollBar* bar = m_view->verticalScrollBar();
    bar->setValue(bar->maximum());
}

QString DisplayLog::CompleteText() {
    Flush();
    QString text = m_complete->toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

int DisplayLog::LineCount() {
    Flush();
    return m_complete->isEmpty() ? 0 : m_complete->blockCount();
}

void DisplayLog::Clear() {
    m_pending.clear();
    m_tick.stop();
    m_complete->clear();
    m_filtered->clear();
}

void DisplayLog::ShowFiltered(const QString& text) {
    Flush();
    m_filtered->setPlainText(WithoutCarriageReturns(text));
    m_view->setDocument(m_filtered);
    ScrollToEnd();
}

void DisplayLog::ShowComplete() {
    Flush();
    m_view->setDocument(m_complete);
    m_filtered->clear();
    ScrollToEnd();
}

bool DisplayLog::IsFiltered() const {
    return m_view->document() == m_filtered;
}
