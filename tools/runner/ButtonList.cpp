#include "ButtonList.h"

#include "protocol/page/TypedPage.h"

#include "protocol/CommandPages.h"
#include "protocol/page/ScriptNames.h"

#include <cstdio>

namespace varno::runner {

bool PrintButtons(const QString& page) {
    for (const varno::page::PageTable* table : varno::CommandPages())
        if (page.isEmpty() || page.toStdString() == table->name)
            std::fputs(varno::page::ButtonListing(*table).c_str(), stdout);
    if (page.isEmpty() || varno::FindCommandPage(page.toStdString()))
        return true;
    std::fprintf(stderr, "varno-run: unknown page \"%s\" (gateway, terminal1, terminal2, router)\n",
                 page.toUtf8().constData());
    return false;
}

} // namespace varno::runner
