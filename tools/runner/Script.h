#pragma once

#include "protocol/Bytes.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace varno::terminal {
struct PageTable;
}

namespace varno::runner {

struct Step {
    enum class Kind { Press, SendHex, Expect, Wait };

    Kind kind = Kind::Wait;
    int line = 0;   // 1-based line of the script
    QString source; // the line as written, for messages and reports
    // press
    const terminal::PageTable* page = nullptr;
    int button = 0;
    bool sends = true; // false for buttons that only change fields
    std::vector<std::pair<int, std::u32string>> fields;
    // send-hex
    Bytes bytes;
    QString hexText;
    // expect
    QRegularExpression pattern;
    int withinMs = 3000;
    // wait
    int waitMs = 0;
};

struct Script {
    std::vector<Step> steps;
    QStringList errors; // "line N: why", every fault of the script
};

// Checks the whole script before anything is sent: the presses are played on the pages'
// fields, so a field a press cannot take or a command its page would refuse is an error.
Script ParseScript(const QString& text);

inline constexpr int kDefaultExpectMs = 3000;

} // namespace varno::runner
