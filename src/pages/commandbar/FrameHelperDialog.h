#pragma once

#include "protocol/Bytes.h"

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class HexByteEdit;

// "组帧": class, code and payload in hex give the whole frame a command-bar row sends; a
// command picked by name from the catalogue fills class and code.
class FrameHelperDialog : public QDialog {
    Q_OBJECT
public:
    explicit FrameHelperDialog(QWidget* parent = nullptr);

    // The frame as a row's hex text ("59 02 00 04 03 06 47"); empty while a field is wrong.
    QString frameText() const;

    // The row's command edit gets a "组帧..." entry in its context menu (also the action
    // "frameHelper" on the edit) that writes the frame into it and ticks HEX, and a
    // tooltip saying what is wrong with a HEX row taken as a frame.
    static void AttachTo(QLineEdit* command, QCheckBox* hex);
    // What is wrong with the row's bytes as a frame, one line each; empty for a sound
    // frame, a text row or hex that does not parse (sending says so itself). A row with
    // placeholders is checked as it expands with counter.
    static QString RowDiagnosis(const QLineEdit& command, const QCheckBox& hex, std::uint32_t counter = 0);

private:
    void UpdateFrame();
    // The catalogue entry picked fills class and code; typed ones pick their entry.
    void OnCommandPicked(int index);
    void ShowCommandOfFields();

    QComboBox* m_command;
    HexByteEdit* m_class;
    HexByteEdit* m_code;
    QLineEdit* m_payload;
    QLabel* m_frame;
    QPushButton* m_ok;
    varno::Bytes m_bytes;
    bool m_valid = false;
};
