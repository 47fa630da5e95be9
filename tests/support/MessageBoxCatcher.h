#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

// Answers every modal message box that opens while it lives, and remembers it.
class MessageBoxCatcher : public QObject {
    Q_OBJECT
public:
    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon;
    };

    explicit MessageBoxCatcher(QMessageBox::StandardButton answer = QMessageBox::Ok);

    // The answer for the boxes still to come.
    void SetAnswer(QMessageBox::StandardButton answer) { m_answer = answer; }
    const QVector<Seen>& seen() const { return m_seen; }
    QStringList texts() const;
    void Clear() { m_seen.clear(); }
    // The first box seen; the others stay.
    Seen TakeFirst() { return m_seen.takeFirst(); }

private:
    void Poll();

    QMessageBox::StandardButton m_answer;
    QVector<Seen> m_seen;
    QTimer m_timer;
};
