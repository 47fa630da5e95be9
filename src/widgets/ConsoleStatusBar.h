#pragma once

#include <QStatusBar>
#include <QString>

class QLabel;

// The line under the window: link, frame rates, busy state, the last message (saves,
// selections), the dropped-datagram total and the unanswered commands.
class ConsoleStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit ConsoleStatusBar(QWidget* parent = nullptr);

    void ShowLink(const QString& text);
    void ShowRates(int framesIn, int framesOut);
    // An empty message with busy set still says busy.
    void ShowBusy(bool busy, const QString& message);
    void ShowMessage(const QString& text);
    // Hidden while nothing was dropped.
    void ShowDrops(const QString& totals);
    // Commands whose time limit passed without an answer; hidden while there are none.
    void ShowUnanswered(int count);
    // What a replay stands at; hidden when empty.
    void ShowReplay(const QString& text);
    // Where the control API listens; hidden while it does not.
    void ShowApi(const QString& text);

    static QString UdpLinkText(const QString& localAddress, const QString& localPort,
                               const QString& remoteAddress, const QString& remotePort);
    static QString SerialLinkText(const QString& device);
    static QString DownLinkText() { return QStringLiteral("未连接"); }
    // The serial device went away and 自动重连 waits for it.
    static QString AwaitedDeviceText(const QString& device);
    static QString RatesText(int framesIn, int framesOut);
    static QString BusyText(const QString& message);
    static QString UnansweredText(int count);

private:
    QLabel* NewField(const char* name, int stretch);

    QLabel* m_link = nullptr;
    QLabel* m_rates = nullptr;
    QLabel* m_busy = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_drops = nullptr;
    QLabel* m_unanswered = nullptr;
    QLabel* m_replay = nullptr;
    QLabel* m_api = nullptr;
};
