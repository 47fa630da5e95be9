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
    m_filteredSlice.setSingleShot(true);
    m_filteredSlice.setInterval(0);
    connect(&m_filteredSlice, &QTimer::timeout, this, &DisplayLog::ShowNextFilteredSlice);
}

void DisplayLog::Append(const QString& text, varno::LineKind) {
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
    if (IsFiltered() && FilteredViewFilling())
        m_filteredBacklog += text; // after the selection's own lines
    else if (IsFiltered())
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
    StopFilling();
    m_pending.clear();
    m_tick.stop();
    m_complete->clear();
    m_filtered->clear();
}

void DisplayLog::ClearCompleteLog() {
    Flush();
    m_complete->clear();
}

void DisplayLog::ShowFiltered(const QString& text) {
    Flush();
    StopFilling();
    m_filtered->clear();
    m_filteredBacklog = WithoutCarriageReturns(text);
    m_view->setDocument(m_filtered);
    ShowNextFilteredSlice();
}

// Laying out a text document costs about ten microseconds a line, so a selection of
// hundreds of thousands of lines is written a few thousand lines per event-loop turn.
void DisplayLog::ShowNextFilteredSlice() {
    qsizetype end = m_filteredShown;
    for (int line = 0; line < kFilteredSliceLines && end >= 0; ++line)
        end = m_filteredBacklog.indexOf(u'\n', end + 1);
    const qsizetype cut = end < 0 ? m_filteredBacklog.size() : end;
    AppendToDocument(m_filtered, m_filteredBacklog.sliced(m_filteredShown, cut - m_filteredShown));
    m_filteredShown = cut;
    if (m_filteredShown < m_filteredBacklog.size()) {
        m_filteredSlice.start();
        return;
    }
    StopFilling();
}

void DisplayLog::StopFilling() {
    m_filteredSlice.stop();
    m_filteredBacklog.clear();
    m_filteredShown = 0;
}

void DisplayLog::ShowComplete() {
    Flush();
    StopFilling();
    m_view->setDocument(m_complete);
    m_filtered->clear();
    ScrollToEnd();
}

bool DisplayLog::IsFiltered() const {
    return m_view->document() == m_filtered;
}
