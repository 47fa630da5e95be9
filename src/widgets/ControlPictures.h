#pragma once

#include <QString>

// The text as the log view draws it: control characters (C0 and DEL) as their visible
// symbols (ESC as ␛, BEL as ␇), so bytes from a gateway never act on the display. The
// same string comes back, uncopied, when it holds none.
QString WithControlPictures(const QString& text);
