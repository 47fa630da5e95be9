#pragma once

#include "support/SimulatorProcess.h"
#include "support/EngineInnards.h"
#include "support/WindowFixture.h"

#include <QString>
#include <QStringList>

class QWidget;

// The console window connected to a running gateway simulator the way an operator does it,
// in the window fixture's scratch folder, with every message box answered.
class ConsoleWithSimulator {
public:
    enum class Link { Udp, Serial };

    explicit ConsoleWithSimulator(const QString& simulatorProgram);
    ConsoleWithSimulator(const ConsoleWithSimulator&) = delete;
    ConsoleWithSimulator& operator=(const ConsoleWithSimulator&) = delete;

    // Starts the simulator with `arguments` and connects the window to it; false (with the
    // reason in failure()) when either side does not come up.
    bool Connect(Link link, const QStringList& arguments);
    const QString& failure() const { return m_failure; }
    // Ports for the UDP link instead of free ones chosen for each run.
    void UseFixedPorts(quint16 local, quint16 simulator);

    MainWindow& window() { return m_fixture.window(); }
    // Reads the engine's state on its thread, as the window's views do.
    template <class Read> auto OnEngine(Read&& read) {
        return EngineOf(window()).Get(std::forward<Read>(read));
    }
    SimulatorProcess& simulator() { return m_simulator; }
    MessageBoxCatcher& boxes() { return m_fixture.boxes(); }

    // A control of the window or, when the window has none of that id, of `page`.
    QWidget* Control(int id, const char* page = nullptr);
    void Click(int id, const char* page = nullptr);
    void SetText(int id, const QString& text, const char* page = nullptr);

    // The complete display log, and waiting for a text to show up in it from `from` on.
    QString Log();
    bool WaitForLog(const QString& text, int timeoutMs = 10000, qsizetype from = 0);
    // Waits until the send gate would let a page command through.
    bool WaitUntilSendable(int timeoutMs = 10000);

private:
    bool ConnectUdp(const QStringList& arguments);
    bool OpenSerial(const QStringList& arguments);

    // The window goes before the simulator does.
    SimulatorProcess m_simulator;
    WindowFixture m_fixture;
    QString m_failure;
    quint16 m_fixedLocalPort = 0;
    quint16 m_fixedSimulatorPort = 0;
};
