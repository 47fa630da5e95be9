#pragma once

#include "protocol/page/PageTable.h"

#include <string_view>
#include <vector>

namespace varno {

// Every command page in window order, and one by its runner name (nothing when unknown).
const std::vector<const page::PageTable*>& CommandPages();
const page::PageTable* FindCommandPage(std::string_view name);

} // namespace varno
