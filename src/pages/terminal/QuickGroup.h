#pragma once

#include "protocol/terminal/PageGroups.h"

#include <QString>

#include <string_view>

class QWidget;

namespace terminal_page {

// What differs between the first-level page's and the router's quick group on screen.
struct QuickGroupVariant {
    QString title;
    std::string_view writeButton; // "写入命令数据框"
    varno::terminal::CommandDataBoxKeys box;
    varno::terminal::QuickGroupKeys keys;
};

// "单终端快捷令", "同类别快捷令", the command data box and "多终端快捷令".
QWidget* BuildQuickGroup(const varno::page::PageTable& table, const QuickGroupVariant& variant);

} // namespace terminal_page
