#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varno {

// The main window's button that sends the set-gateway-port frame, and that frame's name.
inline constexpr const char* kSetGatewayPortName = "设置网关端口";

// One downlink command header (class and code, bytes 2 and 3) with the name the console
// echoes for it. Commands that share a header are listed under one entry.
struct CatalogueEntry {
    std::uint8_t commandClass = 0;
    std::uint8_t code = 0;
    std::string name;               // names of the commands, " / " between them
    std::optional<int> pendingKind; // the answer the command awaits, when all agree
    bool responseTimer = false;     // the 2000 ms response timer runs for the answer
    bool longProcedure = false;     // the command starts a long gateway procedure
};

// The command's name within its echo label: "\r\n指令发送：获取无线属性 " gives
// "获取无线属性"; a trailing caption such as " 命令：" is dropped.
std::string EchoedName(std::string_view label);

// Every command the console sends in a downlink frame, by class and code.
std::vector<CatalogueEntry> CommandCatalogue();

} // namespace varno
