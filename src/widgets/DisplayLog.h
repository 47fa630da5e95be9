#pragma once

#include "session/LineKind.h"

#include <QObject>
#include <QString>
#include <QTimer>

class QPlainTextEdit;
class QTextDocument;

// The display log ("数据解析区"). The complete log lives in its own document, so a
// filtered view can be shown without losing anything that arrives meanwhile; appends
// are queued and written in one batch per display tick, so their cost does not grow
// with the length of the log.
class DisplayLog : public QObject {
    Q_OBJECT
public:
    explicit DisplayLog(QPlainTextEdit* view, QObject* parent = nullptr);

    // Text may use "\r\n" line breaks; they are kept as line breaks.
    void Append(const QString& text, varno::LineKind kind = varno::LineKind::Info);
    // Writes every queued append into the documents now.
    void Flush();

    // The complete log (typed notes included) with CR LF line ends.
    QString CompleteText();
    int LineCount();
    void Clear();
    // Empties the complete log only; a filtered view being read stays as it is.
    void ClearCompleteLog();

    // Shows a filtered view; later appends still go to the complete log and below the view.
    // A large selection is shown in slices, so the window stays responsive while it fills.
    void ShowFiltered(const QString& text);
    // Lines of a filtered view still waiting to be shown.
    bool FilteredViewFilling() const { return m_filteredShown < m_filteredBacklog.size(); }
    // Back to the complete log.
    void ShowComplete();
    bool IsFiltered() const;

    QPlainTextEdit* view() const { return m_view; }

    static constexpr int kTickMs = 33;
    static constexpr int kFilteredSliceLines = 4000;

private:
    static void AppendToDocument(QTextDocument* document, const QString& text);
    void ScrollToEnd();
    void ShowNextFilteredSlice();
    void StopFilling();

    QPlainTextEdit* m_view;
    QTextDocument* m_complete;
    QTextDocument* m_filtered;
    QString m_pending;
    QTimer m_tick;
    QString m_filteredBacklog;     // a large selection, then the lines that came meanwhile
    qsizetype m_filteredShown = 0; // how much of it the view already holds
    QTimer m_filteredSlice;
};
