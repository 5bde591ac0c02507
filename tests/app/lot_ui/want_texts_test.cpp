/*
 * Checks how LotUi turns a want and its definition into the texts, icons, marks and pictures of a
 * WantsPanel::Want. wantTables makes one string set per case and ready builds the LotUi over them;
 * names, careers and portraits are then added through fake and life. Two tests hand wantPopupTexts
 * a want and a definition directly. The third puts a definition table into the world and goes
 * through panelWants, which has to find each definition by the want's instance.
 */
#include "lot_ui_feeds_fixture.h"

#include "formats/hash.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace app::feeds {
namespace {

using wrn::swaf::Want;

constexpr std::uint32_t kCareerGuid = 0x5AFEED40;
constexpr std::uint32_t kCareerGroup = 0x7FFEED40;
// The titles go into kCareerGroup, the group that addType is also given for kCareerGuid, so the
// guid leads to them.
constexpr std::uint16_t kJobTitles = 147;

// Definition n has string set 0x600 + n; its texts are "T<n>.<k>" unless a case gives its own.
struct Texts {
    // t1 is the headline, t2 its variant for a woman as subject, t3 the fallback and t4 the longer
    // text. An empty string counts as absent.
    std::string t1, t2, t3, t4;
};

class WantTexts : public LotUiFeeds {
protected:
    // The position in sets fixes the id: n = 4 becomes 0x604. A set inserted in the middle shifts
    // those after it and breaks the rows that name them.
    std::vector<wrn::test::RawEntry> wantTables(const std::vector<Texts>& sets) {
        std::vector<wrn::test::RawEntry> entries = feedTexts();
        for (std::size_t n = 0; n < sets.size(); ++n)
            entries.push_back(
                wrn::test::tableEntry(wrn::hash::groupId("Wants"), 0x600 + static_cast<std::uint32_t>(n),
                                      {{1, sets[n].t1}, {1, sets[n].t2}, {1, sets[n].t3}, {1, sets[n].t4}}));
        return entries;
    }
    // Ann owns the want. value feeds $Value and $Level, and numbers are the extra values that can
    // replace the definition's score and influence.
    static Want wantOf(std::uint8_t type, std::int32_t argument, std::int16_t value,
                       std::vector<std::uint32_t> numbers = {}) {
        Want made;
        made.id = kAnn, made.instance = 1, made.argumentType = type, made.argument = argument, made.argument2 = value;
        made.numbers = std::move(numbers);
        return made;
    }
    // The defaults leave the headline bare: a multiplier of 1 keeps the want's value, and a score
    // or influence of 0 adds no line.
    static wrn::content::WantDefinition definitionOf(std::uint32_t set, std::int32_t score = 0,
                                                     std::int32_t influence = 0, std::int32_t multiplier = 1) {
        wrn::content::WantDefinition made;
        made.id = 1, made.stringSet = set, made.score = score, made.influence = influence;
        made.integerMultiplier = multiplier;
        return made;
    }
};

TEST_F(WantTexts, theHeadlineFollowsTheArgumentTypeAndFallsBackToTheThirdText) {
    LotUi& ui = ready({}, wantTables({
                              {"Earn $Value, $Value", "", "Fallback", "About"},
                              {"Earn money", "", "Fallback", ""},
                              {"Earn money", "", "", ""},
                              {"Talk to $Neighbor", "Talk to her, $Neighbor", "Somebody", "About"},
                              {"Talk to $Neighbor", "", "Somebody", ""},
                              {"Buy a $Object for $Value", "", "Something", ""},
                              {"Be a $JobTitle in $CareerTrack at $Level", "", "A job", ""},
                              {"Mind $Unknown", "", "Left alone", ""},
                          }));
    fake.objectNames[kVaseGuid] = "Vase";
    fake.objectNames[kCareerGuid] = "Law";
    facts::addType(*life, kCareerGuid, kCareerGroup, 4, 0x300);
    wrn::test::CodePackageBuilder titles;
    // The index counts. Level 1 is "Judge" at 1 for a man and "Madam Judge" at 1 + 20 = 21 for a
    // woman; empty strings fill the places between. With "Clerk" at 0, a level 0 that was looked
    // up would show in the headline.
    titles.strings(wrn::test::codetype::kStr, kCareerGroup, kJobTitles,
                   {{1, "Clerk", ""}, {1, "Judge", ""},      {1, "Page", ""}, {1, "", ""}, {1, "", ""},
                    {1, "", ""},      {1, "", ""},           {1, "", ""},     {1, "", ""}, {1, "", ""},
                    {1, "", ""},      {1, "", ""},           {1, "", ""},     {1, "", ""}, {1, "", ""},
                    {1, "", ""},      {1, "", ""},           {1, "", ""},     {1, "", ""}, {1, "", ""},
                    {1, "", ""},      {1, "Madam Judge", ""}});
    facts::addPackage(*life, titles, folder / "titles.package");
    std::vector<std::int16_t> bo(231, 0);
    bo[65] = 1; // Bo is a woman
    facts::addNeighbor(*life, kBo, kBoGuid, bo);

    struct Row {
        const char* name;
        std::uint32_t set;
        Want want;
        std::int32_t multiplier;
        const char* headline;
    };
    // $Value is the want's value times the multiplier: 1500 * 2 gives 3,000 and 20 * 5 gives 100.
    // A neighbor or career that can't be found, or a token left unreplaced, drops the headline to
    // the third text. Level 0 is no such failure: the title is empty and the spaces on both sides
    // of it remain. 40000 is beyond a signed 16-bit number and would become -25536 if cut down to
    // one.
    const Row rows[] = {
        {"type 0 with $Value", 0x600, wantOf(0, 0, 1500), 2, "Earn 3,000, 3,000"},
        {"type 0 without", 0x601, wantOf(0, 0, 1500), 1, "Fallback"},
        {"type 0 without, no third text", 0x602, wantOf(0, 0, 5), 1, "Earn money"},
        {"type 1 of a man", 0x603, wantOf(1, kAnn, 0), 1, "Talk to Ann"},
        {"type 1 of a woman", 0x603, wantOf(1, kBo, 0), 1, "Talk to her, Bo"},
        {"type 1 of a woman without a second text", 0x604, wantOf(1, kBo, 0), 1, "Talk to Bo"},
        {"type 1 of argument 0", 0x603, wantOf(1, 0, 0), 1, "Somebody"},
        {"type 1 of argument 40000", 0x603, wantOf(1, 40000, 0), 1, "Somebody"},
        {"type 1 of an unknown neighbor", 0x603, wantOf(1, 999, 0), 1, "Somebody"},
        {"type 2", 0x605, wantOf(2, static_cast<std::int32_t>(kVaseGuid), 20), 5, "Buy a Vase for 100"},
        {"type 5, level 1", 0x606, wantOf(5, static_cast<std::int32_t>(kCareerGuid), 1), 1, "Be a Judge in Law at 1"},
        {"type 5, level 0", 0x606, wantOf(5, static_cast<std::int32_t>(kCareerGuid), 0), 1, "Be a  in Law at 0"},
        {"type 5 of an unknown career", 0x606, wantOf(5, 0x5AFEEDEE, 1), 1, "A job"},
        {"a token left over", 0x607, wantOf(0, 0, 1), 1, "Left alone"},
        {"type 6", 0x607, wantOf(6, 0, 1), 1, "Left alone"},
    };
    for (const Row& row : rows) {
        WantsPanel::Want entry;
        ui.wantPopupTexts(*life, row.want, definitionOf(row.set, 0, 0, row.multiplier), entry);
        EXPECT_EQ(entry.tip, row.headline) << row.name;
        EXPECT_EQ(entry.title, row.headline) << row.name;
    }
    WantsPanel::Want entry;
    ui.wantPopupTexts(*life, wantOf(0, 0, 1), definitionOf(0x600), entry);
    EXPECT_EQ(entry.text, "About");

    // A career want of a woman: 20 titles further.
    std::vector<std::int16_t> ann(231, 0);
    ann[65] = 1;
    // The title follows the sex of the want's owner, as the argument is a career. This comes after
    // the rows because they need Ann read as a man.
    life->simulation->world().ownNeighborhood().neighbors[kAnn].personData = ann;
    ui.wantPopupTexts(*life, wantOf(5, static_cast<std::int32_t>(kCareerGuid), 1), definitionOf(0x606), entry);
    EXPECT_EQ(entry.tip, "Be a Madam Judge in Law at 1");
}

TEST_F(WantTexts, scoreAndInfluenceLinesComeFromTheDefinitionOrTheExtraValues) {
    LotUi& ui = ready({}, wantTables({{"Earn", "", "", ""}}));
    struct Row {
        const char* name;
        std::int32_t score, influence;
        std::vector<std::uint32_t> numbers;
        const char* tip;
        const char* title;
    };
    // The extra values are unsigned, so -5 travels as 0xFFFFFFFB and must be read back as signed.
    const std::uint32_t minus5 = static_cast<std::uint32_t>(-5);
    // One extra value changes nothing. With two, the second replaces the score and the influence
    // stays the definition's: {9, -5} with influence 3 gives -5 and +3. With three, the third
    // replaces the influence too, so {9, 7, 0} gives +7 and no influence line, because 0 writes
    // none.
    const Row rows[] = {
        {"score 5", 5, 0, {}, "Earn\n+5 points", "Earn\nAspiration +5"},
        {"score -5", -5, 0, {}, "Earn\n-5 points", "Earn\nAspiration -5"},
        {"score 1500 and influence 2",
         1500,
         2,
         {},
         "Earn\n+1,500 points\n+2 influence",
         "Earn\nAspiration +1,500\nInfluence +2"},
        {"influence -1", 0, -1, {}, "Earn\n-1 influence", "Earn\nInfluence -1"},
        {"one extra value", 5, 0, {9}, "Earn\n+5 points", "Earn\nAspiration +5"},
        {"[a, b]", 5, 3, {9, minus5}, "Earn\n-5 points\n+3 influence", "Earn\nAspiration -5\nInfluence +3"},
        {"[a, b, c]", 5, 3, {9, 7, 0}, "Earn\n+7 points", "Earn\nAspiration +7"},
        {"nothing", 0, 0, {}, "Earn", "Earn"},
    };
    for (const Row& row : rows) {
        WantsPanel::Want entry;
        ui.wantPopupTexts(*life, wantOf(0, 0, 0, row.numbers), definitionOf(0x600, row.score, row.influence), entry);
        EXPECT_EQ(entry.tip, row.tip) << row.name;
        EXPECT_EQ(entry.title, row.title) << row.name;
    }
}

TEST_F(WantTexts, entriesTakeTheDefinitionsIconsMarksAndTheirSubjectsPictures) {
    LotUi& ui = ready({}, wantTables({{"Want", "", "", ""}}));
    auto definitions = std::make_shared<wrn::content::WantDefinitions>();
    // made refers to the entry in the table, so nothing has to be stored afterwards. Icons derive
    // from the id: definition 2 gets 0x12 and 0x22.
    const auto define = [&](std::uint32_t id, wrn::content::WantLevel level, std::int32_t influence) {
        wrn::content::WantDefinition& made = definitions->definitions[id];
        made.id = id, made.stringSet = 0x600, made.primaryIcon = 0x10 + id, made.secondaryIcon = 0x20 + id;
        made.level = level, made.influence = influence;
    };
    define(1, wrn::content::WantLevel::Power, 1);
    define(2, wrn::content::WantLevel::Memorable, 0);
    // A 0 in either place keeps the definition's own icon, so category 7 replaces just the first
    // and category 8 just the second. Category 9 has no entry.
    definitions->categories[7] = {0x77, 0};
    definitions->categories[8] = {0, 0x88};
    life->simulation->world().wantDefinitions = definitions;
    fake.npcPortraits[kBo] = portraitOf(90, 30);

    // id is the definition's key and goes into instance, while made.id names the owner. A
    // closingByte of 1 marks the want as held.
    const auto want = [](std::uint32_t id, std::uint8_t type, std::int32_t argument, bool held = false) {
        Want made;
        made.id = kAnn, made.instance = id, made.argumentType = type, made.argument = argument;
        made.closingByte = held ? 1 : 0;
        return made;
    };
    // One entry comes out per want, in the same order, even where the definition is missing; the
    // indexes below rely on that.
    const std::vector<WantsPanel::Want> entries =
        ui.panelWants(*life, {want(1, 0, 0, true), want(2, 1, kBo), want(2, 1, 0), want(2, 1, 40000),
                              want(2, 2, static_cast<std::int32_t>(kVaseGuid)), want(2, 3, 7), want(2, 3, 8),
                              want(2, 3, 9), want(9, 2, 5, true)});
    ASSERT_EQ(entries.size(), 9u);
    const WantsPanel::Want& power = entries[0];
    EXPECT_EQ(power.want, 1u);
    EXPECT_EQ(power.icon, 0x11u);
    EXPECT_EQ(power.secondIcon, 0x21u) << "argument type 0 keeps it";
    EXPECT_TRUE(power.power);
    // The mark follows the definition's influence: 1 sets it here, and the 0 of definition 2
    // leaves it off.
    EXPECT_TRUE(power.influence);
    EXPECT_TRUE(power.held);
    EXPECT_EQ(power.tip, "Want\n+1 influence");
    EXPECT_FALSE(power.hasTargetPicture);

    const WantsPanel::Want& bo = entries[1];
    EXPECT_FALSE(bo.power);
    EXPECT_FALSE(bo.influence);
    EXPECT_EQ(bo.target, static_cast<std::uint32_t>(kBo));
    EXPECT_TRUE(bo.hasTargetPicture);
    ASSERT_NE(bo.targetPicture, nullptr);
    EXPECT_EQ(bo.targetPicture->width, 44u);
    ASSERT_NE(bo.popupPicture, nullptr);
    EXPECT_EQ(bo.popupPicture->width, 46u);
    // Neither 0 nor 40000 names a neighbor, so the flag and both pictures must agree that there is
    // nothing to show.
    for (const std::size_t k : {2, 3}) {
        EXPECT_FALSE(entries[k].hasTargetPicture) << k;
        EXPECT_EQ(entries[k].targetPicture, nullptr) << k;
        EXPECT_EQ(entries[k].popupPicture, nullptr) << k;
    }
    EXPECT_EQ(entries[2].secondIcon, 0u) << "argument 0 of a type other than 0 has none";

    const WantsPanel::Want& vase = entries[4];
    EXPECT_TRUE(vase.hasTargetPicture);
    // Pointers are compared, not pixels: asking again for the same guid and size has to give the
    // same picture object.
    EXPECT_EQ(vase.targetPicture, ui.objectPicture(*life, kVaseGuid, 44));
    EXPECT_EQ(vase.popupPicture, ui.objectPicture(*life, kVaseGuid, 46));

    EXPECT_EQ(entries[5].icon, 0x77u) << "the category's";
    EXPECT_EQ(entries[5].secondIcon, 0x22u) << "its 0 keeps the definition's";
    EXPECT_EQ(entries[6].icon, 0x12u);
    EXPECT_EQ(entries[6].secondIcon, 0x88u);
    EXPECT_EQ(entries[7].icon, 0x12u) << "an unknown category";

    // Without a definition there are no icons or texts to take, but the want's own instance,
    // argument and held mark still reach the entry.
    const WantsPanel::Want& unknown = entries[8];
    EXPECT_EQ(unknown.want, 9u);
    EXPECT_EQ(unknown.target, 5u);
    EXPECT_TRUE(unknown.held);
    EXPECT_EQ(unknown.icon, 0u);
    EXPECT_EQ(unknown.tip, "");
    EXPECT_FALSE(unknown.hasTargetPicture);
}

} // namespace
} // namespace app::feeds
