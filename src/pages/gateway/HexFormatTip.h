#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

// A blue tip over the hex entry boxes that appears 100 ms after the pointer comes
// and stays for 3 s; the style's own tooltip delays are much longer.
class HexFormatTip : public QObject {
    Q_OBJECT
public:
    explicit HexFormatTip(QObject* parent = nullptr);

    void Attach(QWidget* box);

    static constexpr int kInitialDelayMs = 100;
    static constexpr int kShowMs = 3000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show();

    QTimer m_delay;
    QPointer<QWidget> m_target;
};
