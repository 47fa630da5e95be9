/*
 * Lays out one label per kind of status and lets each Show method write its own label, independent
 * of the others. The static text functions build the wording without touching a widget, so it can
 * be had without a status bar. Labels for passing states are hidden while they have nothing to
 * say; link, rates and message keep their place.
 */
#include "widgets/ConsoleStatusBar.h"

#include <QLabel>

ConsoleStatusBar::ConsoleStatusBar(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("statusBar"));
    setSizeGripEnabled(false);
    // The order of the NewField calls is the order of the fields from left to right. The message
    // field alone has a stretch, so it takes the spare width and the others stay as wide as their
    // text.
    m_link = NewField("statusLink", 0);
    m_rates = NewField("statusRates", 0);
    m_busy = NewField("statusBusy", 0);
    // The save and selection messages keep the name they had under the log.
    m_message = NewField("statusLine", 1);
    m_drops = NewField("statusDrops", 0);
    m_unanswered = NewField("statusUnanswered", 0);
    m_replay = NewField("statusReplay", 0);
    m_replay->hide();
    m_api = NewField("statusApi", 0);
    m_busy->hide();
    m_drops->hide();
    m_unanswered->hide();
    m_api->hide();
    // Starts with the same texts a lost link and an idle second would give, so neither field is
    // blank before the first report.
    ShowLink(DownLinkText());
    ShowRates(0, 0);
}

// The bar is the parent and owns the label. The name becomes the objectName, read as Latin-1, so
// it should stay plain ASCII.
QLabel* ConsoleStatusBar::NewField(const char* name, int stretch) {
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    addWidget(label, stretch);
    return label;
}

void ConsoleStatusBar::ShowLink(const QString& text) {
    m_link->setText(text);
}

void ConsoleStatusBar::ShowRates(int framesIn, int framesOut) {
    m_rates->setText(RatesText(framesIn, framesOut));
}

void ConsoleStatusBar::ShowBusy(bool busy, const QString& message) {
    // The text is emptied as well as hidden, so no old busy message is left in the label.
    m_busy->setText(busy ? BusyText(message) : QString());
    m_busy->setVisible(busy);
}

void ConsoleStatusBar::ShowMessage(const QString& text) {
    m_message->setText(text);
}

void ConsoleStatusBar::ShowDrops(const QString& totals) {
    m_drops->setText(totals);
    m_drops->setVisible(!totals.isEmpty());
}

void ConsoleStatusBar::ShowUnanswered(int count) {
    m_unanswered->setText(UnansweredText(count));
    // Zero or a negative count hides the field, though its text is still set.
    m_unanswered->setVisible(count > 0);
}

void ConsoleStatusBar::ShowApi(const QString& text) {
    m_api->setText(text);
    m_api->setVisible(!text.isEmpty());
}

QString ConsoleStatusBar::UdpLinkText(const QString& localAddress, const QString& localPort,
                                      const QString& remoteAddress, const QString& remotePort) {
    // The four-argument arg() fills every place in one pass, so a percent sign in an address, as
    // in an IPv6 scope like fe80::1%2, is not taken for a placeholder. Chained arg() calls would
    // lose that.
    return QStringLiteral("UDP %1:%2 → %3:%4").arg(localAddress, localPort, remoteAddress, remotePort);
}

QString ConsoleStatusBar::SerialLinkText(const QString& device) {
    return QStringLiteral("串口 %1 921600 8N1").arg(device);
}

QString ConsoleStatusBar::AwaitedDeviceText(const QString& device) {
    return QStringLiteral("等待 %1 重新出现").arg(device);
}

QString ConsoleStatusBar::RatesText(int framesIn, int framesOut) {
    return QStringLiteral("收 %1 帧/秒  发 %2 帧/秒").arg(framesIn).arg(framesOut);
}

QString ConsoleStatusBar::BusyText(const QString& message) {
    return message.isEmpty() ? QStringLiteral("忙") : QStringLiteral("忙：%1").arg(message);
}

QString ConsoleStatusBar::UnansweredText(int count) {
    return QStringLiteral("无应答 %1").arg(count);
}

void ConsoleStatusBar::ShowReplay(const QString& text) {
    m_replay->setText(text);
    m_replay->setVisible(!text.isEmpty());
}
