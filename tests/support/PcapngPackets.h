#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

// The packet data of every enhanced packet block of a pcapng file, in file order: what a
// test compares with the bytes it saw on the wire.
inline QList<QByteArray> PcapngPackets(const QString& path) {
    constexpr quint32 kEnhancedPacketBlock = 6;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    QList<QByteArray> packets;
    for (qsizetype at = 0; at + 12 <= all.size();) {
        const quint32 type = qFromLittleEndian<quint32>(all.constData() + at);
        const quint32 length = qFromLittleEndian<quint32>(all.constData() + at + 4);
        if (length < 12 || at + length > all.size())
            break;
        if (type == kEnhancedPacketBlock && length >= 32)
            packets << all.mid(at + 28, qFromLittleEndian<quint32>(all.constData() + at + 20));
        at += length;
    }
    return packets;
}
