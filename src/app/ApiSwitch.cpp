#include "app/ApiSwitch.h"

#include "api/ApiControl.h"
#include "platform/ApiSocketFile.h"
#include "session/Engine.h"
#include "session/StoredSettings.h"
#include "widgets/ConsoleStatusBar.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QFile>
#include <QSettings>
#include <QSignalBlocker>
#include <QWidget>

ApiSwitch::ApiSwitch(Engine& engine, ConsoleStatusBar& statusBar, QWidget* window)
    : QObject(window), m_engine(engine), m_statusBar(statusBar), m_window(window),
      m_action(new QAction(QStringLiteral("控制接口"), window)), m_control(new varno::api::ApiControl(engine, this)),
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
        m_engine.Remark(QStringLiteral("控制接口无法启动：%1").arg(*error).toStdString());
        return false;
    }
    m_engine.Remark(QStringLiteral("控制接口在 %1 监听").arg(m_path).toStdString());
    ShowState(0);
    return true;
}

void ApiSwitch::Stop() {
    if (!m_control->listening())
        return;
    m_control->Stop();
    m_engine.Remark("控制接口已关闭");
    m_statusBar.ShowApi(QString());
}

void ApiSwitch::ShowState(int clients) {
    if (!m_control->listening())
        return;
    const QString where = QStringLiteral("控制接口：%1").arg(m_control->path());
    m_statusBar.ShowApi(clients > 0 ? QStringLiteral("%1（%2 个客户端）").arg(where).arg(clients) : where);
}
