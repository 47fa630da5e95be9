#pragma once

#include <QString>

class QWidget;

namespace varno {

// Errors and results: "提示消息", exclamation icon, OK.
void ShowPrompt(QWidget* parent, const QString& text);

// Confirmations: "提示信息", question icon, OK/Cancel; true on OK.
bool AskConfirm(QWidget* parent, const QString& text);

} // namespace varno
