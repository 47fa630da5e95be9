#include "app/ApiSwitch.h"

#include "api/ApiControl.h"
#include "client/ConsoleClient.h"
#include "platform/ApiSocketFile.h"
#include "app/StoredSettings.h"
#include "widgets/ConsoleStatusBar.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QFile>
#include <QSettings>
#include <QSignalBlocker>
#include <QWidget>

ApiSwitch::ApiSwitch(varno::client::ConsoleClient& client, ConsoleStatusBar& statusBar, QWidget* window)
    : QObject(window), m_client(client), m_statusBar(statusBar), m_window(window),
      m_action(new QAction(QStringLiteral("控制接口"), window)),
      m_control(new varno::api::ApiControl(client, this)),
      m_path(QFile::decodeName(varno::platform::DefaultApiSocketPath().c_str())) {
    m_action->setObjectName(QStringLiteral("apiToggle"));
    m_action->setCheckable(true);
    connect(m_action, &QAction::toggled, this, [this](bool on) {
        QSettings().setValue(QLatin1String(varno::settings::kControlApi.key), on);
        if (!on) {
            Stop();
            return;
        }
        QString error;
        if (!Start(&error))
            varno::ShowPrompt(m_window, QStringLiteral("控制接口无法启动：\n%1").arg(error));
    });
    connect(m_control, &varno::api::ApiControl::clientsChanged, this, &ApiSwitch::ShowState);
}

ApiSwitch::~ApiSwitch() = default;

bool ApiSwitch::listening() const {
    return m_control->listening();
}

bool ApiSwitch::Start(QString* error) {
    if (m_control->listening())
        return true;
    const bool started = m_control->Start(m_path, error);
    const QSignalBlocker quiet(m_action);
    m_action->setChecked(started);
    if (!started) {
        Say(QStringLiteral("控制接口无法启动：%1").arg(*error));
        return false;
    }
    Say(QStringLiteral("控制接口在 %1 监听").arg(m_path));
    ShowState(0);
    return true;
}

void ApiSwitch::Stop() {
    if (!m_control->listening())
        return;
    m_control->Stop();
    Say(QStringLiteral("控制接口已关闭"));
    m_statusBar.ShowApi(QString());
}

void ApiSwitch::Say(const QString& text) {
    m_client.Do(varno::client::AppendLine{QStringLiteral("\r\n") + text, varno::LineKind::Info});
}

void ApiSwitch::ShowState(int clients) {
    if (!m_control->listening())
        return;
    const QString where = QStringLiteral("控制接口：%1").arg(m_control->path());
    m_statusBar.ShowApi(clients > 0 ? QStringLiteral("%1（%2 个客户端）").arg(where).arg(clients) : where);
}
