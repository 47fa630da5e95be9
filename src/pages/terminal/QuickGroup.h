#pragma once

#include "pages/terminal/PageKit.h"

#include <QString>

class PageCommands;
class QWidget;

namespace terminal_page {

// What differs between the first-level page's and the router's quick commands.
struct QuickGroupVariant {
    QString title;
    QString categoryLabel;
    QString dataLabel;
    int entryIdField;     // the ID of a "写入命令数据框" entry
    bool entryIdIsDigits; // digits-only box, or free text
    int entryCountField;  // "客包总数"
    bool countIsDigits;
    int writeButton;       // "写入命令数据框"
    CommandDataBoxIds box; // the command data box and the fields an entry reads
    const varno::terminal::CommandRow& single;
    const varno::terminal::CommandRow& category;
    const varno::terminal::MultiTerminalRow& multi;
};

// "单终端快捷令", "同类别快捷令", the command data box and "多终端快捷令".
QWidget* BuildQuickGroup(PageCommands& commands, QWidget& page, const QuickGroupVariant& variant);

} // namespace terminal_page
