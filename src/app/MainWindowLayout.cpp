// The window's layout: pages and link panels on the left, the log on the right.
#include "app/MainWindow.h"

#include "app/ActivationKeyFilter.h"
#include "app/BottomRow.h"
#include "app/DataViewBar.h"
#include "app/HiddenControls.h"
#include "app/SerialPanel.h"
#include "app/UdpPanel.h"
#include "pages/commandbar/CommandBarPage.h"
#include "pages/gateway/GatewayPage.h"
#include "pages/terminal/RouterPage.h"
#include "pages/terminal/Terminal1Page.h"
#include "pages/terminal/Terminal2Page.h"
#include "session/send/AutoReplyEngine.h"
#include "widgets/ConsoleStatusBar.h"
#include "widgets/LogFilterBox.h"
#include "widgets/LogView.h"
#include "widgets/overview/TerminalOverview.h"
#include "widgets/transactions/TransactionView.h"

#include <QAbstractButton>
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
    m_udpPanel = new UdpPanel(*m_client, m_controls, this);
    left->addWidget(m_udpPanel);
    left->addWidget(m_tabs, 1);

    auto* logSide = new QWidget(this);
    auto* right = new QVBoxLayout(logSide);
    right->setContentsMargins(0, 0, 0, 0);
    m_serialPanel = new SerialPanel(*m_client, m_controls, this);
    right->addWidget(m_serialPanel);
    m_dataView = new DataViewBar(m_client->records(), m_controls, this);
    right->addWidget(m_dataView);
    m_overview = new TerminalOverview(*m_client, this);
    m_logTabs = new QTabWidget(this);
    m_logTabs->addTab(m_logView, QStringLiteral("显示"));
    m_logTabs->addTab(m_overview, QStringLiteral("终端总览"));
    m_transactionView = new TransactionView(this);
    m_logTabs->addTab(m_transactionView, QStringLiteral("交互"));
    m_logFilter = new LogFilterBox(this);
    m_logTabs->setCornerWidget(m_logFilter, Qt::TopRightCorner);
    right->addWidget(m_logTabs, 1);
    auto* bottomRow = new BottomRow(*m_client, m_controls, this);
    connect(bottomRow, &BottomRow::saveClicked, this, &MainWindow::SaveDisplayLog);
    connect(bottomRow, &BottomRow::clearDisplayClicked, this, &MainWindow::ClearDisplay);
    right->addWidget(bottomRow);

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
    m_hidden = new HiddenControls(*m_client, m_controls, this);
    BuildPages();
}

void MainWindow::BuildPages() {
    m_page1 = new GatewayPage(*m_client);
    m_page2 = new Terminal1Page(*m_client);
    m_page3 = new Terminal2Page(*m_client);
    m_page4 = new RouterPage(*m_client);
    m_page5 = new CommandBarPage(*m_client);
    m_client->ListenForAutoReplies(m_page5->autoReplies());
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
    auto* filter = new ActivationKeyFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child == m_logView || m_logView->isAncestorOf(child) || m_tabs->isAncestorOf(child) ||
            m_overview->isAncestorOf(child) || m_transactionView->isAncestorOf(child) ||
            m_logFilter->isAncestorOf(child))
            continue;
        child->installEventFilter(filter);
    }
    for (QAbstractButton* button : m_tabs->findChildren<QAbstractButton*>())
        button->installEventFilter(filter);
}
