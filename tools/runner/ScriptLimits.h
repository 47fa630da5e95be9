#pragma once

#include <QtGlobal>

namespace varno::runner {

// What a script may grow to while it is checked, so that no script can take the memory or
// the time of the machine it runs on. Each is a script error naming its line.
inline constexpr qint64 kMostFileBytes = 10 << 20;     // a script, an included or a targets file
inline constexpr qint64 kMostSourceBytes = 32 << 20;   // the script and all it includes together
inline constexpr qsizetype kMostLineChars = 1 << 20;   // a line with its values filled in
inline constexpr qint64 kMostExpandedChars = 32 << 20; // every unrolled line and value together
inline constexpr int kMostSteps = 100000;              // steps after unrolling
inline constexpr int kMostUnrolledLines = 1000000;     // lines passed while unrolling, `end` too
inline constexpr int kMostNesting = 100;               // repeats and includes inside each other

} // namespace varno::runner
