#include "app/ClonePrompts.h"

#include "session/Engine.h"
#include "session/clone/CloneController.h"
#include "widgets/CloneProgressView.h"
#include "widgets/MessageBoxes.h"

#include <QWidget>

void BindClonePrompts(Engine& engine, QWidget* window) {
    CloneController& clone = engine.session().cloneController();
    QObject::connect(&clone, &CloneController::shortSourceQuestion, window,
                     [&engine, &clone, window](const QString& question) {
                         const bool write = varno::AskConfirm(window, question);
                         engine.Run([&clone, write] { clone.AnswerShortSource(write); });
                     });
}

void BindCloneProgress(Engine& engine, CloneProgressView& view) {
    QObject::connect(&engine.session().cloneController(), &CloneController::progressChanged, &view,
                     &CloneProgressView::ShowProgress);
}
