#pragma once

#include "protocol/terminal/PageTable.h"

#include <vector>

class PageCommands;
class QPushButton;
class QWidget;

// A terminal page's widgets bound to its table: the table says what each button builds and
// what each list's choice changes; the widgets hold the texts.
namespace terminal_page {

// The widget of a line-edit or list field, made as the table describes it (hex boxes, data
// boxes and check boxes are made by their pages).
QWidget* Field(const varno::terminal::PageTable& table, int id);
// A button with the table's caption.
QPushButton* Button(const varno::terminal::PageTable& table, int id);

// The widgets' texts into the state (check boxes as "1"/"0").
void LoadFields(const QWidget& page, const varno::terminal::PageTable& table,
                varno::terminal::PageState& state);
void ApplyEdits(const QWidget& page, const std::vector<varno::terminal::FieldEdit>& edits);
// Every field of the table shows its initial text.
void InitFields(const QWidget& page, const varno::terminal::PageTable& table);

// Connects every button of the table found on the page, and every list with a reaction.
void BindTable(PageCommands& commands, QWidget& page, const varno::terminal::PageTable& table,
               varno::terminal::PageState& state);

} // namespace terminal_page
