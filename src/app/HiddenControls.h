#pragma once

#include <QWidget>

namespace varno::client {
class ConsoleClient;
}
class StatsPanel;
class WindowControls;

// Controls the window carries but never shows: the result indicator, the packet statistics
// panel and a few unused remnants, among them 写入档案, which starts the clone write.
class HiddenControls : public QWidget {
    Q_OBJECT
public:
    HiddenControls(varno::client::ConsoleClient& client, WindowControls& controls, QWidget* parent);

    StatsPanel& statsPanel() const { return *m_statsPanel; }

private:
    StatsPanel* m_statsPanel = nullptr;
};
