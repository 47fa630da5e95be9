#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// The little-endian 32-bit word at `at`, read byte by byte (memcpy from a QByteArray's data
// makes GCC 12 with the sanitizers warn of its one-byte empty buffer).
inline quint32 PcapngWord(const QByteArray& bytes, qsizetype at) {
    quint32 word = 0;
    for (int i = 3; i >= 0; --i)
        word = (word << 8) | static_cast<quint8>(bytes[at + i]);
    return word;
}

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
        const quint32 type = PcapngWord(all, at);
        const quint32 length = PcapngWord(all, at + 4);
        if (length < 12 || at + length > all.size())
            break;
        if (type == kEnhancedPacketBlock && length >= 32)
            packets << all.mid(at + 28, PcapngWord(all, at + 20));
        at += length;
    }
    return packets;
}
