#pragma once

#include "protocol/page/PageTable.h"

// The gateway page ("网关模块") as a page table: its fields with their labels, its buttons
// with their captions, and what each button builds (the command rows).
namespace varno::gateway {

const page::PageTable& GatewayTable();

} // namespace varno::gateway
