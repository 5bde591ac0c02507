/*
 * Turns a flat set of named text values into an AgeData with outfit lists, a skeleton link and the
 * remaining properties, and checks what is kept of it in a working copy. List entries are indexes
 * into a separate array of links, so the reading tests supply both and compare the resulting
 * instances. outfitsText flattens the lists and skeleton into one string that the table rows can
 * state directly. The WorkingCopy tests fill an AgeData by hand and don't depend on the reading.
 */
#include "scene/zora/outfit_catalog.h"

#include "support/skins_fixture.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <numeric>
#include <string>

namespace wrn::scene {
namespace {

namespace parttype = scene::parttype;

scenegraph::Link link(std::uint32_t instance) { return {catalogtype::kPart, 0, instance, 0}; }

// Index i of the result has instance 101 + i, so an entry value of "1" shows up as 102 in the
// expected texts.
std::vector<scenegraph::Link> links(std::uint32_t count) {
    std::vector<scenegraph::Link> made;
    for (std::uint32_t i = 1; i <= count; ++i)
        made.push_back(link(100 + i));
    return made;
}

// "key: instances" per list, then the skeleton's instance.
std::string outfitsText(const AgeData& data) {
    // An empty list still writes its key, as in "0x10010:; ", which tells it apart from a list
    // that isn't there.
    std::string text;
    for (const auto& [key, list] : data.outfits) {
        text += fmt::format("{:#x}:", key);
        for (const scenegraph::Link& entry : list)
            text += fmt::format(" {}", entry.instance);
        text += "; ";
    }
    if (data.skeleton) text += fmt::format("skeleton {}", data.skeleton->instance);
    return text;
}

propset::Map mapOf(const test::TextValues& values) { return {values.begin(), values.end()}; }

// The count of links matters as much as the values: an index at or past it refers to nothing.
struct AgeDataCase {
    const char* name;
    test::TextValues values;
    std::uint32_t links;
    std::string outfits;
};

class ReadAgeData : public testing::TestWithParam<AgeDataCase> {};

TEST_P(ReadAgeData, ReadsTheListsThatFit) {
    const AgeDataCase& row = GetParam();
    EXPECT_EQ(outfitsText(readAgeData(mapOf(row.values), links(row.links))), row.outfits);
}

// When two lists share a key, their entries are joined in list order: indexes 2 and 0, then 1,
// give 103 101 102. An index past the links is dropped without ending its list. In the last row
// the key and length of list 1 are missing and read as zero, which makes an empty list under key
// 0, printed ahead of key 8.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReadAgeData,
    testing::Values(
        AgeDataCase{"StandardKeysWinOverPlainOnes",
                    {{"listcntStd", "1"},
                     {"lks0", "0x10004"},
                     {"lss0", "1"},
                     {"les0_0", "1"},
                     {"listcnt", "1"},
                     {"lk0", "0x10008"},
                     {"ls0", "1"},
                     {"le0_0", "0"}},
                    2,
                    "0x10004: 102; "},
        AgeDataCase{"AnEmptyListIsStillThere", {{"listcnt", "1"}, {"lk0", "0x10010"}, {"ls0", "0"}}, 2, "0x10010:; "},
        AgeDataCase{"TwoListsOfOneKeyBecomeOneInEntryOrder",
                    {{"listcnt", "2"},
                     {"lk0", "0x20004"},
                     {"ls0", "2"},
                     {"le0_0", "2"},
                     {"le0_1", "0"},
                     {"lk1", "0x20004"},
                     {"ls1", "1"},
                     {"le1_0", "1"}},
                    3,
                    "0x20004: 103 101 102; "},
        AgeDataCase{"AnEntryPastTheLinksAddsNothingAndLaterOnesAreRead",
                    {{"listcnt", "1"}, {"lk0", "4"}, {"ls0", "3"}, {"le0_0", "0"}, {"le0_1", "2"}, {"le0_2", "1"}},
                    2,
                    "0x4: 101 102; "},
        AgeDataCase{"ASkeletonIndexOfNoLinkGivesNoSkeleton", {{"skeletonkeyidx", "0"}}, 0, ""},
        AgeDataCase{"ASkeletonIndexOfALinkGivesThatLink", {{"skeletonkeyidx", "1"}}, 2, "skeleton 102"},
        AgeDataCase{"AListCountPastTheListsReadsMissingListsAsEmptyListZero",
                    {{"listcnt", "2"}, {"lk0", "8"}, {"ls0", "0"}},
                    1,
                    "0x0:; 0x8:; "}),
    [](const auto& info) { return std::string(info.param.name); });

// The presence of listcntStd selects the standard keys even with a count of 0, so the plain list
// under key 4 isn't read. Both key sets still leave the properties. So does "length", which begins
// like a list key, while the single letter "l" stays.
TEST(ReadAgeData, LeavesEveryListKeyOutOfThePropertiesWhicheverKeySetIsRead) {
    const propset::Map values = mapOf({{"listcntStd", "0"},
                                       {"listcnt", "1"},
                                       {"lk0", "4"},
                                       {"ls0", "1"},
                                       {"le0_0", "0"},
                                       {"length", "3"},
                                       {"l", "x"},
                                       {"age", "8"},
                                       {"lss0", "0"}});
    const AgeData data = readAgeData(values, links(1));
    EXPECT_EQ(data.properties, (std::map<std::string, std::string>{{"age", "8"}, {"l", "x"}}));
    EXPECT_TRUE(data.outfits.empty());
}

// A count in the values can claim far more than the values hold. Without a limit tied to the
// number of properties, this input would ask for 1000 lists and 1000 entries.
TEST(ReadAgeData, TakesNoMoreListsOrEntriesThanTheSetHasProperties) {
    // 20 properties: the count, one list of length 1000 and 18 more list keys.
    test::TextValues values{{"listcnt", "1000"}, {"ls0", "1000"}};
    // lk0 gets the value 1, which is why the first list is looked up under key 1 below. Lists
    // after it have no length value.
    for (std::uint32_t i = 0; i < 18; ++i)
        values.emplace_back(fmt::format("lk{}", i), std::to_string(i + 1));
    ASSERT_EQ(values.size(), 20u);
    const AgeData data = readAgeData(mapOf(values), links(1));
    EXPECT_LE(data.outfits.size(), 20u);
    // Adds up the entries over all lists, because the budget is shared between them and isn't
    // granted to each list anew.
    const std::size_t entries =
        std::accumulate(data.outfits.begin(), data.outfits.end(), std::size_t(0),
                        [](std::size_t sum, const auto& list) { return sum + list.second.size(); });
    // The first list takes the whole budget of 20 (its missing entries read as link 0); the rest get none.
    EXPECT_EQ(entries, 20u);
    EXPECT_EQ(data.outfits.at(1).size(), 20u);
}

TEST(ReadAgeData, ReadsWhatTheFixtureWrites) {
    // The fixture takes indexes, not instances: {1, 0} over links 101 and 102 must come back as
    // 102 101, with the order kept.
    const test::TextValues values =
        test::ageDataValues({{"age", "8"}}, {{0x10004, {1, 0}}, {0x10010, {}}}, test::ListKeySet::standard);
    const AgeData data = readAgeData(mapOf(values), links(2));
    EXPECT_EQ(outfitsText(data), "0x10004: 102 101; 0x10010:; ");
    EXPECT_EQ(data.properties, (std::map<std::string, std::string>{{"age", "8"}}));
}

struct WorkingCase {
    const char* name;
    std::map<std::uint32_t, std::size_t> lists; // list key and its length
    std::string kept;
};

class WorkingCopy : public testing::TestWithParam<WorkingCase> {};

// The low half of a key is the part kind (4 top, 8 body, 16 bottom) and the high half the
// category. A body list is dropped when a top or bottom list of its own category has entries;
// empty ones don't displace it.
TEST_P(WorkingCopy, DropsBodyListsBesideTopsOrBottomsWithEntries) {
    AgeData data;
    data.properties = {{"age", "8"}};
    data.skeleton = link(9);
    // All entries of a list are the same link, since the comparison below looks at keys and
    // lengths.
    for (const auto& [key, length] : GetParam().lists)
        data.outfits[key] = std::vector<scenegraph::Link>(length, link(key));
    const AgeData copy = workingCopy(data);
    std::string kept;
    for (const auto& [key, list] : copy.outfits) {
        kept += fmt::format("{:#x}/{} ", key, list.size());
        // The kept lists must have their full length: dropping works on whole lists and doesn't
        // trim them. The at call also throws if the copy holds a key that the source lacks.
        EXPECT_EQ(list.size(), data.outfits.at(key).size());
    }
    EXPECT_EQ(kept, GetParam().kept);
    EXPECT_EQ(copy.properties, data.properties);
    ASSERT_TRUE(copy.skeleton);
    EXPECT_EQ(copy.skeleton->instance, 9u);
}

// A body list with no entries is dropped too, as the row with key 0x10010 shows. Body list 0x20008
// stays beside top 0x10004, because their categories differ.
INSTANTIATE_TEST_SUITE_P(
    Rows, WorkingCopy,
    testing::Values(WorkingCase{"BodyStaysBesideEmptyTopAndBottom",
                                {{0x10008, 1}, {0x10004, 0}, {0x10010, 0}},
                                "0x10004/0 0x10008/1 0x10010/0 "},
                    WorkingCase{
                        "BodyGoesBesideATop", {{0x10008, 1}, {0x10004, 1}, {0x10010, 0}}, "0x10004/1 0x10010/0 "},
                    WorkingCase{"AnEmptyBodyGoesBesideABottom", {{0x10008, 0}, {0x10010, 2}}, "0x10010/2 "},
                    WorkingCase{"OtherCategoriesPassUnchanged",
                                {{0x20008, 1}, {0x10004, 1}, {0x20001, 1}},
                                "0x10004/1 0x20001/1 0x20008/1 "},
                    WorkingCase{"ABodyAloneStays", {{0x10008, 1}}, "0x10008/1 "}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace wrn::scene
