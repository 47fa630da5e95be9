#pragma once

#include <QTest>
#include <QtGlobal>

// A test that needs a tool (tshark, a pseudo-terminal) skips without it on a developer's
// machine, but fails on CI (CI=true), where the tool is installed on purpose.
inline bool OnCi() {
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

#define REQUIRE_TOOL(available, what)                                                                        \
    do {                                                                                                     \
        if (!(available)) {                                                                                  \
            if (OnCi())                                                                                      \
                QFAIL(what " is missing on CI");                                                             \
            QSKIP(what " is not installed");                                                                 \
        }                                                                                                    \
    } while (false)
