/*
 * Runs tshark for two jobs: turning a capture file into lists of field values by way of JSON, and
 * recording loopback traffic to a file. Dissect is one blocking call with a process of its own,
 * whereas LoopbackCapture keeps its process from Start to Stop and stops it on destruction.
 */
#include "support/Tshark.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThread>

namespace tshark {

namespace {

constexpr int kRunTimeoutMs = 60000;
constexpr int kStartTimeoutMs = 10000;
// tshark says "Capturing on" a little before the capture filter is in place.
constexpr int kSettleMs = 1000;

} // namespace

QString Program() {
    return QStandardPaths::findExecutable(QStringLiteral("tshark"));
}

Dissection Dissect(const QString& dissector, const QString& capture, const QStringList& fields) {
    QStringList arguments{"-X", "lua_script:" + dissector, "-r", capture, "-T", "json"};
    for (const QString& field : fields)
        arguments << "-e" << field;
    QProcess process;
    process.start(Program(), arguments);
    Dissection result;
    // Also false when tshark could not be started, so that case reports the same text.
    if (!process.waitForFinished(kRunTimeoutMs)) {
        process.kill();
        result.errors = QStringLiteral("tshark did not finish");
        return result;
    }
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    for (const QString& line : errors.split(u'\n', Qt::SkipEmptyParts)) {
        // tshark prints this notice when run as root; kept, it would make a good run look like one
        // with errors.
        if (!line.startsWith(QStringLiteral("Running as user")))
            result.errors += line + u'\n';
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(process.readAllStandardOutput(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        result.errors += parseError.errorString();
        return result;
    }
    // Each field is an array under _source.layers: {"udp.port": ["5000", "6000"]} becomes the key
    // udp.port with the list 5000, 6000. A field the packet's layers lack gets no key at all.
    for (const QJsonValue& packet : document.array()) {
        const QJsonObject layers = packet[QStringLiteral("_source")][QStringLiteral("layers")].toObject();
        PacketFields values;
        for (auto it = layers.begin(); it != layers.end(); ++it) {
            QStringList list;
            for (const QJsonValue& value : it.value().toArray())
                list << value.toString();
            values.insert(it.key(), list);
        }
        result.packets << values;
    }
    // The exit code alone decides here; text in errors does not clear ok.
    result.ok = process.exitCode() == 0;
    return result;
}

LoopbackCapture::~LoopbackCapture() {
    Stop();
}

bool LoopbackCapture::Start(const QString& filter, const QString& file) {
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(Program(), {"-i", "lo", "-f", filter, "-w", file});
    const QDeadlineTimer deadline(kStartTimeoutMs);
    QByteArray output;
    while (!deadline.hasExpired()) {
        m_process.waitForReadyRead(100);
        output += m_process.readAll();
        // Searched in all output so far, since the phrase may be split between two reads.
        if (output.contains("Capturing on")) {
            QThread::msleep(kSettleMs);
            return true;
        }
        // A tshark that has already ended cannot start capturing, so the wait stops early and its
        // output becomes the failure text.
        if (m_process.state() == QProcess::NotRunning)
            break;
    }
    m_failure = QString::fromUtf8(output).trimmed();
    if (m_failure.isEmpty())
        m_failure = QStringLiteral("tshark did not start capturing");
    Stop();
    return false;
}

// True means no process was left or it ended on SIGTERM; false means it had to be killed, and the
// capture file may be incomplete.
bool LoopbackCapture::Stop() {
    if (m_process.state() == QProcess::NotRunning)
        return true;
    m_process.terminate();
    if (m_process.waitForFinished(kStartTimeoutMs))
        return true;
    m_process.kill();
    m_process.waitForFinished();
    return false;
}

} // namespace tshark
