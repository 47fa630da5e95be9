#pragma once

namespace varno::runner {

// --buttons: one line per button a press can name: page, id, readable name, and the
// caption where it names the button too.
void PrintButtons();

} // namespace varno::runner
