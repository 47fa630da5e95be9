#pragma once

#include "protocol/gateway/GatewayCommands.h"

#include <map>
#include <optional>
#include <string>

namespace varno::runner {

// The gateway page's fields as the runner types into them: they start at the page's
// defaults and keep what was typed and what a clamp wrote back, like the page does.
class GatewayPage {
public:
    GatewayPage();

    // A button by its id or by its echo label ("设定功率等级"); nothing when unknown.
    static std::optional<int> FindButton(const std::string& idOrAlias);
    // The readable name of a button: its echo label after the colon, blanks dropped
    // ("\r\n发送指令：终端更新报告 开启 " -> "终端更新报告开启").
    static std::string AliasOf(int button);
    // The clone transfer's buttons, which the page shows in service mode only.
    static bool ServiceModeOnly(int button);
    // Why TEXT cannot go into the field, or nothing when it can.
    static std::optional<std::string> CheckField(int field, const std::u32string& text);

    void Type(int field, const std::u32string& text) { m_fields[field] = text; }
    // True when the time boxes hold the access code: the button then opens service mode.
    bool HoldsAccessCode() const;
    // The command the button sends with the fields as they stand; clamps are written back.
    OutgoingCommand Press(int button);

private:
    gateway::FieldTexts m_fields;
};

} // namespace varno::runner
