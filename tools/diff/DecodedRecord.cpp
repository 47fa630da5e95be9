#include "DecodedRecord.h"

#include "session/ConsoleSession.h"
#include "session/replay/RecordPlayer.h"

namespace varno::diff {

namespace {

const QString kMark = QStringLiteral("…");
const QRegularExpression kLineBreak(QStringLiteral("\r\n|\n|\r"));

// "T=6B3A91AE.45": the gateway's clock and the frame's counter.
const QRegularExpression kTimeCode(QStringLiteral("T=[0-9A-F]{8}\\.[0-9A-F]{2}"));
// The same five bytes after the lead of a received frame's hex line.
const QRegularExpression kTimeCodeBytes(QStringLiteral("^ED (?:[0-9A-F]{2} ){5}"));

// A send's label is the button's in a day's file and made up from the bytes in a capture: only
// the bytes on the wire are compared.
const QRegularExpression kSentLabel(QStringLiteral("^.*(?=  (?:[0-9A-F]{2} )+$)"));
// A save's trailer is not traffic and names the time of the save.
const QString kTrailerLead = QStringLiteral("/*************保存的时间节点 ");

QString Masked(const QString& line, LineKind kind, const QList<QRegularExpression>& masks) {
    QString text = line;
    if (kind == LineKind::ReceivedHex)
        text.replace(kTimeCodeBytes, QStringLiteral("ED ") + kMark + u' ');
    else if (kind == LineKind::Sent)
        text.replace(kSentLabel, kMark);
    else
        text.replace(kTimeCode, QStringLiteral("T=") + kMark);
    for (const QRegularExpression& mask : masks)
        text.replace(mask, kMark);
    return text;
}

} // namespace

bool DecodeRecord(const QString& path, const QList<QRegularExpression>& masks, DecodedRecord* record,
                  QString* error) {
    ConsoleSession session;
    RecordPlayer player(session);
    QObject::connect(&session, &ConsoleSession::line, [&](const QString& text, LineKind kind) {
        for (const QString& line : text.split(kLineBreak)) {
            if (line.isEmpty() || (kind == LineKind::Info && line.startsWith(kTrailerLead)))
                continue;
            record->shown.push_back(line.toStdString());
            record->masked.push_back(Masked(line, kind, masks).toStdString());
        }
    });
    if (!player.Open(path, error))
        return false;
    while (player.Step()) {
    }
    const RecordSource& source = *player.source();
    if (const auto& stop = source.stopped())
        record->notices << QStringLiteral("%1 stopped at byte %2: %3")
                               .arg(path)
                               .arg(stop->offset)
                               .arg(QString::fromStdString(stop->reason));
    if (source.skippedPackets() > 0)
        record->notices << QStringLiteral("%1: %2 packets that are not the gateway's traffic skipped")
                               .arg(path)
                               .arg(source.skippedPackets());
    return true;
}

} // namespace varno::diff
