#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace varno::diff {

// A record's lines as the console shows them on replay, each beside its masked form: what
// differs from run to run (the frame's time code in its text and its bytes) and what the
// caller's masks match replaced by a mark.
struct DecodedRecord {
    std::vector<std::string> shown;
    std::vector<std::string> masked;
    QStringList notices; // where a damaged record stopped, packets skipped
};

// False with the reason when the file cannot be read.
bool DecodeRecord(const QString& path, const QList<QRegularExpression>& masks, DecodedRecord* record,
                  QString* error);

} // namespace varno::diff
