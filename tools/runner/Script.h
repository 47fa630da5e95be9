#pragma once

#include "MeasureStep.h"

#include "protocol/Bytes.h"

#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace varno::page {
struct PageTable;
}

namespace varno::runner {

struct Step {
    enum class Kind {
        Press,
        SendHex,
        Expect,
        ExpectNot,
        ExpectAnswer,
        Check,
        Measure,
        Wait,
        Timeout,
        RetryBegin,
        RetryEnd,
        AutoReply
    };

    Kind kind = Kind::Wait;
    int line = 0;   // 1-based line of its file
    QString where;  // "line 3", or "common.txt line 3" for an included line
    QString pass;   // inside repeats, which time round: "[2/3]"; else empty
    QString source; // the line as run (set values filled in, control characters escaped)
    // press
    const page::PageTable* page = nullptr;
    std::string_view button; // its key in the page table
    bool sends = true;       // false for buttons that only change fields
    int gateWaitMs = 0;      // how long it waits for the send gate (busy-wait)
    std::vector<std::pair<std::string_view, std::u32string>> fields; // by key
    // send-hex
    Bytes bytes;
    QString hexText;
    // expect, expect-not
    QRegularExpression pattern; // with a stand-in for each captured value
    QString patternText;        // as written, captured values to fill in when the step runs
    QString captureName;        // expect … as NAME
    int withinMs = 3000;        // expect-not: for; expect-answer: 0 for the command's own limit
    // check
    QString checkLeft;
    QString checkOp;
    QString checkRight;
    // measure
    MeasureRule measure;
    // auto-reply /REGEX/ send-hex HEX: a rule for the rest of the run
    QString replyPattern;
    QString replyHex;
    // wait
    int waitMs = 0;
    // retry … end
    int retries = 0;         // further attempts after a failure
    std::size_t partner = 0; // index of the block's other end
};

struct Script {
    std::vector<Step> steps;
    QStringList errors; // "line N: why", every fault of the script
};

// Checks the whole script before anything is sent: includes, repeats and variables are
// expanded, and the presses are played on the pages' fields, so a field a press cannot take
// or a command its page would refuse is an error. `path` places the includes; `busyWaitMs` is
// how long a press waits for the send gate until a `busy-wait` step says otherwise.
inline constexpr int kDefaultExpectMs = 3000;
inline constexpr int kDefaultBusyWaitMs = 10000;
Script ParseScript(const QString& text, const QString& path, const QMap<QString, QString>& defines = {},
                   int busyWaitMs = kDefaultBusyWaitMs);

} // namespace varno::runner
