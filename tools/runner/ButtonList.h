#pragma once

#include <QString>

namespace varno::runner {

// --buttons [PAGE]: the buttons of one page or of all, each with the fields it reads; false
// (and why on standard error) for an unknown page.
bool PrintButtons(const QString& page);

} // namespace varno::runner
