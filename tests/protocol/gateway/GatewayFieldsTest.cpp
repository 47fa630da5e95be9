// The gateway page's start-up field values, as a caller without the page reads them.
#include "protocol/gateway/GatewayFields.h"
#include "protocol/gateway/GatewayCommands.h"

#include <gtest/gtest.h>

using namespace varno::gateway;

// A command built from the defaults alone must read no field the table does not know.
TEST(GatewayFields, EveryFieldACommandReadsHasADefault) {
    for (const CommandRow& row : CommandRows()) {
        for (std::string_view key : FieldsOf(row))
            EXPECT_NE(FindFieldDefault(key), nullptr) << "button " << row.button << " field " << key;
    }
}

struct ShownCase {
    std::string_view key;
    const char* shown;
    std::size_t items;
};

TEST(GatewayFields, ShownTextsAndListSizes) {
    const ShownCase cases[] = {
        {"gateway.time-box-1", "00", 0},
        {"gateway.heartbeat-period", "30", 0},
        {"gateway.frequency-number", "001", 0},
        {"gateway.attributes-terminal-id", "0001", 0},
        {"gateway.display-number", "1", 17},
        {"gateway.anomaly-class", "0", 16},
        {"gateway.jump-with-terminals-target", "F1", 3},
        {"gateway.anomaly-group", "0", 200},
        {"gateway.power-level", "7", 8},
    };
    for (const ShownCase& c : cases) {
        const FieldDefault* field = FindFieldDefault(c.key);
        ASSERT_NE(field, nullptr) << c.key;
        EXPECT_EQ(field->shown, c.shown) << c.key;
        EXPECT_EQ(field->items.size(), c.items) << c.key;
    }
    EXPECT_EQ(FindFieldDefault("gateway.anomaly-class")->items.back(), "F");
    EXPECT_EQ(FindFieldDefault("gateway.no-such-field"), nullptr);
}
