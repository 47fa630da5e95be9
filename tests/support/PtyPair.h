#pragma once

#include <QByteArray>
#include <QString>

// A pseudo-terminal pair: the console opens devicePath(), the test plays the far end.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return m_master >= 0; }
    const QString& devicePath() const { return m_path; }
    // The far end's descriptor, for a test that reads it on a thread of its own.
    int farEnd() const { return m_master; }

    void Write(const QByteArray& bytes);
    enum class Events { Run, Hold };
    // Collects what the console wrote, until `count` bytes or the timeout; with Events::Hold
    // the console's event loop does not run meanwhile.
    QByteArray Read(int count, int timeoutMs = 10000, Events events = Events::Run);
    // The far end goes away.
    void CloseFarEnd();
    // Bytes written that the console has not read yet.
    int Unread() const;

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};
