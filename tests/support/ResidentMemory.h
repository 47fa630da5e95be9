#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Resident memory of this process in MiB, as the kernel counts it; -1 when unreadable.
inline double ResidentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// ThreadSanitizer keeps shadow memory several times the size of every byte the program
// touches, and AddressSanitizer a shadow of its own and red zones around every allocation
// (twice the size of a small record's), so under either the resident size says nothing of the
// program's own bounds: the normal build checks those.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
inline constexpr bool kResidentSizeIsTheProgramsOwn = false;
#else
inline constexpr bool kResidentSizeIsTheProgramsOwn = true;
#endif
