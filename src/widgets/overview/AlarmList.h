#pragma once

#include "protocol/health/Alarms.h"

#include <QListWidget>

#include <vector>

// The overview's alarms (alarmList), newest first: when each was raised, about what, and when
// it was resolved; the ones still holding in red.
class AlarmList : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumHeight = 24;

    explicit AlarmList(QWidget* parent = nullptr);

    void Show(const std::vector<varno::health::Alarm>& alarms);
    static QString ItemText(const varno::health::Alarm& alarm);
};
