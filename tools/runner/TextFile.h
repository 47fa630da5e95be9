#pragma once

#include <QString>

#include <optional>

namespace varno::runner {

// A UTF-8 text file of at most `mostBytes` (its size in `bytes` when asked); nothing, with why
// in `error`, when it cannot be read, is no regular file (a device or a FIFO would never end)
// or is larger.
std::optional<QString> ReadTextFile(const QString& path, qint64 mostBytes, QString* error,
                                    qint64* bytes = nullptr);

// "10 MiB" for a byte count of whole mebibytes.
QString Mebibytes(qint64 bytes);

} // namespace varno::runner
