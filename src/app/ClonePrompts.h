#pragma once

class CloneController;
class QWidget;

// The clone transfer asks the operator through the window whether to go on with a short
// source file.
void BindClonePrompts(CloneController& clone, QWidget* window);
