/*
 * Derives the traits and status bytes of a simulated terminal from its ID by plain arithmetic,
 * with no stored state. StatusOf starts from ProfileOf, so its flags match the profile of the same
 * ID.
 */
#include "sim/SimulatedTerminals.h"

namespace varno::sim {

TerminalProfile ProfileOf(int id) {
    TerminalProfile profile;
    profile.id = id;
    // The two remainder tests are independent: ID 35 is both anomalous and out of contact, ID 10
    // only anomalous.
    profile.anomalous = id % 5 == 0;
    profile.lostContact = id % 7 == 0;
    profile.serviceClass = static_cast<std::uint8_t>(id % 4);
    profile.powerClass = static_cast<std::uint8_t>(1 + id % 7);
    profile.mask = static_cast<std::uint16_t>(0x0F00 | (id & 0xFF));
    profile.serial = {0x53,
                      0x46,
                      0x24,
                      0x01,
                      0x00,
                      0x00,
                      static_cast<std::uint8_t>(id >> 8),
                      static_cast<std::uint8_t>(id & 0xFF)};
    return profile;
}

int GroupOf(int id) {
    // Subtracting one first keeps ID 10 in group 0 and puts ID 11 in group 1.
    return (id - 1) / 10;
}

std::array<std::uint8_t, 16> StatusOf(int id, std::uint32_t tick) {
    const TerminalProfile profile = ProfileOf(id);
    std::array<std::uint8_t, 16> status{};
    status[0] = profile.lostContact ? 0x00 : 0x01;                        // online
    status[1] = profile.anomalous ? 0x01 : 0x00;                          // anomaly flag
    // The remainder is 0 to 39, so the value stays within 61 to 100 and drops by one every 60
    // ticks before jumping back.
    status[2] = static_cast<std::uint8_t>(100 - (id + tick / 60) % 40);   // battery percent
    status[3] = static_cast<std::uint8_t>(0xB0 + (id * 3 + tick) % 0x20); // signal level
    status[4] = static_cast<std::uint8_t>(20 + (id + tick / 10) % 8);     // temperature
    status[5] = profile.serviceClass;
    status[6] = profile.powerClass;
    status[7] = static_cast<std::uint8_t>(tick & 0xFF); // report counter
    status[8] = static_cast<std::uint8_t>(id & 0xFF);
    status[9] = static_cast<std::uint8_t>(id >> 8);
    return status;
}

} // namespace varno::sim
