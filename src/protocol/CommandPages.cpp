#include "protocol/CommandPages.h"

#include "protocol/gateway/GatewayTable.h"
#include "protocol/terminal/RouterPage.h"
#include "protocol/terminal/Terminal1Page.h"
#include "protocol/terminal/Terminal2Page.h"

namespace varno {

const std::vector<const page::PageTable*>& CommandPages() {
    static const std::vector<const page::PageTable*> pages{
        &gateway::GatewayTable(), &terminal::Terminal1Table(), &terminal::Terminal2Table(),
        &terminal::RouterTable()};
    return pages;
}

const page::PageTable* FindCommandPage(std::string_view name) {
    for (const page::PageTable* table : CommandPages())
        if (table->name == name)
            return table;
    return nullptr;
}

} // namespace varno
