/*
 * Makes the box editable first, because a combo box has a completer to adjust only once it is
 * editable.
 */
#include "widgets/TypedText.h"

#include <QComboBox>
#include <QCompleter>

namespace varno {

void TakeTypedText(QComboBox& combo) {
    combo.setEditable(true);
    combo.setInsertPolicy(QComboBox::NoInsert);
    combo.completer()->setCaseSensitivity(Qt::CaseSensitive);
}

} // namespace varno
