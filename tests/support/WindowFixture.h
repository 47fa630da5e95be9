#pragma once

#include "app/MainWindow.h"
#include "support/FakeGateway.h"
#include "support/FreeUdpPort.h"
#include "support/MessageBoxCatcher.h"
#include "support/ScratchFolder.h"
#include "widgets/ControlById.h"

#include <QMessageBox>
#include <QString>

#include <memory>

class QAbstractButton;

// When the window starts: at once, or once the test has put in place what it reads at
// start-up (files in the working folder, settings, the environment).
enum class WindowStart { Now, Later };

// One console window under test: a scratch working folder (settings cleared), every message
// box answered and remembered, a gateway peer on 127.0.0.1 and the window, shown. Controls
// are reached by their numbers: the window's own first (a page may use the same number),
// then any page's through ControlById.
class WindowFixture {
public:
    // threading: where the window runs its engine; on its own thread, as in the program,
    // unless a test says why it needs the test's thread.
    explicit WindowFixture(QMessageBox::StandardButton answer = QMessageBox::Ok,
                           WindowStart start = WindowStart::Now,
                           Engine::Threading threading = Engine::Threading::Own);
    ~WindowFixture();
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    MainWindow& window() const { return *m_window; }
    MessageBoxCatcher& boxes() const { return *m_boxes; }
    FakeGateway& peer() const { return *m_peer; }
    const ScratchFolder& folder() const { return m_folder; }

    QWidget* find(int id) const;
    template <class W> W* control(int id) const { return qobject_cast<W*>(find(id)); }
    // The text of a label, button, line edit or combo box.
    QString text(int id) const;
    void setText(int id, const QString& text) const;
    void click(int id) const;

    // Starts the window and shows it; one already there goes without being closed (nothing
    // stored), as if the console had been ended.
    void StartWindow();
    // Closed as the operator closes it (settings stored), then started again.
    void Reopen();

private:
    ScratchFolder m_folder;
    std::unique_ptr<MessageBoxCatcher> m_boxes;
    std::unique_ptr<FakeGateway> m_peer;
    Engine::Threading m_threading;
    std::unique_ptr<MainWindow> m_window;
};
