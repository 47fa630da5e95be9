/*
 * Brings up the simulator process and then works the console window's own controls to connect to
 * it, over UDP or a serial device. The simulator has to start first, because the port or device it
 * reports is what gets typed into the window. A connection step that fails leaves its reason in
 * m_failure and returns false. The lookup, click and log helpers at the end serve both these steps
 * and the test cases.
 */
#include "support/ConsoleWithSimulator.h"
#include "support/EngineInnards.h"

#include "app/MainWindow.h"
#include "session/send/SendGate.h"
#include "support/FreeUdpPort.h"
#include "widgets/ControlById.h"
#include "widgets/DisplayLog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

// The window runs its engine on a thread of its own, as the program does; but the race
// checker loses the engine's hand-overs once the process forks while that thread runs (the
// simulator starts after the window), so under it the engine runs on the test's thread.
#if defined(__SANITIZE_THREAD__)
constexpr Engine::Threading kThreading = Engine::Threading::Caller;
#else
constexpr Engine::Threading kThreading = Engine::Threading::Own;
#endif

} // namespace

ConsoleWithSimulator::ConsoleWithSimulator(const QString& simulatorProgram)
    : m_simulator(simulatorProgram), m_fixture(QMessageBox::Ok, WindowStart::Now, kThreading) {}

bool ConsoleWithSimulator::Connect(Link link, const QStringList& arguments) {
    return link == Link::Udp ? ConnectUdp(arguments) : OpenSerial(arguments);
}

// Takes effect at the next UDP connect, so call it before Connect. A local port of 0 means that a
// free one is looked for.
void ConsoleWithSimulator::UseFixedPorts(quint16 local, quint16 simulator) {
    m_fixedLocalPort = local;
    m_fixedSimulatorPort = simulator;
}

bool ConsoleWithSimulator::ConnectUdp(const QStringList& arguments) {
    const quint16 simulatorPort = m_simulator.StartUdp(arguments, m_fixedSimulatorPort);
    if (simulatorPort == 0) {
        m_failure = QStringLiteral("simulator did not start: ") + m_simulator.output();
        return false;
    }
    quint16 localPort = m_fixedLocalPort;
    if (localPort == 0) {
        localPort = FreeUdpPort();
        if (localPort == 0) {
            m_failure = QStringLiteral("no free local port");
            return false;
        }
    }
    SetText(window_ids::kLocalAddress, QStringLiteral("127.0.0.1"));
    SetText(window_ids::kLocalPort, QString::number(localPort));
    SetText(window_ids::kRemoteAddress, QStringLiteral("127.0.0.1"));
    SetText(window_ids::kRemotePort, QString::number(simulatorPort));
    Click(window_ids::kConnect);
    // Looked at straight after the click, without waiting. Any message box seen so far counts as a
    // failure, even one from before the click, and its text goes into the reason.
    if (!window().client().connected() || !boxes().seen().isEmpty()) {
        m_failure = QStringLiteral("console did not connect: ") + boxes().texts().join(u'|');
        return false;
    }
    return true;
}

bool ConsoleWithSimulator::OpenSerial(const QStringList& arguments) {
    const QString device = m_simulator.StartSerial(arguments);
    if (device.isEmpty()) {
        m_failure = QStringLiteral("simulator did not start: ") + m_simulator.output();
        return false;
    }
    // Typed in rather than picked, so the device needn't be among the listed ports.
    qobject_cast<QComboBox*>(Control(window_ids::kSerialPort))->setEditText(device);
    // Taken before the click, so that the wait below accepts only an answer logged after it, not
    // one left from earlier.
    const qsizetype before = Log().size();
    Click(window_ids::kSerialOpen);
    if (!window().client().connected() || !boxes().seen().isEmpty()) {
        m_failure = QStringLiteral("console did not open ") + device + u' ' + boxes().texts().join(u'|');
        return false;
    }
    // Opening the port asks for the gateway's time. A case starts once that answer is in:
    // arriving after the case's own query, it would be taken for that query's answer.
    if (!WaitForLog(QStringLiteral("数据应答--OW--"), 10000, before)) {
        m_failure = QStringLiteral("no answer to the opening time query: ") + Log().mid(before);
        return false;
    }
    return true;
}

// With a page name only that page is searched, found by its object name; without one, the window
// itself. A control that isn't found ends the whole test program through qFatal, so callers
// needn't check for null.
QWidget* ConsoleWithSimulator::Control(int id, const char* page) {
    QWidget* widget = page ? varno::FindControl(*window().findChild<QWidget*>(QString::fromLatin1(page)), id)
                           : window().control(id);
    if (!widget)
        qFatal("no control %d on %s", id, page ? page : "the main window");
    return widget;
}

// A disabled button ignores click(), so nothing happens and no error is raised.
void ConsoleWithSimulator::Click(int id, const char* page) {
    qobject_cast<QAbstractButton*>(Control(id, page))->click();
}

void ConsoleWithSimulator::SetText(int id, const QString& text, const char* page) {
    QWidget* widget = Control(id, page);
    // Some fields are combo boxes and others line edits. The combo box is tried first, and
    // whatever isn't one is taken to be a line edit.
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        combo->setEditText(text);
    else
        qobject_cast<QLineEdit*>(widget)->setText(text);
}

QString ConsoleWithSimulator::Log() {
    return window().displayLog().CompleteText();
}

bool ConsoleWithSimulator::WaitForLog(const QString& text, int timeoutMs, qsizetype from) {
    // Each check reads the complete log again. The wait turns the event loop meanwhile, which lets
    // new lines reach the window.
    return QTest::qWaitFor([&] { return Log().indexOf(text, from) >= 0; }, timeoutMs);
}

bool ConsoleWithSimulator::WaitUntilSendable(int timeoutMs) {
    SendGate& gate = SessionOf(window()).sendGate();
    // Both conditions are read in one visit to the engine, so they belong to the same moment; two
    // separate reads could each see a different state of the gate.
    return QTest::qWaitFor([&] { return OnEngine([&] { return !gate.busy() && !gate.spacing(); }); },
                           timeoutMs);
}
