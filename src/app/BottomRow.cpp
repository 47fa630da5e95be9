#include "app/BottomRow.h"

#include "app/WindowControls.h"
#include "client/ConsoleClient.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

BottomRow::BottomRow(varno::client::ConsoleClient& client, WindowControls& controls, QWidget* parent)
    : QWidget(parent) {
    using namespace window_ids;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* save = controls.Add(kSave, new QPushButton(QStringLiteral("保存数据"), this));
    auto* receiveCounter = controls.Add(kReceiveCounter, new QLabel(this));
    auto* sendCounter = controls.Add(kSendCounter, new QLabel(this));
    receiveCounter->setMinimumWidth(70);
    sendCounter->setMinimumWidth(70);
    auto* clearCounts = controls.Add(kClearCounters, new QPushButton(QStringLiteral("清计数"), this));
    auto* clearDisplay = controls.Add(kClearDisplay, new QPushButton(QStringLiteral("清显示"), this));
    row->addWidget(save);
    row->addSpacing(16);
    row->addWidget(new QLabel(QStringLiteral("接收："), this));
    row->addWidget(receiveCounter);
    row->addWidget(new QLabel(QStringLiteral("发送："), this));
    row->addWidget(sendCounter);
    row->addStretch(1);
    row->addWidget(clearCounts);
    row->addWidget(clearDisplay);
    receiveCounter->setText(QStringLiteral("0"));
    sendCounter->setText(QStringLiteral("0"));

    connect(save, &QPushButton::clicked, this, &BottomRow::saveClicked);
    connect(clearCounts, &QPushButton::clicked, this,
            [&client] { client.Do(varno::client::ClearCounters{}); });
    connect(clearDisplay, &QPushButton::clicked, this, &BottomRow::clearDisplayClicked);
    client.On<varno::client::SentCount>(sendCounter, [sendCounter](const varno::client::SentCount& e) {
        sendCounter->setText(QString::number(e.bytes));
    });
    // The engine reports the received count twice a turn at most, not once a datagram.
    client.On<varno::client::ReceivedCount>(receiveCounter,
                                            [receiveCounter](const varno::client::ReceivedCount& e) {
                                                receiveCounter->setText(QString::number(e.bytes));
                                            });
}
