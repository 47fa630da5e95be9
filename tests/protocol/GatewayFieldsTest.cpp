// The gateway page's start-up field values, as a caller without the page reads them.
#include "protocol/gateway/GatewayFields.h"
#include "protocol/gateway/GatewayCommands.h"

#include <gtest/gtest.h>

using namespace varno::gateway;

// A command built from the defaults alone must read no field the table does not know.
TEST(GatewayFields, EveryFieldACommandReadsHasADefault) {
    for (const CommandRow& row : CommandRows()) {
        for (int id : FieldsOf(row))
            EXPECT_NE(FindFieldDefault(id), nullptr) << "button " << row.button << " field " << id;
    }
}

struct ShownCase {
    int id;
    const char* shown;
    std::size_t items;
};

TEST(GatewayFields, ShownTextsAndListSizes) {
    const ShownCase cases[] = {
        {1104, "00", 0}, {1143, "30", 0}, {1144, "001", 0}, {1047, "0001", 0}, {1050, "1", 17},
        {1054, "0", 16}, {1052, "F1", 3}, {1056, "0", 200}, {1058, "7", 8},
    };
    for (const ShownCase& c : cases) {
        const FieldDefault* field = FindFieldDefault(c.id);
        ASSERT_NE(field, nullptr) << c.id;
        EXPECT_EQ(field->shown, c.shown) << c.id;
        EXPECT_EQ(field->items.size(), c.items) << c.id;
    }
    EXPECT_EQ(FindFieldDefault(1054)->items.back(), "F");
    EXPECT_EQ(FindFieldDefault(9999), nullptr);
}
