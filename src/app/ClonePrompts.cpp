#include "app/ClonePrompts.h"

#include "client/ConsoleClient.h"
#include "widgets/CloneProgressView.h"
#include "widgets/MessageBoxes.h"

#include <QWidget>

namespace vc = varno::client;

void BindClonePrompts(vc::ConsoleClient& client, QWidget* window) {
    client.On<vc::CloneQuestion>(window, [&client, window](const vc::CloneQuestion& e) {
        const bool write = varno::AskConfirm(window, e.question);
        client.Do(vc::AnswerCloneQuestion{write});
    });
}

void BindCloneProgress(vc::ConsoleClient& client, CloneProgressView& view) {
    client.On<vc::CloneProgress>(&view, [&view](const vc::CloneProgress& e) {
        view.ShowProgress(e.side, e.done, e.total, e.running);
    });
}
