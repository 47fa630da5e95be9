#pragma once

#include <QLineEdit>

// One-byte hex entry as the page tables' hex boxes take it; backspace passes, everything
// else is dropped silently.
class HexByteEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit HexByteEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
