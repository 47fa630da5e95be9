/*
 * Keeps packet counts and error rates in line edits that are registered, and later looked up, by
 * their window ids. The constructor registers each box that Refresh writes to, and the refresher
 * decides whether a new set of counts leads to any texts at all.
 */
#include "app/StatsPanel.h"

#include "app/WindowControls.h"

#include <QLabel>
#include <QLineEdit>

StatsPanel::StatsPanel(WindowControls& controls, QWidget* parent) : QWidget(parent), m_controls(controls) {
    using namespace window_ids;
    for (const char* text : {"P包", "M包", "U包", "下行数据包："})
        new QLabel(QString::fromUtf8(text), this);
    for (int id : {kPSent, kPFailed, kMSent, kMFailed, kUSent, kUFailed, kUnused, kMErrorRate, kUErrorRate})
        controls.Add(id, new QLineEdit(this))->setText(QStringLiteral("0"));
    // Overrides the "0" the loop has just given this box, until the first refresh writes to it.
    qobject_cast<QLineEdit*>(controls.Find(kUnused))->setText(QStringLiteral("--"));
}

void StatsPanel::Refresh(const varno::PacketStats& stats) {
    using namespace window_ids;
    // An empty result leaves all boxes untouched.
    const auto panel = m_refresher.Refresh(stats);
    if (!panel)
        return;
    const auto set = [this](int id, const std::string& text) {
        qobject_cast<QLineEdit*>(m_controls.Find(id))->setText(QString::fromStdString(text));
    };
    set(kUSent, panel->uSent);
    set(kUFailed, panel->uFailed);
    set(kMSent, panel->mSent);
    set(kMFailed, panel->mFailed);
    set(kPSent, panel->pSent);
    set(kPFailed, panel->pFailed);
    set(kUnused, panel->unused);
    // Each rate is optional on its own: without one, its box keeps the text it had, "0" at the
    // start.
    if (panel->mErrorRate)
        set(kMErrorRate, *panel->mErrorRate);
    if (panel->uErrorRate)
        set(kUErrorRate, *panel->uErrorRate);
}
