/*
 * Checks what a lot UI reads out of a lot's life for its panels: names, rewards, the aspiration
 * popup, relationships, memories, jobs and wants. A test writes Ann's person data, her inventory
 * tokens or the neighborhood's records, then calls either the method that makes one panel's
 * content or showZoraPanel, which also hands it to the panel. The sample texts read
 * "<table>:<number>", so an expected "154:18" tells which text was chosen. Reward lists, pictures,
 * icons and shown wants are kept on the UI between calls, so several tests fill, clear or mark
 * them to tell a kept answer from a new one.
 */
#include "lot_ui_feeds_fixture.h"

#include "formats/hash.h"
#include "support/memory_code_source.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app::feeds {
namespace {

using wrn::swaf::Want;

// The title is the number of a text in table 0x336, which has four here, and the name goes into
// its %s. Title 0, a negative one, one past the table and an empty text all fall back to the plain
// name. A missing first or last name leaves no stray space.
TEST_F(LotUiFeeds, theFullNameTakesTheTitleTextOnlyWhenThereIsOne) {
    LotUi& ui = fed();
    struct Row {
        const char* name;
        LotLife::ZoraName zora;
        const char* full;
    };
    const Row rows[] = {
        {"no title", {"Ann", "Lee", 0}, "Ann Lee"},
        {"title 3", {"Ann", "Lee", 3}, "Dr. Ann Lee"},
        {"an empty title text", {"Ann", "Lee", 4}, "Ann Lee"},
        {"a title past the table", {"Ann", "", 9}, "Ann"},
        {"a negative title", {"", "Lee", -3}, "Lee"},
    };
    for (const Row& row : rows) {
        fake.names[7] = row.zora;
        EXPECT_EQ(ui.fullName(*life, 7), row.full) << row.name;
    }
}

TEST_F(LotUiFeeds, theRewardsPageTakesTheAspirationAgeAndPointsFromThePersonData) {
    LotUi& ui = fed();
    life->select(ann().id);
    setCell(46, 2);
    // An empty list that counts as built, so that rewardsOf doesn't go through the lot's object
    // types for one.
    ui.aspirationRewards.emplace();
    struct Row {
        const char* name;
        std::vector<std::pair<std::size_t, std::int16_t>> cells;
        std::size_t count;
        bool tab1, tab2;
        std::int32_t points;
        bool spent;
    };
    // An entry counts only if the data reaches it, so 58 entries, 0 to 57, leave the age at 58
    // unread and open no tab. Points are entry 161 times 10, so 12 gives 120, and a negative or
    // missing entry gives 0. The last column is true while 218 is below 217, with a missing entry
    // taken as 0: with exactly 218 entries, 5 is compared with 0.
    const Row rows[] = {
        {"58 entries", {{58, 19}}, 58, false, false, 0, false},
        {"an adult", {{58, 19}, {161, 12}}, 256, true, true, 120, false},
        {"a teen", {{58, 16}}, 256, true, true, 0, false},
        {"an adult with entry 175 set", {{58, 19}, {175, 1}}, 256, false, true, 0, false},
        {"entry 175 past the data", {{58, 19}, {175, 1}}, 175, true, true, 0, false},
        {"a child", {{58, 3}}, 256, false, true, 0, false},
        {"a toddler", {{58, 1}}, 256, false, false, 0, false},
        {"negative points", {{58, 19}, {161, -4}}, 256, true, true, 0, false},
        {"points past the data", {{58, 19}, {161, 4}}, 161, true, true, 0, false},
        {"218 below 217", {{217, 5}, {218, 4}}, 256, false, false, 0, true},
        {"218 at 217", {{217, 5}, {218, 5}}, 256, false, false, 0, false},
        {"exactly 218 entries", {{217, 5}, {218, 9}}, 218, false, false, 0, true},
        {"217 entries", {{217, 5}}, 217, false, false, 0, false},
    };
    for (const Row& row : rows) {
        std::vector<std::int16_t> data(256, 0);
        for (const auto& [index, value] : row.cells)
            data[index] = value;
        // Cut only after the cells are written, since a row may set an entry beyond its own count.
        data.resize(row.count);
        const RewardsPanel::Zora zora = ui.rewardsOf(*life, ann().id, data);
        // The data handed over holds 0 at entry 46, so this 2 comes from Ann's own person data,
        // set at the top.
        EXPECT_EQ(zora.aspiration, 2) << row.name;
        EXPECT_EQ(zora.tab1, row.tab1) << row.name;
        EXPECT_EQ(zora.tab2, row.tab2) << row.name;
        EXPECT_EQ(zora.points, row.points) << row.name;
        // Compared as an optional, so an unset flag would fail even where false is expected.
        EXPECT_EQ(zora.flag, std::optional<bool>(row.spent)) << row.name;
    }
}

TEST_F(LotUiFeeds, theAspirationBitsFlipByTheSwapTokensValueAboveZero) {
    LotUi& ui = fed();
    life->select(ann().id);
    setCell(46, 2);
    ui.aspirationRewards.emplace();
    // The results match an exclusive or with the token's value: 2 with 6 gives 4. A negative value
    // is passed over; -1 would otherwise flip every bit.
    for (const auto& [value, bits] : std::vector<std::pair<std::int16_t, std::int16_t>>{{6, 4}, {0, 2}, {-1, 2}}) {
        annInventory().countedTokens = {facts::token(kSwapToken, 0, {value})};
        EXPECT_EQ(ui.rewardsOf(*life, ann().id).aspiration, bits) << value;
    }
    // Without the token the 2 is back, so the flip is worked out at each reading and not written
    // into the person data.
    annInventory().countedTokens.clear();
    EXPECT_EQ(ui.rewardsOf(*life, ann().id).aspiration, 2);
}

TEST_F(LotUiFeeds, rewardItemsShowTheInventoryThePointRewardsAndTheCareerRewards) {
    LotUi& ui = fed();
    life->select(ann().id);
    setCell(161, 3); // 30 points
    wrn::sim::CodeSource& code = life->simulation->code();
    // Makes an object type whose price in points is word 18 of its definition.
    const auto addReward = [&](std::uint32_t guid, std::uint16_t points) {
        wrn::sim::ObjectType type;
        type.group = kGroup;
        type.definition.words = wrn::test::definitionWords(guid, 64, {{18, points}});
        ASSERT_NE(code.addMadeObjectType(std::move(type)), nullptr);
    };
    addReward(0x5AFEED31, 30);
    addReward(0x5AFEED32, 31);
    addReward(0x5AFEED33, 0);
    // Both lists are set by hand, so the items can be checked apart from the building of the
    // lists, which has a test of its own.
    ui.aspirationRewards = {0x5AFEED31, 0x5AFEED32};
    ui.careerRewards = {0x5AFEED33, kVaseGuid};
    // The two singular tokens of one type become one item with a count of 2 on the third tab. The
    // counted token adds nothing there.
    annInventory().singularTokens = {facts::token(kVaseGuid, 1, {}), facts::token(kVaseGuid, 1, {})};
    annInventory().countedTokens = {facts::token(kVaseGuid, 0, {})};

    const RewardsPanel::Zora zora = ui.rewardsOf(*life, ann().id);
    ASSERT_EQ(zora.tab3Items.size(), 1u);
    EXPECT_EQ(zora.tab3Items[0].count, 2);
    EXPECT_TRUE(zora.tab3Items[0].available);
    ASSERT_NE(zora.tab3Items[0].picture, nullptr);
    // The addresses are compared: a second request for the same type and width must give the kept
    // picture, not another copy scaled down from 80 to 60.
    EXPECT_EQ(zora.tab3Items[0].picture, ui.objectPicture(*life, kVaseGuid, 60));
    EXPECT_EQ(zora.tab3Items[0].picture->width, 60u);

    ASSERT_EQ(zora.tab2Items.size(), 2u);
    EXPECT_TRUE(zora.tab2Items[0].available) << "30 points reach 30";
    EXPECT_FALSE(zora.tab2Items[1].available) << "but not 31";
    EXPECT_EQ(zora.tab2Items[0].price, 30);
    EXPECT_EQ(zora.tab2Items[1].price, 31);
    EXPECT_EQ(zora.tab2Items[0].count, 1);

    ASSERT_EQ(zora.tab1Items.size(), 2u);
    // The first career reward is in neither list of tokens, so it is listed but not available.
    EXPECT_FALSE(zora.tab1Items[0].available);
    EXPECT_TRUE(zora.tab1Items[1].available) << "held as a counted token";
    ASSERT_NE(zora.tab1Items[1].picture, nullptr);
    // A career reward keeps the full width of the 80 by 80 picture but is only 72 high, unlike the
    // 60 wide pictures of the third tab.
    EXPECT_EQ(zora.tab1Items[1].picture->width, 80u);
    EXPECT_EQ(zora.tab1Items[1].picture->height, 72u);
    EXPECT_EQ(zora.tab1Items[1].icon, ui.careerIcon(*life, kVaseGuid));

    EXPECT_FALSE(zora.tab4);
    // Set between two calls on the same UI, so the mask has to be read each time and not kept.
    life->globals()[20] = 0x2000;
    EXPECT_TRUE(ui.rewardsOf(*life, ann().id).tab4) << "bit 13 of the game-edition mask";
}

TEST_F(LotUiFeeds, theRewardListsAreTheRewardTypesByTheirPointsEqualOnesInTheSourcesOrder) {
    wrn::test::MemoryCodeSource source;
    // Word 40 sorts a type into a list, 0x400 for aspiration and 0x800 for career rewards, and
    // word 18 holds the points to order by. With both bits set, the type goes to the aspiration
    // list alone.
    const auto add = [&](std::uint32_t guid, std::size_t count,
                         std::initializer_list<std::pair<std::size_t, std::uint16_t>> words) {
        wrn::sim::ObjectType type;
        type.group = 0x7F000000 | guid;
        type.definition.words = wrn::test::definitionWords(guid, count, words);
        source.addType(std::move(type));
    };
    add(1, 64, {{40, 0x400}, {18, 50}});
    add(2, 64, {{40, 0x400}, {18, 10}});
    add(3, 64, {{40, 0xC00}, {18, 50}}); // both bits: an aspiration reward
    add(4, 64, {{40, 0x800}, {18, 7}});
    add(5, 64, {{40, 0x800}, {18, 2}});
    add(6, 40, {{18, 1}});                                      // 40 words: no field 40
    add(7, 64, {{40, 0x400}, {10, 3}, {11, 1}});                // a multi-tile part
    add(8, 64, {{40, 0x400}, {10, 3}, {11, 0xFFFF}, {18, 60}}); // a lead
    add(9, 64, {{40, 0x800}});                                  // no points: first
    add(10, 64, {{40, 0x1000}});
    LotUi& ui = fed();
    ui.buildRewardLists(source);
    ASSERT_TRUE(ui.aspirationRewards);
    // Types 1 and 3 both cost 50 and must stay in the order they were added, so the sort has to be
    // stable. Type 7 is missing because its word 11 isn't 0xFFFF, as it is for the lead, type 8.
    EXPECT_EQ(*ui.aspirationRewards, (std::vector<std::uint32_t>{2, 1, 3, 8}));
    EXPECT_EQ(ui.careerRewards, (std::vector<std::uint32_t>{9, 5, 4}));
}

TEST_F(LotUiFeeds, theRewardListsAreBuiltOnceUntilTheThumbnailsChange) {
    LotUi& ui = fed();
    life->select(ann().id);
    ui.aspirationRewards = {kVaseGuid};
    EXPECT_EQ(ui.rewardsOf(*life, ann().id).tab2Items.size(), 1u) << "the kept list, not one built again";
    // Cleared first, so that the change of thumbnails can be seen to set it.
    ui.wantsDirty = false;
    ui.setObjectThumbnails(folder / "thumbnails");
    EXPECT_FALSE(ui.aspirationRewards);
    EXPECT_TRUE(ui.wantsDirty);
    EXPECT_TRUE(ui.rewardsOf(*life, ann().id).tab2Items.empty()) << "the sample has no reward objects";
    // The list is built again but stays empty. An engaged optional tells that from a list not
    // built yet, which would be searched for at each call.
    EXPECT_TRUE(ui.aspirationRewards);
}

TEST_F(LotUiFeeds, theAspirationPopupChoosesItsTextByAgeAspirationBandAndLevel) {
    LotUi& ui = fed();
    fake.names[ann().id] = {"Ann", "Lee", 0};
    struct Row {
        const char* name;
        std::vector<std::pair<std::size_t, std::int16_t>> cells;
        std::size_t count;
        bool withTable;
        const char* text;
    };
    // Without a table the band is 2; the table {0, 10, 20, 30, 40, 50, 60} takes entry 162 × 10 as the score.
    const Row rows[] = {
        {"a toddler", {{58, 2}}, 256, false, "155:5"},
        {"a child", {{58, 3}}, 256, false, "155:18"},
        {"a girl", {{58, 3}, {65, 1}}, 256, false, "155:19"},
        {"an adult of aspiration 8", {{58, 19}, {46, 8}}, 256, false, ""},
        {"an adult of aspiration 2", {{58, 19}, {46, 2}}, 256, false, "154:18"},
        {"an adult of aspiration 256", {{58, 19}, {46, 256}}, 256, false, "154:83"},
        {"58 entries", {{58, 2}}, 58, false, ""},
        {"another age", {{58, 20}, {46, 2}}, 256, false, ""},
        {"the band from the table", {{58, 19}, {46, 1}, {162, 1}}, 256, true, "154:3"},
        {"level 50 and up", {{58, 19}, {46, 1}, {162, 4}}, 256, true, "154:9 (gold)"},
        {"level 75 and up", {{58, 19}, {46, 1}, {162, 5}}, 256, true, "154:11 (platinum)"},
        {"entry 162 past the data", {{58, 19}, {46, 1}, {162, 5}}, 162, true, "154:1"},
    };
    for (const Row& row : rows) {
        // New definitions for each row, so that a table from one row can't decide the band of the
        // next.
        auto definitions = std::make_shared<wrn::content::WantDefinitions>();
        if (row.withTable) definitions->aspirationLevels[0] = {0, 10, 20, 30, 40, 50, 60};
        world().wantDefinitions = definitions;
        std::vector<std::int16_t> data(256, 0);
        for (const auto& [index, value] : row.cells)
            data[index] = value;
        data.resize(row.count);
        const AspirationPopup::Content content = ui.aspirationPopupContent(*life, ann().id, data);
        EXPECT_EQ(content.aspirationText, row.text) << row.name;
        // The title and heading take the first name alone, though the fake life knows the last
        // name too.
        EXPECT_EQ(content.title, "Ann's hopes") << row.name;
        EXPECT_EQ(content.wantHeading, "Ann longs for") << row.name;
        EXPECT_FALSE(content.want) << row.name;
    }
}

TEST_F(LotUiFeeds, theAspirationPopupsBitsFlipByTheSwapTokenUnlessNegative) {
    LotUi& ui = fed();
    // Definitions without a level table, which puts the band at 2 whatever the score.
    world().wantDefinitions = std::make_shared<wrn::content::WantDefinitions>();
    setCell(58, 19);
    setCell(46, 1);
    // Aspiration 1 with 3 flipped in becomes 2 and so reads text 18. With -3 it stays 1 and reads
    // text 5.
    for (const auto& [value, text] : std::vector<std::pair<std::int16_t, std::string>>{{3, "154:18"}, {-3, "154:5"}}) {
        annInventory().countedTokens = {facts::token(kSwapToken, 0, {value})};
        EXPECT_EQ(ui.aspirationPopupContent(*life, ann().id).aspirationText, text) << value;
    }
}

TEST_F(LotUiFeeds, theLifetimeWantShowsItsFirstTitleLineApartAndTheRestJoined) {
    const std::uint32_t wants = wrn::hash::groupId("Wants");
    std::vector<wrn::test::RawEntry> texts = feedTexts();
    // The title is the third text of the want's table and the description the fourth. The first
    // two are there to hold the places.
    texts.push_back(
        wrn::test::tableEntry(wants, 0x500, {{1, "t1"}, {1, "t2"}, {1, "First\nSecond\nThird"}, {1, "About it"}}));
    // Calls ready itself instead of fed(), because the want's table has to be among the texts
    // given to it.
    LotUi& ui = ready({}, std::move(texts));
    auto definitions = std::make_shared<wrn::content::WantDefinitions>();
    wrn::content::WantDefinition& lifetime = definitions->definitions[77];
    lifetime.id = 77, lifetime.stringSet = 0x500, lifetime.primaryIcon = 0xABC;
    world().wantDefinitions = definitions;
    Want want;
    want.id = kAnn, want.instance = 77, want.numbers = {1, 0, 0};
    // Neighborhood records go by the neighbor's number, kAnn, while the UI's methods take the
    // object's id. Mixing the two up finds no record.
    world().ownNeighborhood().lifetimeWants[kAnn] = want;
    setCell(58, 19);

    AspirationPopup::Content content = ui.aspirationPopupContent(*life, ann().id);
    ASSERT_TRUE(content.want);
    EXPECT_EQ(content.want->picture, 0xABCu);
    // The first line break stays, to set the first line apart, and the later ones become spaces.
    EXPECT_EQ(content.want->title, "First\nSecond Third");
    EXPECT_EQ(content.want->text, "About it");
    EXPECT_TRUE(content.want->flag);

    // The 1 in second place must not count: the flag looks at the first value alone.
    world().ownNeighborhood().lifetimeWants[kAnn].numbers = {0, 1};
    content = ui.aspirationPopupContent(*life, ann().id);
    ASSERT_TRUE(content.want);
    EXPECT_FALSE(content.want->flag) << "its first value is 0";
    // No definition has this id, so there is neither title nor picture to show, and the want is
    // left out altogether.
    world().ownNeighborhood().lifetimeWants[kAnn].instance = 78;
    EXPECT_FALSE(ui.aspirationPopupContent(*life, ann().id).want) << "an unknown want";
}

TEST_F(LotUiFeeds, relationshipRowsTakeTheScoresFlagsMarkerNamesAndPortraits) {
    LotUi& ui = fed();
    setCell(61, 1); // a family: the only Zora with relationships
    fake.npcPortraits[kBo] = portraitOf(90, 30);
    struct Row {
        const char* name;
        std::vector<std::int32_t> values;
        std::int32_t marker;
    };
    // The values are the daily score, the flags, the lifetime score and the family tie. -32768 is
    // the top bit of the 16 flag bits and means known. Marker 4 needs that bit, a tie and a clear
    // bit 3 (0x8); a row failing any of them shows 0 but still lists the person.
    const Row rows[] = {
        {"known, a tie, bit 3 clear", {10, -32768 | 0x1, 20, 1}, 4},
        {"known, a tie, bit 3 set", {10, -32768 | 0x8, 20, 1}, 0},
        {"known without a tie", {10, -32768, 20, 0}, 0},
        {"a tie, not known", {10, 0x7, 20, 1}, 0},
    };
    for (const Row& row : rows) {
        world().neighborRelationship(kAnn, kBo) = row.values;
        const std::vector<RelationshipsPanel::Person> people = ui.panelRelationships(*life, ann().id);
        ASSERT_EQ(people.size(), 1u) << row.name;
        const RelationshipsPanel::Person& person = people[0];
        EXPECT_EQ(person.id, kBo) << row.name;
        EXPECT_EQ(person.daily, 10) << row.name;
        EXPECT_EQ(person.lifetime, 20) << row.name;
        // The stored value is a negative 32-bit number, and the row keeps its low 16 bits: -32768
        // | 0x1 becomes 0x8001.
        EXPECT_EQ(person.flags, static_cast<std::uint16_t>(row.values[1])) << row.name;
        EXPECT_EQ(person.level, row.marker) << row.name;
        EXPECT_EQ(person.familyTie, row.values[3] != 0) << row.name;
        EXPECT_EQ(person.name, "Bo Rivers") << row.name;
        ASSERT_NE(person.portrait, nullptr) << row.name;
        EXPECT_EQ(person.portrait->width, 56u) << row.name;
        // The row must point to the portrait kept for this neighbor, scaled to 56 wide, and not to
        // a copy made for each call.
        EXPECT_EQ(person.portrait, ui.relationshipPortraits.share(kBo)) << row.name;
    }
}

TEST_F(LotUiFeeds, memoriesTakeTheirTextsTheirGroupsIconOnceAndTheirSubjectsPicture) {
    LotUi& ui = fed();
    fake.npcPortraits[kBo] = portraitOf(90, 30);
    // The tokens go in oldest first and the memories come out the other way round, so the vase is
    // the last of the three below.
    annInventory().singularTokens = {facts::memoryToken(kMemoryGuid, kVaseGuid, 7),
                                     facts::memoryToken(kMemoryGuid, kBoGuid, 4), facts::memoryToken(kMemoryGuid, 0)};
    std::vector<MemoriesPage::Memory> memories = ui.panelMemories(*life, ann().id);
    ASSERT_EQ(memories.size(), 3u);
    // Newest first: no subject, then Bo, then the vase.
    EXPECT_EQ(memories[0].subjectPicture, nullptr);
    EXPECT_EQ(memories[1].text, "Met Bo Rivers.");
    EXPECT_EQ(memories[1].description, "We talked.");
    EXPECT_EQ(memories[1].subjectName, "Bo Rivers");
    EXPECT_FALSE(memories[1].flag);
    ASSERT_NE(memories[1].subjectPicture, nullptr);
    EXPECT_EQ(memories[1].subjectPicture->width, 64u);
    // A person's picture comes from the portraits kept for memories, and a thing's from its
    // catalog picture; both are 64 wide.
    EXPECT_EQ(memories[1].subjectPicture, ui.memoryPortraits.share(kBo));
    EXPECT_EQ(memories[2].subjectName, "Vase");
    EXPECT_TRUE(memories[2].flag);
    EXPECT_EQ(memories[2].subjectPicture, ui.objectPicture(*life, kVaseGuid, 64));
    ASSERT_NE(memories[2].subjectPicture, nullptr);
    EXPECT_EQ(memories[2].subjectPicture->width, 64u);
    for (const MemoriesPage::Memory& memory : memories)
        EXPECT_EQ(memory.icon, nullptr) << "the memory's group has no icon";
    // The entry exists although no icon was found. Keeping the empty answer saves looking for it
    // again at each call.
    ASSERT_TRUE(ui.memoryIcons.contains(kMemoryGroup));

    wrn::test::CodePackageBuilder icon;
    icon.picture(kMemoryGroup, 1, facts::picture(30, 20));
    facts::addPackage(*life, icon, folder / "icon.package");
    EXPECT_EQ(ui.panelMemories(*life, ann().id)[0].icon, nullptr) << "the empty answer is kept";
    // Only dropping the kept answers lets the icon added since then be found.
    ui.memoryIcons.clear();
    memories = ui.panelMemories(*life, ann().id);
    ASSERT_NE(memories[0].icon, nullptr);
    EXPECT_EQ(memories[0].icon->width, 30u);
    EXPECT_EQ(memories[0].icon, memories[2].icon) << "read once for the group";
}

TEST_F(LotUiFeeds, theJobTabCountsTheBadgesAboveLevel332AndOnlyOnThatTab) {
    LotUi& ui = fed();
    setCell(58, 19);
    // Only 333 and 900 count: 332 itself is not above the limit, -1 is below it, and the last
    // token has a high value but is of no badge type. That makes the 2 expected below.
    annInventory().countedTokens = {facts::token(0x505FDC28, 0, {333}), facts::token(0xD3DB2A27, 0, {900}),
                                    facts::token(0x705FDC8F, 0, {332}), facts::token(0x905FDBB5, 0, {-1}),
                                    facts::token(0x12345678, 0, {999})};
    ui.liveZora.tab = LivePanel::needs;
    ui.showZoraPanel(*life, ann().id);
    EXPECT_FALSE(ui.liveZora.jobPanel.anyBadgesShown) << "not counted off the job tab";
    ui.liveZora.tab = LivePanel::job;
    ui.showZoraPanel(*life, ann().id);
    EXPECT_TRUE(ui.liveZora.jobPanel.anyBadgesShown);
    EXPECT_EQ(ui.liveZora.jobPanel.badgesShown, 2);
}

TEST_F(LotUiFeeds, memoriesGoToTheZoraologyTabOnlyOnItsMemoriesPageAndRelationshipsOnlyToTheirTab) {
    LotUi& ui = fed();
    setCell(61, 1);
    // Only three values, without the fourth that holds the family tie, and the person must still
    // get a row.
    world().neighborRelationship(kAnn, kBo) = {10, -32768, 20};
    annInventory().singularTokens = {facts::memoryToken(kMemoryGuid, kVaseGuid)};
    // Held across the calls to showZoraPanel, which have to refill this page in place.
    const MemoriesPage& page = ui.liveZora.zoraologyPanel.memories;
    ui.liveZora.tab = LivePanel::zoraology;
    ui.liveZora.zoraologyPanel.tab = kPersonalityTab.tab;
    ui.showZoraPanel(*life, ann().id);
    EXPECT_TRUE(page.memories.empty()) << "another page of the tab";
    ui.liveZora.zoraologyPanel.tab = kMemoriesTab.tab;
    ui.showZoraPanel(*life, ann().id);
    ASSERT_EQ(page.memories.size(), 1u);
    EXPECT_EQ(page.memories[0].subjectName, "Vase");
    EXPECT_TRUE(ui.liveZora.relationshipsPanel.rows.empty()) << "not while another tab is open";

    ui.liveZora.tab = LivePanel::relationships;
    setCell(186, 0);
    ui.showZoraPanel(*life, ann().id);
    ASSERT_EQ(ui.liveZora.relationshipsPanel.rows.size(), 1u);
    EXPECT_EQ(ui.liveZora.relationshipsPanel.rows[0].name, "Bo Rivers");
}

// Two things must both hold: entry 57 is set, and entries 89 and 90 together name an object type
// the lot knows.
TEST_F(LotUiFeeds, thePetsJobTabKnowsAJobOnlyWithEntry57AndAKnownTypeOfEntries89And90) {
    LotUi& ui = fed();
    wrn::sim::SimObject& pet = ann();
    setCell(186, 1); // a dog
    setCell(58, 19); // grown up: it may work
    ui.livePet.tab = 3;
    // This window of the job page shows when there is no job, so its visibility is the opposite of
    // hasJob.
    const int noJob = screen->find(ui.livePet.jobPage, 165);
    ASSERT_GE(noJob, 0);
    struct Row {
        const char* name;
        std::int16_t job;
        std::uint32_t guid;
        bool hasJob;
    };
    const Row rows[] = {
        {"a job and its type", 1, kVaseGuid, true},
        {"no job", 0, kVaseGuid, false},
        {"an unknown type", 1, 0x5AFEEDFF, false},
    };
    for (const Row& row : rows) {
        setCell(57, row.job);
        // The type's id is split over two 16-bit entries, low half first: 0x5AFEED10 becomes
        // 0xED10 and 0x5AFE. As a signed entry 0xED10 is -4848, so joining the halves has to drop
        // the sign, or the low half would spoil the high one.
        setCell(89, static_cast<std::int16_t>(row.guid & 0xFFFF));
        setCell(90, static_cast<std::int16_t>(row.guid >> 16));
        ui.showPetPanel(*life, pet.id);
        EXPECT_EQ(screen->visible(noJob), !row.hasJob) << row.name;
    }
}

TEST(SameWants, everyComparedFieldTellsTwoListsApart) {
    Want base;
    base.version = 10, base.id = 5, base.instance = 0x100, base.argumentType = 2, base.argument = 77,
    base.argument2 = 3, base.numbers = {1, 2, 3}, base.closingByte = 0;
    // Two equal entries, so that the loop below can change the second alone and a comparison that
    // stops after the first is caught.
    const std::vector<Want> list{base, base};
    EXPECT_TRUE(sameWants(list, list));
    EXPECT_TRUE(sameWants({}, {}));
    struct Row {
        const char* name;
        void (*change)(Want&);
    };
    const Row rows[] = {
        {"first field", [](Want& w) { w.version = 9; }},
        {"owner", [](Want& w) { w.id = 6; }},
        {"want id", [](Want& w) { w.instance = 0x101; }},
        {"argument type", [](Want& w) { w.argumentType = 5; }},
        {"argument", [](Want& w) { w.argument = 78; }},
        {"value", [](Want& w) { w.argument2 = 4; }},
        {"extra values", [](Want& w) { w.numbers.push_back(0); }},
        {"held", [](Want& w) { w.closingByte = 1; }},
    };
    for (const Row& row : rows) {
        std::vector<Want> changed = list;
        row.change(changed[1]);
        EXPECT_FALSE(sameWants(list, changed)) << row.name;
    }
    std::vector<Want> otherBits = list;
    // The held flag is bit 0 of this byte; 0x10 leaves it clear, so the lists still count as the
    // same.
    otherBits[0].closingByte = 0x10;
    EXPECT_TRUE(sameWants(list, otherBits)) << "only the held bit counts";
    EXPECT_FALSE(sameWants(list, {base})) << "another length";
}

// Gives Ann one want and one fear and finds out whether showZoraPanel made the shown entries anew.
// A mark written into their tips lasts while the entries are kept and is lost when they are
// rebuilt.
class LotUiWants : public LotUiFeeds {
protected:
    void SetUp() override {
        LotUiFeeds::SetUp();
        auto definitions = std::make_shared<wrn::content::WantDefinitions>();
        // The want's icon, which the tests look for among the shown entries to see that the
        // definition was used.
        definitions->definitions[0x100].primaryIcon = 0x11;
        world().wantDefinitions = definitions;
        ui = &fed();
        world().neighborWants(kAnn) = {wantOf(0x100, 0, 0)};
        world().neighborFears(kAnn) = {wantOf(0x100, 0, 0)};
    }
    static Want wantOf(std::uint32_t instance, std::uint8_t type, std::int32_t argument) {
        Want made;
        made.id = kAnn, made.instance = instance, made.argumentType = type, made.argument = argument;
        return made;
    }
    // Marks the shown entries, so that a rebuild shows.
    void mark() {
        // Both lists need a shown entry by now, so showZoraPanel has to run before this; at()
        // throws on an empty list.
        ui->shownWants.at(0).tip = "marked";
        ui->shownFears.at(0).tip = "marked";
    }
    // True only when both lists have lost their mark.
    bool rebuilt() const { return ui->shownWants.at(0).tip != "marked" && ui->shownFears.at(0).tip != "marked"; }

    LotUi* ui = nullptr;
};

TEST_F(LotUiWants, theWantsAreRebuiltOnlyWhenMarkedForAnotherZoraNamesCounterOrChangedLists) {
    wrn::sim::SimObject& zora = ann();
    ui->showZoraPanel(*life, zora.id);
    ASSERT_EQ(ui->shownWants.size(), 1u);
    EXPECT_EQ(ui->shownWants[0].icon, 0x11u);
    EXPECT_FALSE(ui->wantsDirty);
    mark();
    ui->showZoraPanel(*life, zora.id);
    EXPECT_FALSE(rebuilt()) << "a steady frame";

    struct Row {
        const char* name;
        std::function<void()> change;
    };
    // The changes pile up on one UI. That works because each pass ends in a steady state, from
    // which the next change alone can cause a rebuild.
    const Row rows[] = {
        {"marked", [&] { ui->wantsDirty = true; }},
        {"the names counter", [&] { ++world().namesVersion; }},
        {"a want", [&] { world().neighborWants(kAnn)[0].argument2 = 9; }},
        {"a fear", [&] { world().neighborFears(kAnn)[0].closingByte = 1; }},
        {"the household shown again", [&] { ui->showHousehold({}); }},
    };
    for (const Row& row : rows) {
        row.change();
        ui->showZoraPanel(*life, zora.id);
        EXPECT_TRUE(rebuilt()) << row.name;
        // The rebuild wiped the marks, so they are set again; otherwise the steady call below
        // would look like another rebuild.
        mark();
        ui->showZoraPanel(*life, zora.id);
        EXPECT_FALSE(rebuilt()) << row.name << ", then steady";
    }
    // Bo has no wants recorded, so the panel gets four empty places, each with want 0, in place of
    // Ann's single want.
    ui->showZoraPanel(*life, facts::addObject(*life, kBoGuid).id);
    ASSERT_EQ(ui->shownWants.size(), 4u) << "another Zora, of four empty places";
    EXPECT_EQ(ui->shownWants[0].want, 0u);
}

TEST_F(LotUiWants, aWantWhoseObjectPictureIsStillToBeDrawnIsRebuiltUntilItArrives) {
    wrn::sim::SimObject& zora = ann();
    // An object of no picture of its own: its catalog picture must be drawn.
    wrn::sim::ObjectType drawn;
    // A group without any picture, unlike kGroup, whose picture serves all its types.
    drawn.group = 0x7FFEED99;
    drawn.definition.words = wrn::test::definitionWords(0x5AFEED99, 64);
    ASSERT_NE(life->simulation->code().addMadeObjectType(std::move(drawn)), nullptr);
    // With argument type 2 the argument is the id of an object type, whose picture is shown with
    // the want.
    world().neighborWants(kAnn) = {wantOf(0x100, 2, 0x5AFEED99),
                                   wantOf(0x100, 2, static_cast<std::int32_t>(kVaseGuid))};
    ui->showZoraPanel(*life, zora.id);
    // The flag staying set is what makes the next call try again, until the picture is there.
    EXPECT_TRUE(ui->wantsDirty) << "its drawing is queued";
    EXPECT_FALSE(ui->shownWants[0].hasTargetPicture);
    EXPECT_TRUE(ui->shownWants[1].hasTargetPicture) << "the vase has its own";
    ui->showZoraPanel(*life, zora.id);
    EXPECT_TRUE(ui->wantsDirty) << "still queued";

    std::optional<LotUi::PictureToDraw> request = ui->pictureToDraw();
    ASSERT_TRUE(request);
    ASSERT_EQ(request->guid, 0x5AFEED99u);
    // Answers the queued request. One drawn picture then serves two sizes, 44 wide in the slot and
    // 46 in the popup.
    ui->setDrawnPicture(*request, portraitOf(50, 9));
    ui->showZoraPanel(*life, zora.id);
    EXPECT_FALSE(ui->wantsDirty);
    EXPECT_TRUE(ui->shownWants[0].hasTargetPicture);
    ASSERT_NE(ui->shownWants[0].targetPicture, nullptr);
    EXPECT_EQ(ui->shownWants[0].targetPicture->width, 44u);
    EXPECT_EQ(ui->shownWants[0].popupPicture->width, 46u);
}

TEST_F(LotUiWants, theWantsPanelShowsTheWantsSlotsAndRefillState) {
    wrn::sim::SimObject& zora = ann();
    world().ownNeighborhood().wantSlots[kAnn] = {5, 2, 1};
    world().wantsState.fulfilledWantSlots[kAnn] = {{0, 3}, {1000, -2}};
    ui->showZoraPanel(*life, zora.id);
    const WantsPanel& panel = ui->liveZora.wantsPanel;
    ASSERT_EQ(panel.wants.size(), 1u);
    EXPECT_EQ(panel.wants[0].icon, 0x11u);
    // Checked before the casts below, which would turn a negative layout into a huge index.
    ASSERT_GE(panel.shownLayout, 0);
    EXPECT_EQ(panel.layouts[static_cast<std::size_t>(panel.shownLayout)].wantCount, 5u);
    EXPECT_EQ(panel.layouts[static_cast<std::size_t>(panel.shownLayout)].fearCount, 3u) << "room for two fears";
    EXPECT_EQ(panel.lastZora, zora.id);
    // The value is kept unsigned, so -2 reads back as 4294967294.
    EXPECT_EQ(panel.layouts[static_cast<std::size_t>(panel.shownLayout)].fearSlots.at(0).satisfiedValue,
              static_cast<std::uint32_t>(-2));
}

TEST_F(LotUiWants, aRightClickOnAWantSlotOfTheMaximisedPanelTogglesItsHold) {
    wrn::sim::SimObject& zora = ann();
    life->select(zora.id);
    ui->liveZora.maximized = true;
    // maximized was written directly, so the layout has to be brought up to date before the slots
    // are used.
    ui->liveZora.layout();
    ui->showZoraPanel(*life, zora.id);
    const WantsPanel& panel = ui->liveZora.wantsPanel;
    ASSERT_GE(panel.shownLayout, 0);
    const int slot = panel.layouts[static_cast<std::size_t>(panel.shownLayout)].wantSlots.at(0).window;
    ASSERT_GE(slot, 0);
    // The hold is also reported on standard output. Capturing has to start before the click and
    // ends when the text is fetched.
    testing::internal::CaptureStdout();
    EXPECT_EQ(ui->rightClicked(slot, life.get(), false), LotUi::Action::none);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("held a want"), std::string::npos);
    // The click changes the neighbor's own list of wants: bit 0 is the hold, set by the first
    // click and cleared by the second.
    EXPECT_EQ(world().neighborWants(kAnn)[0].closingByte & 1, 1);
    EXPECT_EQ(ui->rightClicked(slot, life.get(), false), LotUi::Action::none);
    EXPECT_EQ(world().neighborWants(kAnn)[0].closingByte & 1, 0);

    ui->liveZora.maximized = false;
    // The slot's window number is still valid and the layout hasn't been redone, so it is the
    // maximized field that stops the toggle.
    EXPECT_EQ(ui->rightClicked(slot, life.get(), false), LotUi::Action::none);
    EXPECT_EQ(world().neighborWants(kAnn)[0].closingByte & 1, 0) << "not beside the small panel";
    EXPECT_EQ(ui->rightClicked(slot, nullptr, false), LotUi::Action::none);
}

} // namespace
} // namespace app::feeds
