// Two gateway simulators on 127.0.0.1 at different ports: the one in the remote port box is
// shown as always, the other's datagrams are shown marked with their port and its terminals
// get rows of their own in the overview; 只接收远端端口 takes the remote port only.
#include "app/MainWindow.h"
#include "support/EngineInnards.h"
#include "protocol/overview/TerminalRoster.h"
#include "support/ConsoleWithSimulator.h"
#include "widgets/overview/TerminalOverview.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <set>

namespace {

constexpr int kTerminals = 3;

QStringList Lines(const QString& log, qsizetype from = 0) {
    return log.mid(from).split(QStringLiteral("\r\n"));
}

} // namespace

class EndToEndTwoGatewaysTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void otherPortIsMarkedAndKeptApartInTheOverview();
    void remotePortOnlyTakesTheRemotePortOnly();

private:
    varno::overview::TerminalRoster Roster() {
        return m_bench->OnEngine([this] { return SessionOf(m_bench->window()).terminalRoster().Copy(); });
    }
    QString Mark() const { return QStringLiteral("[端口 %1]").arg(m_otherPort); }

    std::unique_ptr<ConsoleWithSimulator> m_bench;
    std::unique_ptr<SimulatorProcess> m_other;
    quint16 m_otherPort = 0;
};

void EndToEndTwoGatewaysTest::init() {
    const QStringList traffic{"--rate", "40", "--terminals", QString::number(kTerminals), "--probe", "0"};
    m_bench = std::make_unique<ConsoleWithSimulator>(QStringLiteral(VARNO_GATEWAY_SIM));
    QVERIFY2(m_bench->Connect(ConsoleWithSimulator::Link::Udp, traffic), qPrintable(m_bench->failure()));
    m_bench->window().show();
    m_bench->Click(1031, "CDialog1"); // the remote simulator learns where the console is
    const QString consolePort = qobject_cast<QLineEdit*>(m_bench->Control(1008))->text();
    m_other = std::make_unique<SimulatorProcess>(QStringLiteral(VARNO_GATEWAY_SIM));
    m_otherPort = m_other->StartUdp(traffic + QStringList{"--console", "127.0.0.1:" + consolePort});
    QVERIFY2(m_otherPort != 0, qPrintable(m_other->output()));
}

void EndToEndTwoGatewaysTest::cleanup() {
    m_bench.reset();
    m_other.reset();
}

void EndToEndTwoGatewaysTest::otherPortIsMarkedAndKeptApartInTheOverview() {
    // Every terminal heard from both gateways.
    const auto bothHeard = [this] {
        std::set<std::pair<int, int>> seen;
        const varno::overview::TerminalRoster roster = Roster();
        for (const auto& row : roster.rows())
            seen.insert({row.otherPort, row.id});
        return seen.size() == 2 * kTerminals;
    };
    QVERIFY2(QTest::qWaitFor(bothHeard, 20000), qPrintable(QString::number(Roster().rows().size())));
    const varno::overview::TerminalRoster roster = Roster();
    for (const auto& row : roster.rows())
        QVERIFY2(row.otherPort == 0 || row.otherPort == m_otherPort,
                 qPrintable(QString::number(row.otherPort)));

    // The other gateway's hex lines end with its port; the remote one's carry no mark.
    int marked = 0, plain = 0;
    for (const QString& line : Lines(m_bench->Log())) {
        if (!line.startsWith(QStringLiteral("ED ")))
            continue;
        line.endsWith(Mark()) ? ++marked : ++plain;
        QVERIFY2(!line.contains(QStringLiteral("[端口")) || line.endsWith(Mark()), qPrintable(line));
    }
    QVERIFY(marked > 0 && plain > 0);

    // The table, shown, keeps the two rows of a terminal apart.
    TerminalOverview& overview = m_bench->window().terminalOverview();
    qobject_cast<QTabWidget*>(overview.parentWidget()->parentWidget())->setCurrentWidget(&overview);
    auto* table =
        m_bench->window().terminalOverview().findChild<QTableView*>(QStringLiteral("terminalTable"));
    QVERIFY(QTest::qWaitFor([&] { return table->model()->rowCount() == 2 * kTerminals; }, 5000));
    QStringList ids;
    for (int r = 0; r < table->model()->rowCount(); ++r)
        ids << table->model()->index(r, 0).data().toString();
    QVERIFY2(ids.contains(QStringLiteral("1")) && ids.contains(QStringLiteral("1 ") + Mark()),
             qPrintable(ids.join(u'|')));
}

void EndToEndTwoGatewaysTest::remotePortOnlyTakesTheRemotePortOnly() {
    QVERIFY(m_bench->WaitForLog(Mark(), 20000));
    auto* only = m_bench->window().findChild<QCheckBox*>(QStringLiteral("remotePortOnly"));
    QVERIFY(only);
    only->click();
    // The answer to a query sent now was taken after the setting: from it on, nothing of
    // the other port (what the reading thread had taken before is in the log above it).
    const qsizetype before = m_bench->Log().size();
    QVERIFY(m_bench->WaitUntilSendable());
    m_bench->Click(1031, "CDialog1");
    QVERIFY(m_bench->WaitForLog(QStringLiteral("数据应答--OW--"), 10000, before));
    const qsizetype answer = m_bench->Log().indexOf(QStringLiteral("数据应答--OW--"), before);
    const QRegularExpression sent(QStringLiteral("-> "));
    const int otherSent = m_other->Count(sent);
    QVERIFY(QTest::qWaitFor([&] { return m_other->Count(sent) >= otherSent + 40; }, 20000));
    const QString after = m_bench->Log().mid(answer);
    QVERIFY(!after.contains(QStringLiteral("[端口")));
    QVERIFY(after.count(QStringLiteral("\r\nED ")) >= 20); // the remote gateway is still heard

    only->click(); // and back: the other port shows again
    QVERIFY(m_bench->WaitForLog(Mark(), 20000, m_bench->Log().size()));
}

QTEST_MAIN(EndToEndTwoGatewaysTest)
#include "tst_e2e_twogateways.moc"
