#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QTreeView>

#include <functional>

// What the open-file dialog showed before it was answered.
struct FileDialogSeen {
    QString folder;
    QStringList filters;
    QString filterShown;
    QStringList listed;
};

// Starts `open` (which shows a modal open-file dialog), answers the dialog with `path` once
// its folder has been read, and returns what the dialog showed.
inline FileDialogSeen AnswerFileDialog(const QString& path, const std::function<void()>& open) {
    FileDialogSeen seen;
    int ticks = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The folder is read in the background; a file picked before that is forgotten.
        const auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        if (view->model()->rowCount(view->rootIndex()) == 0 && ++ticks < 100)
            return;
        answer.stop();
        seen.folder = dialog->directory().absolutePath();
        seen.filters = dialog->nameFilters();
        seen.filterShown = dialog->selectedNameFilter();
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            seen.listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
        // Typed as the operator would: selectFile leaves the name box alone while it has the
        // focus (which depends on the windows earlier tests left active), and a file in
        // another folder needs its full path anyway.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    answer.start(20);
    open();
    return seen;
}
