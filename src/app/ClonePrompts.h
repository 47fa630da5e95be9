#pragma once

class CloneProgressView;
class QWidget;

namespace varno::client {
class ConsoleClient;
}

// The clone transfer asks the operator through the window whether to go on with a short
// source file.
void BindClonePrompts(varno::client::ConsoleClient& client, QWidget* window);
// The transfer's progress into the view under the clone buttons.
void BindCloneProgress(varno::client::ConsoleClient& client, CloneProgressView& view);
