#pragma once

#include "session/transcript/LineKind.h"

#include <QString>
#include <QStringList>

namespace varno {

// Control characters as visible escapes (\n, \r, \t, \x1B…), so bytes from the gateway
// can neither drive the terminal nor start a line of their own.
QString EscapeControls(const QString& text);

// The lines a session line shows as on standard output and to expects: a decoded frame is one
// line with everything escaped; the console's own texts keep their line breaks.
QStringList ShownLines(const QString& text, LineKind kind);

} // namespace varno
