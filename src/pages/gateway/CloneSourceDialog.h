#pragma once

#include <QString>

class FolderMemory;
class QWidget;

// The file dialog for the clone source to write; empty when the operator cancelled.
// logFolder: where it starts the first time.
QString ChooseCloneSource(QWidget* parent, FolderMemory& folders, const QString& logFolder);
