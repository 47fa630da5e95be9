/*
 * Builds a narrow entry box capped at five characters of any kind.
 */
#include "app/WindowControls.h"

#include <QLineEdit>

QLineEdit* NewPortBox(QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setMaxLength(5);
    box->setFixedWidth(56);
    return box;
}
