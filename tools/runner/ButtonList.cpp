#include "ButtonList.h"

#include "GatewayPage.h"
#include "TerminalPage.h"

#include "protocol/gateway/GatewayCommands.h"

#include <cstdio>
#include <string>

namespace varno::runner {

void PrintButtons() {
    for (const varno::gateway::CommandRow& row : varno::gateway::CommandRows())
        if (!GatewayPage::ServiceModeOnly(row.button))
            std::printf("gateway %d %s\n", row.button, GatewayPage::AliasOf(row.button).c_str());
    for (const varno::terminal::PageTable* table : TerminalPage::Tables()) {
        const std::string page(table->name);
        for (const varno::terminal::ButtonSpec& button : table->buttons) {
            if (table->ServiceModeOnly(button.id))
                continue;
            std::string line = page + " " + std::to_string(button.id) + " " + TerminalPage::AliasOf(button);
            if (const auto caption = TerminalPage::CaptionAlias(*table, button))
                line += " " + *caption;
            std::printf("%s\n", line.c_str());
        }
    }
}

} // namespace varno::runner
