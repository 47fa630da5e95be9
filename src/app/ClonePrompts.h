#pragma once

class Engine;
class QWidget;

// The clone transfer asks the operator through the window whether to go on with a short
// source file.
void BindClonePrompts(Engine& engine, QWidget* window);
