#pragma once

#include <QString>

class FolderMemory;
class QWidget;

// The file dialog for the clone source to write; empty when the operator cancelled.
QString ChooseCloneSource(QWidget* parent, FolderMemory& folders);
