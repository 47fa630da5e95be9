#pragma once

class QComboBox;

namespace varno {

// Makes the combo box take typed text and keep it as typed: Enter adds no item, and leaving
// the box does not swap "f1" for the item "F1".
void TakeTypedText(QComboBox& combo);

} // namespace varno
