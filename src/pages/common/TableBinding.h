#pragma once

#include "protocol/page/PageTable.h"
#include "protocol/page/Press.h"

#include <initializer_list>
#include <vector>

namespace varno::client {
class ConsoleClient;
}
class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QWidget;

// A command page's widgets bound to its table: the table says what each button builds and
// what each list's choice changes; the widgets hold the texts.
namespace page_kit {

// The widget of a line-edit or list field, made as the table describes it (hex boxes, data
// boxes and check boxes are made by their pages).
QWidget* Field(const varno::page::PageTable& table, int id);
// A button with the table's caption.
QPushButton* Button(const varno::page::PageTable& table, int id);
// The label in front of FIELD with the table's text, FIELD its buddy; LABELID names the label.
QLabel* LabelFor(const varno::page::PageTable& table, QWidget* field, int labelId = 0);
// FIELD in the grid at (ROW, COLUMN + 1) spanning COLUMNS, its label from the table in front.
void AddLabelled(QGridLayout* grid, const varno::page::PageTable& table, QWidget* field, int row, int column,
                 int columns = 1, int labelId = 0);
// A check-box field with the table's caption.
QCheckBox* CheckBox(const varno::page::PageTable& table, int id);

// The widgets' texts as a press hands them to the engine (check boxes as "1"/"0").
varno::page::PressRequest PressOf(const QWidget& page, const varno::page::PageTable& table, int button);
void ApplyEdits(const QWidget& page, const std::vector<varno::page::FieldEdit>& edits);
// Every field of the table shows its initial text.
void InitFields(const QWidget& page, const varno::page::PageTable& table);

// What pressing the button does: the confirmation it asks for, then the engine's press, then
// what it changed and the refusal it gave shown on the page.
void Press(varno::client::ConsoleClient& client, QWidget& page, const varno::page::PageTable& table,
           const varno::page::ButtonSpec& button);

// Connects every button of the table found on the page (but those the page binds itself, and
// its own that neither send nor edit), and every list with a reaction; sending buttons show
// what they would send as their tip.
void BindTable(varno::client::ConsoleClient& client, QWidget& page, const varno::page::PageTable& table,
               std::initializer_list<int> boundByPage = {});

} // namespace page_kit
