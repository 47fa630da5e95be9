#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

// The live filter over the display log: a text, a /regular expression/ or ID=n, and how many
// lines it hides. Escape empties it.
class LogFilterBox : public QWidget {
    Q_OBJECT
public:
    explicit LogFilterBox(QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    void ShowHidden(qint64 lines);
    // A filter that cannot be applied, shown on the box; empty when it applies.
    void ShowError(const QString& error);

signals:
    void filterChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    QLabel* m_hidden;
};
