#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// A tooltip whose text is worked out when it is asked for (the pointer rests on the
// widget), not kept up to date on every change.
class ComputedTip : public QObject {
    Q_OBJECT
public:
    static void Attach(QWidget* target, std::function<QString()> text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ComputedTip(QWidget* target, std::function<QString()> text);

    std::function<QString()> m_text;
};
