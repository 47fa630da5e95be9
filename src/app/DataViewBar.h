#pragma once

#include "protocol/PacketRecords.h"
#include "session/thread/Guarded.h"

#include <QWidget>

#include <cstdint>
#include <vector>

class WindowControls;
class QPushButton;

namespace varno {
class PacketRecords;
}

// 数据解析区: the packet records filtered by kind and terminal ID, 查找 and 返回.
class DataViewBar : public QWidget {
    Q_OBJECT
public:
    DataViewBar(const varno::Guarded<varno::PacketRecords>& records, WindowControls& controls,
                QWidget* parent);

    // The data view by ID, set up as the operator would: only "ID：" checked.
    void FindTerminals(int lowId, int highId);
    // 查找 waits while a link is being used for sending.
    void SetFindEnabled(bool enabled);

signals:
    // The records selected by 查找, by their numbers in the run.
    void found(const std::vector<std::uint64_t>& numbers);
    void backPressed();

private:
    void OnFindClicked();

    const varno::Guarded<varno::PacketRecords>& m_records;
    WindowControls& m_controls;
    QPushButton* m_find = nullptr;
};
