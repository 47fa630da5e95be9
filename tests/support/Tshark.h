#pragma once

#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

// tshark run with the project's dissector, and a loopback capture taken by tshark.
namespace tshark {

// The tshark program, empty when it is not installed.
QString Program();

// The fields of one packet: field name -> its values in tree order.
using PacketFields = QMap<QString, QStringList>;

struct Dissection {
    QList<PacketFields> packets; // in frame order
    QString errors;              // tshark's standard error, empty when all went well
    bool ok = false;
};

// Reads `capture` with the Lua dissector and returns the named fields of every packet.
Dissection Dissect(const QString& dissector, const QString& capture, const QStringList& fields);

// A capture of the loopback interface while it runs; stopped with SIGTERM.
class LoopbackCapture {
public:
    ~LoopbackCapture();
    // Starts `tshark -i lo -f filter -w file` and waits until it captures; false with the
    // reason when tshark cannot capture here (not root, no capture rights).
    bool Start(const QString& filter, const QString& file);
    bool Stop();
    const QString& failure() const { return m_failure; }

private:
    QProcess m_process;
    QString m_failure;
};

} // namespace tshark
