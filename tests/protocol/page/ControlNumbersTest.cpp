// The one table of the pages' old control numbers: every control of every command page has a
// key and a number, keys name one control across all pages, and a number one control per page.
#include "protocol/page/ControlNumbers.h"
#include "protocol/CommandPages.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace varno::page;

namespace {

// The page table's fields and buttons.
std::vector<std::string_view> ControlsOf(const PageTable& table) {
    std::vector<std::string_view> controls;
    for (const FieldSpec& field : table.fields)
        controls.push_back(field.key);
    for (const ButtonSpec& button : table.buttons)
        controls.push_back(button.key);
    return controls;
}

} // namespace

TEST(ControlNumbers, KeysArePageAndLowerCaseWordsUniqueAcrossPages) {
    const std::regex form("[a-z0-9]+\\.[a-z0-9]+(-[a-z0-9]+)*");
    std::set<std::string_view> keys;
    for (const ControlNumber& control : kControlNumbers) {
        EXPECT_TRUE(std::regex_match(std::string(control.key), form)) << control.key;
        EXPECT_NE(varno::FindCommandPage(PageOfKey(control.key)), nullptr) << control.key;
        EXPECT_TRUE(keys.insert(control.key).second) << control.key << " repeats";
        EXPECT_EQ(NumberOf(control.key), control.number) << control.key;
    }
}

TEST(ControlNumbers, ANumberNamesOneControlPerPage) {
    std::map<std::pair<std::string_view, int>, std::string_view> seen;
    for (const ControlNumber& control : kControlNumbers) {
        EXPECT_GT(control.number, 0) << control.key;
        const auto [at, fresh] = seen.emplace(std::pair{PageOfKey(control.key), control.number}, control.key);
        EXPECT_TRUE(fresh) << control.key << " and " << at->second << " share " << control.number;
        EXPECT_EQ(KeyOf(PageOfKey(control.key), control.number), control.key);
    }
}

TEST(ControlNumbers, EveryControlOfEveryPageHasItsPagesKeyAndANumberAndNoOtherIsListed) {
    std::set<std::string_view> named;
    for (const PageTable* table : varno::CommandPages()) {
        for (std::string_view key : ControlsOf(*table)) {
            EXPECT_EQ(PageOfKey(key), table->name) << key;
            EXPECT_NE(NumberOf(key), 0) << key << " has no number";
            EXPECT_TRUE(named.insert(key).second) << key << " names two controls";
        }
        // What shows in service mode only: some of those and the labels of a few.
        for (std::string_view key : table->serviceModeOnly) {
            EXPECT_EQ(PageOfKey(key), table->name) << key;
            EXPECT_NE(NumberOf(key), 0) << key << " has no number";
            named.insert(key);
        }
        // What a button reads is a field of the same page.
        for (const ButtonSpec& button : table->buttons)
            for (std::string_view read : button.reads)
                EXPECT_NE(table->FindField(read), nullptr) << button.key << " reads " << read;
    }
    for (const ControlNumber& control : kControlNumbers)
        EXPECT_TRUE(named.contains(control.key)) << control.key << " is on no page";
}

TEST(ControlNumbers, UnknownKeysAndNumbersNameNothing) {
    EXPECT_EQ(NumberOf("gateway.no-such-control"), 0);
    EXPECT_EQ(NumberOf("query-version"), 0);
    EXPECT_EQ(KeyOf("gateway", 1), std::string_view{});
    EXPECT_EQ(KeyOf("nowhere", 1035), std::string_view{});
    EXPECT_EQ(NumberOf("gateway.query-version"), 1035);
    EXPECT_EQ(KeyOf("terminal2", 1018), "terminal2.config-button");
    EXPECT_EQ(KeyOf("terminal1", 1018), "terminal1.wake-stop-button");
}
