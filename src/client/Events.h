#pragma once

#include "protocol/health/Alarms.h"
#include "protocol/transactions/Transaction.h"
#include "session/transcript/DailyLog.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

namespace varno::client {

// What the engine tells its front ends, in the order it happened.
struct LinesAppended {}; // the scrollback grew (once a turn at most, once more at its end)
struct PromptRaised {    // an error or result to show: "提示消息", exclamation icon
    QString text;
};
struct DatagramTooLong {}; // a datagram too long to take
struct DropsChanged {      // the link's drop totals as the status line shows them
    QString totals;
};
struct ServiceModeEntered {};
struct SerialOpened {};    // just before the opening query goes out
struct SerialGone {};      // the device went away
struct SerialPortsListed { // the system's serial devices changed
    QStringList devices;
};
struct ResultIndicator { // the hidden result indicator's text
    QString text;
};
struct SentCount {
    qint64 bytes = 0;
};
struct ReceivedCount {
    qint64 bytes = 0;
};
struct BusyStarted {}; // a long gateway procedure started
struct CaptureFailed { // a write into the capture failed and ended it
    QString reason;
    qint64 records = 0;
};
struct TransactionChanged {
    transactions::Transaction transaction;
};
struct UnansweredCount {
    int count = 0;
};
struct AlarmsChanged {
    std::vector<health::Alarm> alarms;
};
struct CloneQuestion { // the clone source is short: write what there is?
    QString question;
};
struct CloneProgress {
    int side = 0;
    int done = 0;
    int total = 0;
    bool running = false;
};
struct LogSaved { // a save with its trailer went through
    DailyLog::SaveResult result;
};
struct LogWroteAhead { // text went to the day's file early, without a trailer
    DailyLog::SaveResult result;
};
struct LogFailed { // a write of the day's file failed
    QString error;
};

using Event = std::variant<LinesAppended, PromptRaised, DatagramTooLong, DropsChanged, ServiceModeEntered,
                           SerialOpened, SerialGone, SerialPortsListed, ResultIndicator, SentCount,
                           ReceivedCount, BusyStarted, CaptureFailed, TransactionChanged, UnansweredCount,
                           AlarmsChanged, CloneQuestion, CloneProgress, LogSaved, LogWroteAhead, LogFailed>;

} // namespace varno::client

Q_DECLARE_METATYPE(varno::client::Event)
