#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace varno {

inline constexpr int kLowestPort = 1;
inline constexpr int kHighestPort = 65535;

using Ipv4Address = std::array<std::uint8_t, 4>; // in dotted order

// A UDP port as typed or stored: a whole decimal number from 1 to 65535, blanks around it
// allowed. Signs, blanks inside and anything beyond the digits are not taken.
std::optional<std::uint16_t> ParsePort(std::string_view text);
// An IPv4 address as typed or stored: four decimal numbers from 0 to 255 joined by dots,
// blanks around it allowed. Leading zeros are decimal ("010" is 10, never octal 8); the
// short forms "127.1" and "2130706433" are not taken for addresses.
std::optional<Ipv4Address> ParseIpv4(std::string_view text);

} // namespace varno
