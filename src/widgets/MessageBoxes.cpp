/*
 * Both boxes live on the stack and exec blocks the caller until the operator answers; closing the
 * question box counts as Cancel, so false.
 */
#include "widgets/MessageBoxes.h"

#include <QMessageBox>

namespace varno {

void ShowPrompt(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("提示消息"), text, QMessageBox::Ok, parent);
    box.exec();
}

bool AskConfirm(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示信息"), text,
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    return box.exec() == QMessageBox::Ok;
}

} // namespace varno
