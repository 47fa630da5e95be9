#include "app/BottomRow.h"

#include "app/WindowControls.h"
#include "session/ConsoleSession.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

BottomRow::BottomRow(ConsoleSession& session, WindowControls& controls, QWidget* parent) : QWidget(parent) {
    using namespace window_ids;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* save = controls.Add(kSave, new QPushButton(QStringLiteral("保存数据"), this));
    m_receiveCounter = controls.Add(kReceiveCounter, new QLabel(this));
    auto* sendCounter = controls.Add(kSendCounter, new QLabel(this));
    m_receiveCounter->setMinimumWidth(70);
    sendCounter->setMinimumWidth(70);
    auto* clearCounts = controls.Add(kClearCounters, new QPushButton(QStringLiteral("清计数"), this));
    auto* clearDisplay = controls.Add(kClearDisplay, new QPushButton(QStringLiteral("清显示"), this));
    row->addWidget(save);
    row->addSpacing(16);
    row->addWidget(new QLabel(QStringLiteral("接收："), this));
    row->addWidget(m_receiveCounter);
    row->addWidget(new QLabel(QStringLiteral("发送："), this));
    row->addWidget(sendCounter);
    row->addStretch(1);
    row->addWidget(clearCounts);
    row->addWidget(clearDisplay);
    m_receiveCounter->setText(QStringLiteral("0"));
    sendCounter->setText(QStringLiteral("0"));

    connect(save, &QPushButton::clicked, this, &BottomRow::saveClicked);
    connect(clearCounts, &QPushButton::clicked, &session, &ConsoleSession::ClearCounters);
    connect(clearDisplay, &QPushButton::clicked, this, &BottomRow::clearDisplayClicked);
    connect(&session, &ConsoleSession::sentCountChanged, sendCounter,
            [sendCounter](qint64 bytes) { sendCounter->setText(QString::number(bytes)); });
    m_receivedShown.setSingleShot(true);
    m_receivedShown.setInterval(0);
    connect(&m_receivedShown, &QTimer::timeout, this, &BottomRow::ShowLatest);
    connect(&session, &ConsoleSession::receivedCountChanged, this, &BottomRow::ShowReceived);
}

// The first change shows at once; those that follow in the same turn of the event loop
// show together when it comes round.
void BottomRow::ShowReceived(qint64 bytes) {
    m_received = bytes;
    if (m_receivedShown.isActive())
        return;
    ShowLatest();
    m_receivedShown.start();
}

void BottomRow::ShowLatest() {
    const QString text = QString::number(m_received);
    if (m_receiveCounter->text() != text)
        m_receiveCounter->setText(text);
}
