/*
 * Creates a folder, then checks that it can be written; an error number from creation returns
 * early as the system's text.
 */
#include "OutputFiles.h"

#include "platform/Files.h"
#include "session/OutputFile.h"

#include <cstring>

namespace varno::runner {

QString PrepareFolder(const QString& folder) {
    if (const int error = varno::platform::MakeFolder(folder.toUtf8().constData()))
        return QString::fromLocal8Bit(std::strerror(error));
    return varno::WhyFolderNotWritable(folder);
}

} // namespace varno::runner
