// The window over an engine on its own thread: a refused press says why before the press
// returns, as on one thread, and painting, the status bar's tick and the overview go on while
// the engine is held up.
#include "app/MainWindow.h"
#include "support/EngineInnards.h"
#include "session/send/SendGate.h"
#include "support/EngineHold.h"
#include "support/WindowFixture.h"
#include "widgets/DisplayLog.h"
#include "widgets/LogView.h"
#include "widgets/overview/TerminalOverview.h"

#include <QAbstractButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

constexpr const char* kGatewayPage = "CDialog1";

} // namespace

class EngineWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void aRefusalShowsBeforeThePressReturns();
    void theWindowGoesOnWhileTheEngineIsHeldUp();

private:
    void ConnectUdp();

    std::unique_ptr<WindowFixture> m_fixture;
};

void EngineWindowTest::init() {
    m_fixture = std::make_unique<WindowFixture>();
}

void EngineWindowTest::cleanup() {
    m_fixture.reset();
}

void EngineWindowTest::ConnectUdp() {
    const QStringList before = m_fixture->boxes().texts();
    m_fixture->setText(1009, QStringLiteral("127.0.0.1"));
    m_fixture->setText(1008, QString::number(FreeUdpPort()));
    m_fixture->setText(1010, QString::number(m_fixture->peer().port()));
    m_fixture->click(1005);
    QCOMPARE(m_fixture->boxes().texts(), before);
}

// No link, then a busy gateway: each refusal is on screen when click() comes back.
void EngineWindowTest::aRefusalShowsBeforeThePressReturns() {
    auto* page = m_fixture->window().findChild<QWidget*>(QLatin1String(kGatewayPage));
    auto* version = varno::Control<QAbstractButton>(*page, 1035);
    version->click();
    QCOMPARE(m_fixture->boxes().texts(), QStringList{QStringLiteral("请先连接！")});

    ConnectUdp();
    MainWindow& window = m_fixture->window();
    EngineOf(window).Run([&] {
        SessionOf(window).sendGate().SetBusy(true);
        SessionOf(window).sendGate().SetBusyMessage(QStringLiteral("正在复位,请稍等！"));
    });
    version->click();
    QCOMPARE(m_fixture->boxes().texts().size(), 2);
    QCOMPARE(m_fixture->boxes().texts().back(), QStringLiteral("正在复位,请稍等！"));
    QVERIFY(m_fixture->peer().received().isEmpty());
}

// A held engine stands for one slowed by a flood or a slow disk: the log repaints what it
// has, the once-a-second tick and the overview's refresh come back.
void EngineWindowTest::theWindowGoesOnWhileTheEngineIsHeldUp() {
    MainWindow& window = m_fixture->window();
    for (int i = 0; i < 200; ++i)
        window.AppendToDisplayLog(QStringLiteral("\r\nline %1").arg(i));
    const EngineHold hold(EngineOf(window));
    window.displayLog().Flush();
    QVERIFY(window.displayLog().view()->ShownText().endsWith(QStringLiteral("line 199")));
    QVERIFY(!window.displayLog().view()->viewport()->grab().isNull());
    auto* tick = window.findChild<QTimer*>(QStringLiteral("housekeeping"));
    QVERIFY(tick);
    QVERIFY(QMetaObject::invokeMethod(tick, "timeout"));
    window.terminalOverview().Refresh();
    QTest::qWait(50); // events keep flowing
}

QTEST_MAIN(EngineWindowTest)
#include "tst_enginewindow.moc"
