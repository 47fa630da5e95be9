#include "OutputFiles.h"

#include "platform/Files.h"
#include "session/OutputFile.h"

#include <QFile>

#include <cstring>

namespace varno::runner {

QString PrepareFolder(const QString& folder) {
    if (const int error = varno::platform::MakeFolder(QFile::encodeName(folder).constData()))
        return QString::fromLocal8Bit(std::strerror(error));
    return varno::WhyFolderNotWritable(folder);
}

} // namespace varno::runner
