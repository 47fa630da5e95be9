// Controls of the main window, each named by its numeric id.
#include "app/MainWindow.h"

#include "pages/commandbar/CommandBarPage.h"
#include "pages/gateway/GatewayPage.h"
#include "pages/terminal/RouterPage.h"
#include "pages/terminal/Terminal1Page.h"
#include "pages/terminal/Terminal2Page.h"
#include "protocol/CommandCatalogue.h"
#include "widgets/ConsoleStatusBar.h"
#include "widgets/LogView.h"
#include "widgets/overview/TerminalOverview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QLineEdit* NewAddressBox(QWidget* parent) {
    auto* box = new QLineEdit(parent);
    static const QRegularExpression dotted(QStringLiteral(R"((\d{1,3}(\.\d{0,3}){0,3})?)"));
    box->setValidator(new QRegularExpressionValidator(dotted, box));
    box->setMinimumWidth(120);
    return box;
}

QLineEdit* NewPortBox(QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setMaxLength(5);
    box->setFixedWidth(56);
    return box;
}

} // namespace

template <class W> W* MainWindow::Register(int id, W* widget) {
    widget->setObjectName(QString::number(id));
    m_controls.insert(id, widget);
    return widget;
}

void MainWindow::BuildLayout() {
    m_tabs = Register(1000, new QTabWidget(this));
    m_logView = Register(1153, new LogView(this));
    m_logView->setMinimumWidth(420);

    auto* pages = new QWidget(this);
    auto* left = new QVBoxLayout(pages);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(BuildNetworkGroup());
    left->addWidget(m_tabs, 1);

    auto* logSide = new QWidget(this);
    auto* right = new QVBoxLayout(logSide);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(BuildSerialGroup());
    right->addWidget(BuildDataViewRow());
    m_overview = new TerminalOverview(this);
    m_logTabs = new QTabWidget(this);
    m_logTabs->addTab(m_logView, QStringLiteral("显示"));
    m_logTabs->addTab(m_overview, QStringLiteral("终端总览"));
    connect(m_overview, &TerminalOverview::terminalRecordsRequested, this, &MainWindow::ShowTerminalRecords);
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

QWidget* MainWindow::BuildNetworkGroup() {
    auto* group = new QGroupBox(QStringLiteral("网络设置"), this);
    auto* grid = new QGridLayout(group);
    m_localAddress = Register(1007, NewAddressBox(group));
    m_localPort = Register(1008, NewPortBox(group));
    m_connectButton = Register(1005, new QPushButton(QStringLiteral("连接"), group));
    m_remoteAddress = Register(1009, NewAddressBox(group));
    m_remotePort = Register(1010, NewPortBox(group));
    auto* setPort = Register(1098, new QPushButton(QString::fromUtf8(varno::kSetGatewayPortName), group));
    // Local and remote side on a line each, so the window still fits a 1 024-px screen.
    grid->addWidget(new QLabel(QStringLiteral("本地地址"), group), 0, 0);
    grid->addWidget(m_localAddress, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("本地端口"), group), 0, 2);
    grid->addWidget(m_localPort, 0, 3);
    grid->addWidget(m_connectButton, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("远端地址"), group), 1, 0);
    grid->addWidget(m_remoteAddress, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("远端端口"), group), 1, 2);
    grid->addWidget(m_remotePort, 1, 3);
    grid->addWidget(setPort, 1, 4);
    connect(m_connectButton, &QPushButton::clicked, this, &MainWindow::OnUdpConnectClicked);
    connect(setPort, &QPushButton::clicked, this, &MainWindow::OnSetGatewayPortClicked);
    return group;
}

QWidget* MainWindow::BuildSerialGroup() {
    auto* group = new QGroupBox(QStringLiteral("串口设置"), this);
    auto* row = new QHBoxLayout(group);
    m_portCombo = Register(1050, new QComboBox(group));
    m_portCombo->setEditable(true);
    m_portCombo->setMinimumWidth(130);
    auto* baud = Register(1168, new QLineEdit(group));
    baud->setFixedWidth(70);
    m_serialButton = Register(1166, new QPushButton(QStringLiteral("打开串口"), group));
    row->addWidget(new QLabel(QStringLiteral("串口号"), group));
    row->addWidget(m_portCombo, 1);
    row->addWidget(new QLabel(QStringLiteral("波特率"), group));
    row->addWidget(baud);
    row->addWidget(m_serialButton);
    connect(m_serialButton, &QPushButton::clicked, this, &MainWindow::OnSerialOpenClicked);
    return group;
}

QWidget* MainWindow::BuildDataViewRow() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* kindCombo = Register(1053, new QComboBox(bar));
    kindCombo->setEditable(true);
    auto* find = Register(1130, new QPushButton(QStringLiteral("查找"), bar));
    auto* back = Register(1170, new QPushButton(QStringLiteral("返回"), bar));
    row->addWidget(new QLabel(QStringLiteral("数据解析区"), bar));
    row->addStretch(1);
    row->addWidget(Register(1049, new QCheckBox(QStringLiteral("数据包："), bar)));
    row->addWidget(kindCombo);
    row->addWidget(Register(1056, new QCheckBox(QStringLiteral("ID："), bar)));
    row->addWidget(Register(1145, NewPortBox(bar)));
    row->addWidget(new QLabel(QStringLiteral("--"), bar));
    row->addWidget(Register(1148, NewPortBox(bar)));
    row->addWidget(find);
    row->addWidget(back);
    connect(find, &QPushButton::clicked, this, &MainWindow::OnFindClicked);
    connect(back, &QPushButton::clicked, this, &MainWindow::OnBackClicked);
    return bar;
}

QWidget* MainWindow::BuildBottomRow() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* save = Register(1132, new QPushButton(QStringLiteral("保存数据"), bar));
    m_receiveCounter = Register(1016, new QLabel(bar));
    m_sendCounter = Register(1015, new QLabel(bar));
    m_receiveCounter->setMinimumWidth(70);
    m_sendCounter->setMinimumWidth(70);
    auto* clearCounts = Register(1017, new QPushButton(QStringLiteral("清计数"), bar));
    auto* clearDisplay = Register(1013, new QPushButton(QStringLiteral("清显示"), bar));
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
    connect(clearCounts, &QPushButton::clicked, this, &MainWindow::ClearCounters);
    connect(clearDisplay, &QPushButton::clicked, this, &MainWindow::ClearDisplay);
    return bar;
}

// Controls the window carries but never shows: the result indicator, the packet
// statistics panel and a few unused remnants.
QWidget* MainWindow::BuildHiddenControls() {
    auto* hidden = new QWidget(this);
    hidden->hide();
    m_resultIndicator = Register(1014, new QLabel(hidden));
    new QLabel(QStringLiteral("结果："), hidden);
    Register(1025, new QLineEdit(hidden));
    Register(1058, new QCheckBox(QStringLiteral("定时30s发送"), hidden));
    for (const char* text : {"P包", "M包", "U包", "下行数据包："})
        new QLabel(QString::fromUtf8(text), hidden);
    for (int id : {1136, 1137, 1146, 1140, 1142, 1131, 1144, 1149, 1133})
        Register(id, new QLineEdit(hidden));
    Register(1173, new QLabel(QStringLiteral("成功次数:"), hidden));
    Register(1174, new QLabel(QStringLiteral("失败次数:"), hidden));
    Register(1019, new QLabel(QStringLiteral("误信率:"), hidden));
    Register(1175, new QPushButton(QStringLiteral("读取档案"), hidden));
    Register(1177, new QLineEdit(hidden));
    Register(1176, new QPushButton(QStringLiteral("写入档案"), hidden));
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
