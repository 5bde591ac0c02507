/*
 * Checks the gathering stage of a refill: which tree nodes become candidates to offer, and which
 * history entries become items. Most tests define wants, build trees, save a history, call enter()
 * and then read the refill that gathered() returns, comparing ids in order. WantEvents instead
 * binds a Refill itself and calls events() on one node, to test how a definition picks its
 * entries. The last test fills the history past the entry limit.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "want_refill_fixture.h"

namespace wrn::test {
namespace {

using content::WantArgument;
using content::WantOperator;

constexpr std::uint32_t kA = 0x3001;
constexpr std::uint32_t kB = 0x3002;
constexpr std::uint32_t kC = 0x3003;
constexpr std::uint32_t kD = 0x3004;
constexpr std::uint32_t kUndefined = 0x3005;

// Keeps the gathered order and repeats, so the expected vectors also fix the order and the number
// of entries taken.
std::vector<std::uint32_t> itemIds(const sim::Refill& refill) {
    std::vector<std::uint32_t> ids;
    for (const sim::Refill::Entry& item : refill.items)
        ids.push_back(item.want.instance);
    return ids;
}

class WantGathering : public WantsTest {};

// kA has no entry and is a candidate; kB has one and is only an item; kC regenerates and is both.
// kD is hidden, yet its entry still becomes an item.
TEST_F(WantGathering, aVisibleRootIsOfferedUnlessFulfilledOrRegenerating) {
    for (std::uint32_t id : {kA, kB, kC, kD})
        define(id);
    wantTree(1, node(kA));
    wantTree(2, node(kB));
    want_trees::Node regenerating = node(kC);
    regenerating.regeneration = true;
    wantTree(3, regenerating);
    want_trees::Node hidden = node(kD);
    hidden.visible = false;
    wantTree(4, hidden);
    wantTree(5, node(kUndefined));
    // A tree without nodes must be passed over, not read at its root.
    trees->emplace_back().id = 6; // no nodes
    savedHistory(100, {want(kB, {10}), want(kC, {20}), want(kUndefined, {30}), want(kD, {5, 0, 0})});
    // A second entry for kB, added after savedHistory has filled the history. The items list kB
    // once, so this one is left out.
    hood.saved.wantHistories[kWantZora].groups[kB].push_back(want(kB, {11}));
    hood.saved.wantHistories[kWantZora].groups[kB].back().closingByte = 0x10; // passed by
    // Makes sure the id has no definition whatever the helpers set up. Its node and its history
    // entry then give neither a candidate nor an item.
    definitions->definitions.erase(kUndefined);
    enter();
    const sim::Refill& refill = gathered();
    EXPECT_EQ(candidateIds(refill), (std::vector<std::uint32_t>{kA, kC}));
    EXPECT_EQ(itemIds(refill), (std::vector<std::uint32_t>{kB, kC, kD}));
    EXPECT_EQ(work()->stage, sim::RefillWork::kScore);
}

// kD hangs below kB, the first child. Depth first would reach it before kC; the expected
// candidates have kC first.
TEST_F(WantGathering, childrenAreWalkedBreadthFirst) {
    for (std::uint32_t id : {kA, kB, kC, kD})
        define(id);
    want_trees::Tree& tree = wantTree(1, node(kA));
    // child returns the new node's index, which serves as the parent for the next level.
    const std::int32_t b = child(tree, 0, node(kB));
    child(tree, 0, node(kC));
    child(tree, b, node(kD));
    savedHistory(100, {want(kA, {10}), want(kB, {20})});
    enter();
    const sim::Refill& refill = gathered();
    EXPECT_EQ(itemIds(refill), (std::vector<std::uint32_t>{kA, kB}));
    ASSERT_EQ(candidateIds(refill), (std::vector<std::uint32_t>{kC, kD}));
    EXPECT_EQ(refill.candidates[0].item.parent, 0);
    // Parent 1 is kB, which has place 1 both among the items and in the tree.
    EXPECT_EQ(refill.candidates[1].item.parent, 1);
    EXPECT_EQ(refill.candidates[1].item.node, 3);
    EXPECT_EQ(refill.items[1].item.parent, 0);
    EXPECT_FALSE(refill.history->groups.contains(kC)) << "looking for what was never fulfilled adds no group";
    EXPECT_FALSE(refill.history->groups.contains(kD));
}

// Under the Zora item about 5, only stamp 11 (subject 5) is taken; 12 (subject 6) and 13 (subject
// 0) are not. Under the object item about 9, stamp 15 passes because its guid is 0 and 17 because
// its kind isn't 2, while 16 names another object, 8.
TEST_F(WantGathering, childEntriesMustBeAboutTheItemsSubject) {
    define(kA, WantArgument::Zora);
    define(kB, WantArgument::Zora);
    define(kC, WantArgument::Guid);
    define(kD, WantArgument::Guid);
    want_trees::Tree& zoraTree = wantTree(1, node(kA));
    child(zoraTree, 0, node(kB));
    want_trees::Tree& guidTree = wantTree(2, node(kC));
    child(guidTree, 0, node(kD));
    savedHistory(100, {want(kA, {10}, 1, 5), want(kB, {11}, 1, 5), want(kB, {12}, 1, 6), want(kB, {13}, 1, 0),
                       want(kC, {14}, 2, 9), want(kD, {15}, 2, 0), want(kD, {16}, 2, 8), want(kD, {17}, 1, 8)});
    enter();
    const sim::Refill& refill = gathered();
    std::vector<std::uint32_t> stamps;
    // The first number of an entry differs throughout the history above, so it tells entries of
    // the same id apart.
    for (const sim::Refill::Entry& item : refill.items)
        stamps.push_back(item.want.numbers.front());
    EXPECT_EQ(stamps, (std::vector<std::uint32_t>{10, 11, 14, 15, 17}));
    EXPECT_TRUE(refill.candidates.empty()) << "every child has an entry of its subject";
}

struct LifetimeCase {
    const char* name;
    // The saved total that the parent's stamp of 1000 is measured against.
    std::int32_t total;
    bool regeneration;
    bool offered;
};

class ChildLifetime : public WantsTest, public ::testing::WithParamInterface<LifetimeCase> {};

TEST_P(ChildLifetime, aChildOfTwoHoursIsOfferedUntil7200SecondsAfterItsParent) {
    const LifetimeCase& c = GetParam();
    define(kA);
    define(kB);
    want_trees::Tree& tree = wantTree(1, node(kA));
    want_trees::Node lasting = node(kB);
    // Counted in hours: 2 * 3600 = 7200 seconds. From the parent's stamp of 1000 the child's time
    // ends at 8200.
    lasting.lifetime = 2;
    lasting.regeneration = c.regeneration;
    child(tree, 0, lasting);
    savedHistory(c.total, {want(kA, {1000})});
    enter();
    const sim::Refill& refill = gathered();
    // The child has no history entry of its own, so only the time since the parent's decides.
    EXPECT_EQ(candidateIds(refill), c.offered ? std::vector<std::uint32_t>{kB} : std::vector<std::uint32_t>{});
}

// At 8199 there are 7199 seconds gone and the child is offered; at 8200 the end itself no longer
// counts. Regeneration lifts that end but not the start: at 900, before the parent's stamp, even a
// regenerating child isn't offered.
INSTANTIATE_TEST_SUITE_P(Totals, ChildLifetime,
                         ::testing::Values(LifetimeCase{"justBefore", 8199, false, true},
                                           LifetimeCase{"atTheEnd", 8200, false, false},
                                           LifetimeCase{"regeneratingStaysOffered", 8200, true, true},
                                           LifetimeCase{"regeneratingLongAfter", 99999, true, true},
                                           LifetimeCase{"beforeTheParentsStamp", 900, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A fulfilled child that doesn't regenerate is only an item, as kB is in the breadth-first test;
// regeneration adds the candidate beside it.
TEST_F(WantGathering, aRegeneratingChildIsOfferedBesideItsFulfilment) {
    define(kA);
    define(kB);
    want_trees::Tree& tree = wantTree(1, node(kA));
    want_trees::Node again = node(kB);
    again.regeneration = true;
    child(tree, 0, again);
    savedHistory(2000, {want(kA, {1000}), want(kB, {1500})});
    enter();
    const sim::Refill& refill = gathered();
    EXPECT_EQ(itemIds(refill), (std::vector<std::uint32_t>{kA, kB}));
    EXPECT_EQ(candidateIds(refill), std::vector<std::uint32_t>{kB});
}

// The fulfilled nodes kA, kC, kD and kCategory supply subjects and aren't candidates themselves.
// The other six each get theirs in a different way: from an ancestor's entry, from the node's own
// object field, or from what the definition's event requires.
TEST_F(WantGathering, candidatesTakeTheirSubjectFromTheNodeAndItsAncestors) {
    define(kA, WantArgument::Zora);
    // Differs from the node's override of 55, so the 55 expected below can only come from the
    // override.
    define(kB, WantArgument::Zora).score = 33;
    define(kC, WantArgument::Guid);
    define(kD, WantArgument::Guid);
    const std::uint32_t kCategory = 0x3010;
    const std::uint32_t kCategoryChild = 0x3011;
    const std::uint32_t kNeedsZora = 0x3012;
    const std::uint32_t kNeedsObject = 0x3013;
    const std::uint32_t kSkill = 0x3014;
    const std::uint32_t kDeepGuid = 0x3015;
    define(kCategory, WantArgument::Category);
    define(kCategoryChild, WantArgument::Category);
    define(kNeedsZora).eventRequiresZora = true;
    define(kNeedsObject).eventRequiresObject = true;
    define(kSkill, WantArgument::Skill);
    define(kDeepGuid, WantArgument::Guid);

    want_trees::Node inheriting = node(kB);
    inheriting.inheritSubject = true;
    inheriting.scoreOverride = {55, true};
    inheriting.integerField = 4;
    child(wantTree(1, node(kA)), 0, inheriting);

    want_trees::Tree& guids = wantTree(2, node(kC));
    // The entry for this node names object 0, so the node below it must look past it to the entry
    // of kC, 0x555.
    const std::int32_t middle = child(guids, 0, node(kD));
    want_trees::Node deep = node(kDeepGuid);
    deep.inheritSubject = true;
    child(guids, middle, deep);

    want_trees::Node category = node(kCategory);
    category.objectField = 7;
    want_trees::Node categoryChild = node(kCategoryChild);
    categoryChild.inheritSubject = true;
    child(wantTree(3, category), 0, categoryChild);

    // Its definition takes no argument, but the event requires a Zora, which alone makes the
    // candidate's argument type 1.
    wantTree(4, node(kNeedsZora));
    want_trees::Node object = node(kNeedsObject);
    object.objectField = 0x4444;
    wantTree(5, object);
    want_trees::Node skill = node(kSkill);
    // The bits above the low 16 are set so that the cut shows: 0x10005 becomes 5.
    skill.objectField = 0x10005;
    wantTree(6, skill);

    savedHistory(
        100, {want(kA, {10}, 1, 0x12345), want(kC, {11}, 2, 0x555), want(kD, {12}, 2, 0), want(kCategory, {13}, 3, 7)});
    enter();
    const sim::Refill& refill = gathered();
    ASSERT_EQ(candidateIds(refill),
              (std::vector<std::uint32_t>{kB, kDeepGuid, kCategoryChild, kNeedsZora, kNeedsObject, kSkill}));
    // Throws when the id is missing, so the test fails there and not on the fields of an empty
    // want.
    auto candidate = [&](std::uint32_t id) -> swaf::Want { // as it would be placed
        for (const sim::Refill::Candidate& found : refill.candidates)
            if (found.want.instance == id) return found.want.want();
        throw std::logic_error("no candidate");
    };
    const swaf::Want zora = candidate(kB);
    EXPECT_EQ(zora.argumentType, 1);
    EXPECT_EQ(zora.argument, 0x2345) << "a Zora's id keeps 16 bits";
    EXPECT_EQ(zora.argument2, 4);
    EXPECT_EQ(zora.numbers, (std::vector<std::uint32_t>{0, 55, 7}));
    EXPECT_EQ(zora.version, 10u);
    EXPECT_EQ(zora.id, kWantZora);
    EXPECT_EQ(candidate(kDeepGuid).argument, 0x555) << "the nearest ancestor that names an object";
    EXPECT_EQ(candidate(kCategoryChild).argument, 7) << "the category of the nearest category node";
    EXPECT_EQ(candidate(kNeedsZora).argumentType, 1);
    EXPECT_EQ(candidate(kNeedsZora).numbers, (std::vector<std::uint32_t>{0, 40, 7}));
    EXPECT_EQ(candidate(kNeedsObject).argumentType, 2);
    EXPECT_EQ(candidate(kNeedsObject).argument, 0x4444);
    EXPECT_EQ(candidate(kSkill).argument, 5) << "a skill keeps 16 bits";
}

// The subject test is set by the definition's type and its two event flags, then applied between
// the node's fields and one history entry.
struct EventCase {
    const char* name;
    WantArgument type;
    bool requiresZora;
    bool requiresObject;
    std::int32_t object;  // the node's object field
    std::int32_t integer; // its integer field
    std::uint8_t kind;    // of the history entry
    std::int32_t argument;
    std::int16_t argument2;
    bool fulfils;
};

class WantEvents : public WantsTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(WantEvents, theDefinitionsSubjectTestPicksTheEntries) {
    const EventCase& c = GetParam();
    content::WantDefinition& definition = define(kA, c.type);
    definition.eventRequiresZora = c.requiresZora;
    definition.eventRequiresObject = c.requiresObject;
    definition.integerOperator = WantOperator::Equals;
    sim::ObjectType chair;
    // Gives guid 0x0777 the category 7, which the category cases look up.
    chair.definition = definitionOf({{objd_word::kGuidLow, 0x0777}, {47, 7}});
    code.addType(chair);
    enter();
    sim::Refill refill;
    const sim::WantContext bound = context();
    // Comes before the history is touched: refill.history is dereferenced below and nothing else
    // here sets it.
    refill.use(bound, kWantZora);
    refill.definitions = definitions;
    // A single entry in the group, so events() returns either one or none.
    refill.history->groups[kA] = {want(kA, {1}, c.kind, c.argument, c.argument2)};
    want_trees::Node at = node(kA);
    at.objectField = c.object;
    at.integerField = c.integer;
    EXPECT_EQ(refill.events(at).size(), c.fulfils ? 1u : 0u);
}

constexpr WantArgument kNone = WantArgument::None;
constexpr WantArgument kZora = WantArgument::Zora;
constexpr WantArgument kGuid = WantArgument::Guid;
constexpr WantArgument kCat = WantArgument::Category;

// An integer field of 0 asks for no integer test in the career case, where 9 passes. A wanted Zora
// wins over a wanted object: with both flags, object 5 against 6 passes because the integers
// agree. A category entry is compared by category alone (3 against 9 passes), while an object's
// entry needs both its category and the integer. Kinds a category can't be read from fall back to
// the integer test.
INSTANTIATE_TEST_SUITE_P(
    Types, WantEvents,
    ::testing::Values(EventCase{"noneTakesTheIntegerTest", kNone, false, false, 5, 3, 0, 6, 3, true},
                      EventCase{"noneFailsTheIntegerTest", kNone, false, false, 0, 3, 0, 0, 4, false},
                      EventCase{"noneNeedingAnObjectTestsItsGuid", kNone, false, true, 5, 0, 2, 6, 0, false},
                      EventCase{"noneNeedingAnObjectOfThatGuid", kNone, false, true, 5, 0, 2, 5, 0, true},
                      EventCase{"noneNeedingBothTakesTheIntegerTest", kNone, true, true, 5, 3, 2, 6, 3, true},
                      EventCase{"zoraTakesOnlyTheIntegerTest", kZora, false, false, 5, 3, 1, 6, 3, true},
                      EventCase{"guidUnnamedObjectMustNotBe0", kGuid, false, false, 5, 0, 2, 0, 0, false},
                      EventCase{"guidOpenTakesTheIntegerTest", kGuid, false, false, 0, 3, 2, 0, 4, false},
                      EventCase{"categoryOfACategoryEntry", kCat, false, false, 7, 3, 3, 7, 9, true},
                      EventCase{"categoryOfAnotherCategory", kCat, false, false, 7, 0, 3, 8, 0, false},
                      EventCase{"categoryOfAGuidsType", kCat, false, false, 7, 3, 2, 0x0777, 3, true},
                      EventCase{"categoryOfAGuidsTypeFailsTheInteger", kCat, false, false, 7, 3, 2, 0x0777, 4, false},
                      EventCase{"categoryOfGuid0", kCat, false, false, 7, 0, 2, 0, 0, false},
                      EventCase{"categoryOfAnotherKind", kCat, false, false, 7, 3, 1, 9, 3, true},
                      EventCase{"skillLow16Bits", WantArgument::Skill, false, false, 0x10005, 0, 4, 5, 9, true},
                      EventCase{"skillLevelDiffers", WantArgument::Skill, false, false, 5, 3, 4, 5, 4, false},
                      EventCase{"careerWithoutIntegerTest", WantArgument::Career, false, false, 5, 0, 5, 5, 9, true},
                      EventCase{"careerDiffers", WantArgument::Career, false, false, 5, 0, 5, 6, 0, false},
                      EventCase{"badgeLevel", WantArgument::Badge, false, false, 0, 2, 6, 1, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WantGathering, atTheLimitTheStageEndsWithWhatItHasOnceWarned) {
    define(kA);
    define(kB);
    wantTree(1, node(kA));
    wantTree(2, node(kB));
    savedHistory(100, {});
    // One entry over the limit, written directly into the group. The first tree alone then fills
    // the items.
    hood.saved.wantHistories[kWantZora].groups[kA].assign(sim::Refill::kMostEntries + 1, want(kA, {10}));
    enter();
    // Started after enter(), so the log holds only what gathering prints.
    testing::internal::CaptureStderr();
    const sim::Refill& refill = gathered();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("wants: a refill made too many candidates and stops there"), std::string::npos) << log;
    EXPECT_EQ(refill.items.size(), sim::Refill::kMostEntries);
    // kB has no entry and would be a candidate if its tree were walked, so an empty list shows
    // that the stage stopped early.
    EXPECT_TRUE(refill.candidates.empty()) << "the second tree is never reached";
    EXPECT_EQ(work()->stage, sim::RefillWork::kScore);
}

} // namespace
} // namespace wrn::test
