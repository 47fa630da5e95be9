/*
 * Pins which texts the link fields accept as a port or an IPv4 address. Each table pairs a text
 * with the value it must parse to, or with an empty optional when it must be refused, and one
 * parameterised test per table makes the comparison. Blanks around the text are tolerated, but
 * anything else that is not part of the number or address refuses the whole field.
 */
#include "protocol/LinkFields.h"

#include <gtest/gtest.h>

namespace {

struct PortCase {
    const char* text;
    std::optional<std::uint16_t> port;
};

class PortTest : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortTest, WholeNumbersFromOneTo65535) {
    // The cases are numbered rather than named, so the text is added to the message to show which
    // one failed.
    EXPECT_EQ(varno::ParsePort(GetParam().text), GetParam().port) << GetParam().text;
}

// Zero and 65536 mark the two ends just outside the range. A leading zero is fine, as 03100 is
// 3100, yet the nine characters of 000003100 are refused although their value would fit. Signs,
// hex and exponents are refused as well, so a number is never read only up to the first odd
// character.
INSTANTIATE_TEST_SUITE_P(Ports, PortTest,
                         ::testing::Values(PortCase{"3100", 3100}, PortCase{"1", 1}, PortCase{"65535", 65535},
                                           PortCase{" 4001 ", 4001}, PortCase{"03100", 3100},
                                           PortCase{"0", std::nullopt}, PortCase{"65536", std::nullopt},
                                           PortCase{"99999", std::nullopt}, PortCase{"-5", std::nullopt},
                                           PortCase{"+5", std::nullopt}, PortCase{"", std::nullopt},
                                           PortCase{"  ", std::nullopt}, PortCase{"31 00", std::nullopt},
                                           PortCase{"3100x", std::nullopt}, PortCase{"0x10", std::nullopt},
                                           PortCase{"000003100", std::nullopt},
                                           PortCase{"1e3", std::nullopt}));

struct AddressCase {
    const char* text;
    std::optional<varno::Ipv4Address> address;
};

class AddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressTest, FourDecimalNumbersUpTo255) {
    EXPECT_EQ(varno::ParseIpv4(GetParam().text), GetParam().address) << GetParam().text;
}

constexpr std::optional<varno::Ipv4Address> kNone;

// Parts are decimal even with a leading zero: 010 is 10, not octal 8. A part has at most three
// digits, so 0004 fails despite its value. The short forms 127.1 and 2130706433, which inet_aton
// would take, are refused because exactly four parts are required.
INSTANTIATE_TEST_SUITE_P(Addresses, AddressTest,
                         ::testing::Values(AddressCase{"127.0.0.1", varno::Ipv4Address{127, 0, 0, 1}},
                                           AddressCase{"192.168.1.20", varno::Ipv4Address{192, 168, 1, 20}},
                                           AddressCase{" 10.0.0.255 ", varno::Ipv4Address{10, 0, 0, 255}},
                                           AddressCase{"0.0.0.0", varno::Ipv4Address{0, 0, 0, 0}},
                                           AddressCase{"127.0.0.001", varno::Ipv4Address{127, 0, 0, 1}},
                                           AddressCase{"010.0.0.1", varno::Ipv4Address{10, 0, 0, 1}},
                                           AddressCase{"999.999.1.1", kNone}, AddressCase{"256.0.0.1", kNone},
                                           AddressCase{"127.1", kNone}, AddressCase{"2130706433", kNone},
                                           AddressCase{"1.2.3", kNone}, AddressCase{"1.2.3.4.5", kNone},
                                           AddressCase{"1.2.3.", kNone}, AddressCase{".1.2.3", kNone},
                                           AddressCase{"1..2.3", kNone}, AddressCase{"1.2.3.0004", kNone},
                                           AddressCase{"-1.2.3.4", kNone}, AddressCase{"a.b.c.d", kNone},
                                           AddressCase{"localhost", kNone}, AddressCase{"", kNone},
                                           AddressCase{"1.2 .3.4", kNone}));

} // namespace
