#include "pages/gateway/CloneSourceDialog.h"

#include "widgets/FolderMemory.h"

#include <QFileDialog>

// Clone files are written to log/ and named 档案数据<date>-<time>.txt, so that is where the
// operator looks first. Qt takes only ASCII in a filter's pattern; the dash of the time stamp
// tells clone files from the day's logs (dataYYYYMMDD.txt) and param.txt.
QString ChooseCloneSource(QWidget* parent, FolderMemory& folders, const QString& logFolder) {
    const QString path =
        QFileDialog::getOpenFileName(parent, QString(), folders.Get(QStringLiteral("clone"), logFolder),
                                     QStringLiteral("克隆数据文件 (*-*.txt);;所有文件 (*)"));
    folders.RememberFile(QStringLiteral("clone"), path);
    return path;
}
