#include "app/HiddenControls.h"

#include "app/StatsPanel.h"
#include "app/WindowControls.h"
#include "client/ConsoleClient.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

HiddenControls::HiddenControls(varno::client::ConsoleClient& client, WindowControls& controls,
                               QWidget* parent)
    : QWidget(parent) {
    using namespace window_ids;
    hide();
    auto* resultIndicator = controls.Add(kResultIndicator, new QLabel(this));
    new QLabel(QStringLiteral("结果："), this);
    auto* resultText = controls.Add(kResultText, new QLineEdit(this));
    controls.Add(kTimedSend, new QCheckBox(QStringLiteral("定时30s发送"), this));
    m_statsPanel = new StatsPanel(controls, this);
    controls.Add(kSuccessLabel, new QLabel(QStringLiteral("成功次数:"), this));
    controls.Add(kFailureLabel, new QLabel(QStringLiteral("失败次数:"), this));
    controls.Add(kErrorRateLabel, new QLabel(QStringLiteral("误信率:"), this));
    controls.Add(kReadCloneFile, new QPushButton(QStringLiteral("读取档案"), this));
    controls.Add(kCloneFileName, new QLineEdit(this));
    auto* writeCloneFile = controls.Add(kWriteCloneFile, new QPushButton(QStringLiteral("写入档案"), this));
    resultIndicator->setText(QStringLiteral("--"));
    resultText->setText(QStringLiteral("+.712.000.001.002"));

    client.On<varno::client::ResultIndicator>(
        resultIndicator,
        [resultIndicator](const varno::client::ResultIndicator& e) { resultIndicator->setText(e.text); });
    connect(writeCloneFile, &QPushButton::clicked, this,
            [&client] { client.Do(varno::client::StartCloneWrite{}); });
}
