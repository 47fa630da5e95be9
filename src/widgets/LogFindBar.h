#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

// The find bar over the log: a text, previous and next, the count and a close button.
// Escape closes it.
class LogFindBar : public QWidget {
    Q_OBJECT
public:
    explicit LogFindBar(QWidget* parent = nullptr);

    void Open();
    void Close();
    QString text() const;
    void SetText(const QString& text);
    // "current/total", or that nothing matches.
    void ShowCount(qint64 place, qint64 total);

signals:
    void textEdited(const QString& text);
    void nextRequested();
    void previousRequested();
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    QLabel* m_count;
};
