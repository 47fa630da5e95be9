#include "app/ClonePrompts.h"

#include "session/CloneController.h"
#include "widgets/MessageBoxes.h"

#include <QWidget>

void BindClonePrompts(CloneController& clone, QWidget* window) {
    QObject::connect(&clone, &CloneController::shortSourceQuestion, window,
                     [&clone, window](const QString& question) {
                         clone.AnswerShortSource(varno::AskConfirm(window, question));
                     });
}
