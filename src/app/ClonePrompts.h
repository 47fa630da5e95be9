#pragma once

class CloneController;
class QWidget;

// The clone transfer asks the operator through the window: which file to write, and whether
// to go on with a short one.
void BindClonePrompts(CloneController& clone, QWidget* window);
