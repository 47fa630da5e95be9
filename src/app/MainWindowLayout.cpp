// The window's layout: pages and link panels on the left, the log on the right.
#include "app/MainWindow.h"

#include "app/DataViewBar.h"
#include "app/SerialPanel.h"
#include "app/StatsPanel.h"
#include "app/UdpPanel.h"
#include "pages/commandbar/CommandBarPage.h"
#include "pages/gateway/GatewayPage.h"
#include "pages/terminal/RouterPage.h"
#include "pages/terminal/Terminal1Page.h"
#include "pages/terminal/Terminal2Page.h"
#include "widgets/ConsoleStatusBar.h"
#include "widgets/LogView.h"
#include "widgets/overview/TerminalOverview.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace window_ids;

void MainWindow::BuildLayout() {
    m_tabs = m_controls.Add(kPageTabs, new QTabWidget(this));
    m_logView = m_controls.Add(kLogView, new LogView(this));
    m_logView->setMinimumWidth(420);

    auto* pages = new QWidget(this);
    auto* left = new QVBoxLayout(pages);
    left->setContentsMargins(0, 0, 0, 0);
    m_udpPanel = new UdpPanel(*m_session, m_controls, this);
    left->addWidget(m_udpPanel);
    left->addWidget(m_tabs, 1);

    auto* logSide = new QWidget(this);
    auto* right = new QVBoxLayout(logSide);
    right->setContentsMargins(0, 0, 0, 0);
    m_serialPanel = new SerialPanel(*m_session, m_controls, this);
    right->addWidget(m_serialPanel);
    m_dataView = new DataViewBar(m_session->packetRecords(), m_controls, this);
    right->addWidget(m_dataView);
    m_overview = new TerminalOverview(this);
    m_logTabs = new QTabWidget(this);
    m_logTabs->addTab(m_logView, QStringLiteral("显示"));
    m_logTabs->addTab(m_overview, QStringLiteral("终端总览"));
    right->addWidget(m_logTabs, 1);
    right->addWidget(BuildBottomRow());

    // The operator moves the border between pages and log; it is kept with the settings.
    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setObjectName(QStringLiteral("pageLogSplit"));
    m_split->setChildrenCollapsible(false);
    m_split->addWidget(pages);
    m_split->addWidget(logSide);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_statusBar = new ConsoleStatusBar(this);
    auto* root = new QVBoxLayout(this);
    root->addWidget(m_split, 1);
    root->addWidget(m_statusBar);
    BuildHiddenControls();
    BuildPages();
}

QWidget* MainWindow::BuildBottomRow() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* save = m_controls.Add(kSave, new QPushButton(QStringLiteral("保存数据"), bar));
    m_receiveCounter = m_controls.Add(kReceiveCounter, new QLabel(bar));
    m_sendCounter = m_controls.Add(kSendCounter, new QLabel(bar));
    m_receiveCounter->setMinimumWidth(70);
    m_sendCounter->setMinimumWidth(70);
    auto* clearCounts = m_controls.Add(kClearCounters, new QPushButton(QStringLiteral("清计数"), bar));
    auto* clearDisplay = m_controls.Add(kClearDisplay, new QPushButton(QStringLiteral("清显示"), bar));
    row->addWidget(save);
    row->addSpacing(16);
    row->addWidget(new QLabel(QStringLiteral("接收："), bar));
    row->addWidget(m_receiveCounter);
    row->addWidget(new QLabel(QStringLiteral("发送："), bar));
    row->addWidget(m_sendCounter);
    row->addStretch(1);
    row->addWidget(clearCounts);
    row->addWidget(clearDisplay);
    connect(save, &QPushButton::clicked, this, &MainWindow::SaveDisplayLog);
    connect(clearCounts, &QPushButton::clicked, m_session, &ConsoleSession::ClearCounters);
    connect(clearDisplay, &QPushButton::clicked, this, &MainWindow::ClearDisplay);
    return bar;
}

// Controls the window carries but never shows: the result indicator, the packet
// statistics panel and a few unused remnants.
QWidget* MainWindow::BuildHiddenControls() {
    auto* hidden = new QWidget(this);
    hidden->hide();
    m_resultIndicator = m_controls.Add(kResultIndicator, new QLabel(hidden));
    new QLabel(QStringLiteral("结果："), hidden);
    m_controls.Add(kResultText, new QLineEdit(hidden));
    m_controls.Add(kTimedSend, new QCheckBox(QStringLiteral("定时30s发送"), hidden));
    m_statsPanel = new StatsPanel(m_controls, hidden);
    m_controls.Add(kSuccessLabel, new QLabel(QStringLiteral("成功次数:"), hidden));
    m_controls.Add(kFailureLabel, new QLabel(QStringLiteral("失败次数:"), hidden));
    m_controls.Add(kErrorRateLabel, new QLabel(QStringLiteral("误信率:"), hidden));
    m_controls.Add(kReadCloneFile, new QPushButton(QStringLiteral("读取档案"), hidden));
    m_controls.Add(kCloneFileName, new QLineEdit(hidden));
    m_controls.Add(kWriteCloneFile, new QPushButton(QStringLiteral("写入档案"), hidden));
    return hidden;
}

void MainWindow::BuildPages() {
    m_page1 = new GatewayPage(*m_session);
    m_page2 = new Terminal1Page(*m_session);
    m_page3 = new Terminal2Page(*m_session);
    m_page4 = new RouterPage(*m_session);
    m_page5 = new CommandBarPage(*m_session);
    m_tabs->addTab(m_page1, QStringLiteral("网关模块"));
    m_tabs->addTab(m_page2, QStringLiteral("一级终端"));
    m_tabs->addTab(m_page3, QStringLiteral("二级终端"));
    m_tabs->addTab(m_page4, QStringLiteral("路由"));
    m_tabs->addTab(m_page5, QStringLiteral("命令栏"));
    m_tabs->setCurrentIndex(0);
}

// Enter and Space never act on the window's own controls: no button fires and no
// field changes by them. The display log with its find bar and note entry is exempt.
void MainWindow::InstallKeyboardFilter() {
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child == m_logView || m_logView->isAncestorOf(child) || m_tabs->isAncestorOf(child) ||
            m_overview->isAncestorOf(child))
            continue;
        child->installEventFilter(this);
    }
    for (QAbstractButton* button : m_tabs->findChildren<QAbstractButton*>())
        button->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool swallowed = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    return swallowed || QWidget::eventFilter(watched, event);
}
