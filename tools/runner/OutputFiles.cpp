#include "OutputFiles.h"

#include "session/OutputFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace varno::runner {

QString PrepareFolder(const QString& folder) {
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0 && errno != EEXIST)
        return QString::fromLocal8Bit(std::strerror(errno));
    return varno::WhyFolderNotWritable(folder);
}

} // namespace varno::runner
