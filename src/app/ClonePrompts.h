#pragma once

class CloneProgressView;
class Engine;
class QWidget;

// The clone transfer asks the operator through the window whether to go on with a short
// source file.
void BindClonePrompts(Engine& engine, QWidget* window);
// The transfer's progress, from the engine's thread, into the view under the clone buttons.
void BindCloneProgress(Engine& engine, CloneProgressView& view);
