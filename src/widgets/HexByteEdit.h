#pragma once

#include <QLineEdit>

// One-byte hex entry: two characters at most, hex digits upper-cased, space and
// backspace pass, everything else is dropped silently.
class HexByteEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit HexByteEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
