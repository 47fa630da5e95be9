#pragma once

#include "protocol/page/PageTable.h"
#include "protocol/terminal/PageGroups.h"

#include <QWidget>

// The data-editing area and the U, P and M packet rows, as carried by the first-level
// terminal page and the router page; their table says what the buttons do.
class PacketGroup : public QWidget {
    Q_OBJECT
public:
    PacketGroup(const varno::page::PageTable& table, const varno::terminal::PacketGroupKeys& keys,
                QWidget* parent = nullptr);

private:
    QWidget* BuildEditingArea();
    QWidget* BuildPacketRows();

    const varno::page::PageTable& m_table;
    const varno::terminal::PacketGroupKeys& m_keys;
};
