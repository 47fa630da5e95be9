/*
 * Exercises the bounded list of packet records and the search over it. Records are added at the
 * end and read by position, oldest first; once the list is full, each new one pushes out the
 * oldest. The search takes a kind, an id range or both, and joins the texts of the matching
 * records in list order, or returns no value when the display should stay as it is.
 */
#include "protocol/PacketRecords.h"
#include "protocol/PacketFilter.h"

#include <gtest/gtest.h>

using namespace varno;

namespace {

PacketRecord Record(int id, const std::string& text, RecordKind kind) {
    return PacketRecord{id, text, kind};
}

TEST(PacketRecords, KeepTheOrderTheyWereAddedIn) {
    PacketRecords records;
    records.Add(Record(1, "a", RecordKind::P));
    records.Add(Record(2, "b", RecordKind::None));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text, "a");
    EXPECT_EQ(records[1].id, 2);
    EXPECT_EQ(records.capacity(), 819200u);
}

// With room for three, adding ids 1 to 5 drops 1 and 2, and position 0 moves on to id 3.
TEST(PacketRecords, WhenFullTheOldestMakesRoom) {
    PacketRecords records(3);
    for (int id = 1; id <= 5; ++id)
        records.Add(Record(id, std::to_string(id), RecordKind::U));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].id, 3);
    EXPECT_EQ(records[2].id, 5);
}

// Adds ten records too many at full size, so ids 0 to 9 are gone and the last id is the capacity
// plus 9. Empty texts keep the memory use down.
TEST(PacketRecords, FullListAtTheRealCapacityNeverGrows) {
    PacketRecords records;
    for (std::size_t i = 0; i < PacketRecords::kCapacity + 10; ++i)
        records.Add(Record(static_cast<int>(i), {}, RecordKind::None));
    EXPECT_EQ(records.size(), PacketRecords::kCapacity);
    EXPECT_EQ(records[0].id, 10);
    EXPECT_EQ(records[PacketRecords::kCapacity - 1].id, static_cast<int>(PacketRecords::kCapacity + 9));
}

TEST(PacketRecords, ClearEmptiesTheList) {
    PacketRecords records;
    records.Add(Record(1, "a", RecordKind::P));
    records.Clear();
    EXPECT_EQ(records.size(), 0u);
    // Adding after Clear has to start at position 0 again, with nothing left of the old contents.
    records.Add(Record(2, "b", RecordKind::M));
    EXPECT_EQ(records[0].id, 2);
}

// Records as traffic leaves them: P, M and U packets, reports without a kind.
PacketRecords Traffic() {
    // Id 5 occurs with three different kinds, id 0 is present, and id 7 has an empty text, so it
    // can match without showing in the result.
    PacketRecords records;
    records.Add(Record(3, "[P3]", RecordKind::P));
    records.Add(Record(5, "[U5]", RecordKind::U));
    records.Add(Record(5, "[report5]", RecordKind::None));
    records.Add(Record(10, "[M10]", RecordKind::M));
    records.Add(Record(0, "[U0]", RecordKind::U));
    records.Add(Record(7, "", RecordKind::U));
    records.Add(Record(5, "[P5]", RecordKind::P));
    records.Add(Record(11, "[U11]", RecordKind::U));
    return records;
}

struct FindCase {
    const char* name;
    PacketQuery query;
    // An empty string is a real result that blanks the display, unlike nullopt.
    std::optional<std::string> expected; // nullopt: the display is left as it is
};

void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.name;
}

class FindPackets : public testing::TestWithParam<FindCase> {};

TEST_P(FindPackets, SelectsExactly) {
    EXPECT_EQ(FindPacketRecords(Traffic(), GetParam().query), GetParam().expected);
}

// Positions in the kind box; -1 stands for text typed into it.
constexpr int kP = 0, kM = 1, kU = 2;

// The two flags switch on the kind and the id range. Range ends are inclusive and may be swapped:
// 11 to 4 finds U5 and U11. The range 0 to 0 accepts nothing, although id 0 exists, while 0 to 3
// does include it. A kind outside 0 to 2 cancels the whole search, even with a valid range.
const FindCase kFindCases[] = {
    {"NoBoxCheckedDoesNothing", {false, false, kP, 1, 10}, std::nullopt},
    {"KindP", {true, false, kP, 0, 0}, "[P3][P5]"},
    {"KindM", {true, false, kM, 0, 0}, "[M10]"},
    {"KindUInOrder", {true, false, kU, 0, 0}, "[U5][U0][U11]"},
    {"TypedComboTextDoesNothing", {true, false, -1, 0, 0}, std::nullopt},
    {"KindOutOfRangeDoesNothing", {true, true, 3, 1, 10}, std::nullopt},
    {"SingleIdListsEveryRecordOfIt", {false, true, kP, 5, 5}, "[U5][report5][P5]"},
    {"RangeIsInclusive", {false, true, kP, 3, 10}, "[P3][U5][report5][M10][P5]"},
    {"SwappedRangeActsTheSame", {false, true, kP, 10, 3}, "[P3][U5][report5][M10][P5]"},
    {"ZeroToZeroAcceptsNothing", {false, true, kU, 0, 0}, ""},
    {"RangeFromZeroIncludesZero", {false, true, kU, 0, 3}, "[P3][U0]"},
    {"KindAndRange", {true, true, kU, 11, 4}, "[U5][U11]"},
    {"KindAndSingleId", {true, true, kP, 5, 5}, "[P5]"},
    {"KindAndZeroToZeroIsEmpty", {true, true, kU, 0, 0}, ""},
    {"NothingMatches", {false, true, kU, 100, 200}, ""},
};
INSTANTIATE_TEST_SUITE_P(Table, FindPackets, testing::ValuesIn(kFindCases),
                         [](const testing::TestParamInfo<FindCase>& info) { return info.param.name; });

} // namespace
