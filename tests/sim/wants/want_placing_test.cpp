/*
 * Calls a refill's placing and validity steps directly, with hand-made candidates in place of
 * gathered ones. A placing test calls bind() for a fresh refill, writes lists and places into the
 * World, adds candidates with offer() and runs place(), which edits the World's lists. Candidates
 * are taken in the order they were offered. The World's state outlives bind(), so a test that
 * binds again resets the lists itself. The validity tests add a controller and check trees, and
 * count the logged runs to tell a cached answer from a new one.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "want_refill_fixture.h"

namespace wrn::test {
namespace {

using content::WantArgument;
using content::WantOperator;

constexpr std::uint32_t kA = 0x5001;
constexpr std::uint32_t kB = 0x5002;
constexpr std::uint32_t kC = 0x5003;
constexpr std::uint32_t kFear = 0x5004;
constexpr std::uint32_t kOtherPack = 0x5005; // a want of a pack that is not installed
constexpr std::int32_t kTree = 7;

// A refill bound to the Zora, over one tree 7 whose nodes 0, 1 and 2 (want 0x5001) stand at depths 0, 1 and 2.
class WantPlacing : public WantsTest {
protected:
    // The inner child() call returns index 1, which becomes the parent of node 2, so node index
    // and depth are the same number in this tree.
    WantPlacing() {
        define(kA);
        define(kB);
        define(kC, WantArgument::Zora);
        define(kFear).isFear = true;
        // Shares no bit with the fixture's pack mask 0x1, so wants of this id are not valid until
        // a test widens the mask.
        define(kOtherPack).gameVersionFlags = 0x2;
        want_trees::Tree& tree = wantTree(kTree, node(kA));
        child(tree, child(tree, 0, node(kA)), node(kA));
    }

    // The neighborhood is entered once, since entering again would clear the want state. Replacing
    // the refill drops its candidates and its cached validity answers. Definitions and trees are
    // set by hand because the stage that starts a refill is not run here.
    sim::Refill& bind() {
        if (!world.neighborhood) enter();
        refill = sim::Refill{};
        refill.use(bound, kWantZora);
        refill.definitions = definitions;
        refill.trees = trees;
        return refill;
    }

    void offer(const swaf::Want& candidate, float score, std::int32_t node = 0) {
        refill.candidates.push_back({sim::RefillWant::of(candidate),
                                     {&trees->front(), node, -1},
                                     score,
                                     refill.definition(candidate.instance)});
    }

    std::vector<swaf::Want>& wants() { return world.neighborWants(kWantZora); }
    std::vector<swaf::Want>& fears() { return world.neighborFears(kWantZora); }
    sim::WantPlaces& places() { return world.wantsState.wantPlaces[kWantZora]; }

    static std::vector<std::uint32_t> ids(const std::vector<swaf::Want>& list) {
        std::vector<std::uint32_t> found;
        for (const swaf::Want& held : list)
            found.push_back(held.instance);
        return found;
    }

    static swaf::Want lockedWant(std::uint32_t id) {
        swaf::Want made = want(id, {1, 40, 7});
        made.closingByte = 0x01;
        return made;
    }

    // The refill sees later changes to this context, so the context has to outlive it. Members are
    // destroyed in reverse order, so it must stay declared before the refill.
    sim::WantContext bound = context();
    sim::Refill refill;
};

struct KeepCase {
    std::int32_t mode;
    std::vector<std::uint32_t> wants;
    std::vector<std::uint32_t> fears;
};

class KeepStep : public WantPlacing, public ::testing::WithParamInterface<KeepCase> {};

// Modes 0 and 1 clear the unlocked entries of both lists, mode 2 keeps unlocked wants but clears
// unlocked fears, and mode 3 keeps both. The want in slot 3 goes in each mode, because its pack is
// not installed. Place 1000 belongs to fear slot 0.
TEST_P(KeepStep, lockedEntriesStayAndTheModeDecidesTheRest) {
    const KeepCase& c = GetParam();
    bind();
    wants() = {lockedWant(kA), want(kB, {1}), {}, want(kOtherPack, {1})};
    fears() = {want(kFear, {1}), lockedWant(kFear), {}};
    places() = {{1, {kTree, 0}}, {3, {kTree, 1}}, {1000, {kTree, 2}}};
    refill.place(c.mode, {});
    EXPECT_EQ(ids(wants()), c.wants) << "mode " << c.mode;
    EXPECT_EQ(ids(fears()), c.fears) << "mode " << c.mode;
    EXPECT_EQ(places().count(1), c.wants[1] != 0 ? 1u : 0u) << "a cleared slot forgets its place";
    EXPECT_EQ(places().count(3), 0u);
    EXPECT_EQ(places().count(1000), c.fears[0] != 0 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, KeepStep,
                         ::testing::Values(KeepCase{0, {kA, 0, 0, 0}, {0, kFear, 0}},
                                           KeepCase{1, {kA, 0, 0, 0}, {0, kFear, 0}},
                                           KeepCase{2, {kA, kB, 0, 0}, {0, kFear, 0}},
                                           KeepCase{3, {kA, kB, 0, 0}, {kFear, kFear, 0}}));

// Three of the five candidates are refused: one for its pack, one with score 0 and one without a
// definition. Slot 0 is locked, so the want goes to slot 1; the fear goes to fear slot 0, whose
// place has key 1000.
TEST_F(WantPlacing, candidatesFillTheFirstFreeSlotsOfTheirListAndRememberWhereTheyCameFrom) {
    bind();
    wants() = {lockedWant(kB), {}, {}, {}};
    offer(want(kA, {0, 40, 7}), 50, 2);
    offer(want(kFear, {0, 40, 7}), 40, 1);
    offer(want(kOtherPack, {0, 40, 7}), 30);
    offer(want(kC, {0, 40, 7}, 1, 5), 0);
    offer(want(0x5999, {0, 40, 7}), 20); // no definition
    refill.place(3, {});
    EXPECT_EQ(ids(wants()), (std::vector<std::uint32_t>{kB, kA, 0, 0}));
    EXPECT_EQ(ids(fears()), (std::vector<std::uint32_t>{kFear, 0, 0}));
    EXPECT_EQ(places(), (sim::WantPlaces{{1, {kTree, 2}}, {1000, {kTree, 1}}}));
}

// Argument 5 is more specific than argument 0, and the two compete as one want, so the free slots
// do not help the candidate.
TEST_F(WantPlacing, aMoreSpecificWantKeepsALessSpecificCandidateOut) {
    bind();
    wants() = {want(kC, {1}, 1, 5), {}, {}, {}};
    offer(want(kC, {0}, 1, 0), 50);
    refill.place(3, {});
    EXPECT_EQ(ids(wants()), (std::vector<std::uint32_t>{kC, 0, 0, 0}));
    EXPECT_EQ(wants()[0].argument, 5);
}

TEST_F(WantPlacing, aLessSpecificWantIsReplacedUnlessLocked) {
    bind();
    wants() = {want(kC, {1}, 1, 0), {}, {}, {}};
    offer(want(kC, {0, 40, 7}, 1, 5), 50, 1);
    refill.place(3, {});
    EXPECT_EQ(ids(wants()), (std::vector<std::uint32_t>{kC, 0, 0, 0}));
    EXPECT_EQ(wants()[0].argument, 5);
    EXPECT_EQ(places(), (sim::WantPlaces{{0, {kTree, 1}}}));

    bind();
    wants() = {want(kC, {1}, 1, 0), {}, {}, {}};
    wants()[0].closingByte = 0x01;
    places().clear();
    offer(want(kC, {0, 40, 7}, 1, 5), 50, 1);
    refill.place(3, {});
    EXPECT_EQ(ids(wants()), (std::vector<std::uint32_t>{kC, 0, 0, 0}));
    EXPECT_EQ(wants()[0].argument, 0) << "locked: neither replaced nor placed beside it";
    EXPECT_TRUE(places().empty());
}

// The candidate comes from node 1, at depth 1. A held want from node 0 is shallower and gives way,
// one from the same node stays, and one from tree 8 stays whatever its depth. The first number
// tells them apart: 0 is the candidate's, 5 the held want's.
TEST_F(WantPlacing, aWantFromAShallowerPlaceInTheSameTreeIsReplaced) {
    struct Case {
        sim::WantPlace before;
        bool replaced;
    };
    for (const Case& c : {Case{{kTree, 0}, true}, Case{{kTree, 1}, false}, Case{{kTree + 1, 0}, false}}) {
        bind();
        wants() = {want(kA, {5, 1, 1}), {}, {}, {}};
        places() = {{0, c.before}};
        offer(want(kA, {0, 40, 7}), 50, 1);
        refill.place(3, {});
        EXPECT_EQ(ids(wants()), (std::vector<std::uint32_t>{kA, 0, 0, 0})) << "never twice";
        EXPECT_EQ(wants()[0].numbers.front(), c.replaced ? 0u : 5u) << c.before.first << " " << c.before.second;
        EXPECT_EQ(places().at(0), (c.replaced ? sim::WantPlace{kTree, 1} : c.before));
    }
}

// The order of the candidates decides the outcome. 0x5007 replaces nothing and finds no free slot,
// which closes the list to the more specific want after it; offered the other way round, that want
// replaces slot 2 first.
TEST_F(WantPlacing, aModeThreeRefillOfFullListsPutsNothingInANewSlot) {
    bind();
    wants() = {want(kA, {1}), want(kB, {1}), want(kC, {1}, 1, 0), want(0x5006, {1})};
    // Needed before place(), because a held want without a definition is not valid and would be
    // cleared. The refill shares the definitions, so adding them after bind() is in time.
    define(0x5006);
    define(0x5007);
    offer(want(0x5007, {0, 40, 7}), 90);
    offer(want(kC, {0, 40, 7}, 1, 4), 80);
    refill.place(3, {});
    EXPECT_EQ(ids(wants()), (std::vector<std::uint32_t>{kA, kB, kC, 0x5006}));
    EXPECT_EQ(wants()[2].argument, 0) << "the first candidate that replaces nothing marks the list full";

    bind();
    wants() = {want(kA, {1}), want(kB, {1}), want(kC, {1}, 1, 0), want(0x5006, {1})};
    offer(want(kC, {0, 40, 7}, 1, 4), 80);
    offer(want(0x5007, {0, 40, 7}), 70);
    refill.place(3, {});
    EXPECT_EQ(ids(wants()), (std::vector<std::uint32_t>{kA, kB, kC, 0x5006}));
    EXPECT_EQ(wants()[2].argument, 4) << "a replacement before the list is full";
}

// Mode 0 clears slot 2, and 0x5006, first in order, would take it. kB is chosen too and matches
// the saved entry of slot 2 in all but the stamp, so that entry goes back there with stamp 9, and
// 0x5006 ends in slot 3 along with its own place, node 1.
TEST_F(WantPlacing, aRechosenWantReturnsToItsOldSlot) {
    define(0x5006);
    bind();
    const swaf::Want old = want(kB, {9, 40, 7});
    wants() = {lockedWant(kA), lockedWant(kA), old, {}};
    places() = {{2, {kTree, 2}}};
    sim::WantsState::Lists saved{wants(), {}};
    offer(want(0x5006, {0, 50, 7}), 90, 1);
    offer(want(kB, {0, 40, 7}), 80, 0);
    refill.place(0, saved);
    EXPECT_EQ(ids(wants()), (std::vector<std::uint32_t>{kA, kA, kB, 0x5006}));
    EXPECT_EQ(wants()[2], old) << "the saved entry, stamp and all";
    EXPECT_EQ(places(), (sim::WantPlaces{{2, {kTree, 0}}, {3, {kTree, 1}}})) << "the moved want keeps its place";
}

// The second number differs, 41 against 40, so the candidate counts as a new want: it takes slot
// 0, the first free one, and keeps its stamp 0.
TEST_F(WantPlacing, aSavedEntryOfOtherValuesIsNoReturn) {
    bind();
    wants() = {{}, {}, want(kB, {9, 40, 7}), {}};
    sim::WantsState::Lists saved{wants(), {}};
    offer(want(kB, {0, 41, 7}), 80);
    refill.place(0, saved);
    EXPECT_EQ(ids(wants()), (std::vector<std::uint32_t>{kB, 0, 0, 0}));
    EXPECT_EQ(wants()[0].numbers, (std::vector<std::uint32_t>{0, 41, 7}));
}

// The lot's want controller and its type, whose code group holds the check trees.
class WantValidity : public WantPlacing {
protected:
    static constexpr std::uint32_t kSemiGroup = 0x7F000202;
    static constexpr std::uint16_t kCheckTree = 0x1200;

    WantValidity() {
        probe.body = [this](sim::vm_detail::Execution& run, sim::Frame& frame) {
            std::string call = "check by " + std::to_string(run.me().id) + ":";
            for (std::int16_t param : frame.params)
                call += " " + std::to_string(param);
            services.calls.push_back(call);
        };
        sim::ObjectType controllerType;
        controllerType.group = kRunGroup;
        controllerType.definition = definitionOf({{objd_word::kGuidLow, 0xDD2E}, {objd_word::kGuidHigh, 0x8D92}});
        code.addType(controllerType);
        code.semiGlobalGroups[kRunGroup] = kSemiGroup;
        controller =
            world.create(kRunGroup, definitionOf({{objd_word::kGuidLow, 0x58F0}, {objd_word::kGuidHigh, 0x6D9E}}), 0);
        define(kA).checkTree = "Check Fun";
    }

    // Both entries are needed: the name leads to a tree id in the group, and the id leads to the
    // behavior. Its one instruction gives the answer through its exit.
    void checkTree(std::uint32_t group, bool answer) {
        code.treeIds[{group, "Check Fun"}] = kCheckTree;
        bhav::Behavior behavior;
        behavior.name = "Check Fun";
        behavior.format = 0x8009;
        behavior.argumentCount = 8;
        behavior.instructions = {record(answer ? bhav::kReturnTrue : bhav::kReturnFalse)};
        code.addBehavior(group, kCheckTree, std::move(behavior));
    }

    sim::SimObject* controller = nullptr;
};

// 20481 is 0x5001, the want's id, followed by its upper half, 0. For kind 2 the argument
// 0x00AB00CD is split into 205 (0xCD) and 171 (0xAB) in the fifth and sixth values; for kind 1
// those are 0 and the fourth value is 3 instead. The last value is argument2.
TEST_F(WantValidity, theCheckTreeRunsOnTheControllerWithTheWantsArguments) {
    checkTree(kRunGroup, true);
    bind();
    EXPECT_TRUE(refill.valid(want(kA, {}, 2, 0x00AB00CD, 9)));
    EXPECT_FALSE(refill.valid(want(0x5678))) << "no definition";
    const std::string me = std::to_string(controller->id);
    ASSERT_EQ(services.calls, std::vector<std::string>{"check by " + me + ": 1 20481 0 0 205 171 205 9"});
    EXPECT_TRUE(refill.valid(want(kA, {}, 2, 0x00AB00CD, 9)));
    EXPECT_EQ(services.calls.size(), 1u) << "answered from the refill's cache";
    EXPECT_TRUE(refill.valid(want(kA, {}, 1, 0x00030003, 2)));
    EXPECT_EQ(services.calls.back(), "check by " + me + ": 1 20481 0 3 0 0 3 2");
    bind();
    refill.valid(want(kA, {}, 2, 0x00AB00CD, 9));
    EXPECT_EQ(services.calls.size(), 3u) << "a new refill asks again";
}

// The unlocked want is cleared, while the locked one stays although the check says no to the same
// id.
TEST_F(WantValidity, aWantWhoseCheckTreeSaysNoIsDroppedByModeThreeToo) {
    checkTree(kSemiGroup, false);
    bind();
    wants() = {want(kA, {1}), lockedWant(kA), {}, {}};
    refill.place(3, {});
    EXPECT_EQ(ids(wants()), (std::vector<std::uint32_t>{0, kA, 0, 0}));
    EXPECT_EQ(services.calls.size(), 1u) << "found in the semi-global group";
}

// A check that cannot be run counts as a yes. Argument 1 keeps the second question from being
// answered by the yes cached for argument 0.
TEST_F(WantValidity, aMissingControllerTypeOrTreeMakesTheWantValid) {
    bind();
    EXPECT_TRUE(refill.valid(want(kA))) << "no tree of the name";
    checkTree(sim::kGlobalGroup, false);
    EXPECT_FALSE(refill.valid(want(kA, {}, 0, 1))) << "found in the global group";
    // A copy, so that the type survives clear() and can be put back; the last case then lacks the
    // controller object alone.
    const sim::ObjectType controllerType = code.types.begin()->second;
    code.types.clear();
    bind();
    EXPECT_TRUE(refill.valid(want(kA, {}, 0, 1))) << "no controller type";
    code.addType(controllerType);
    world.remove(*controller);
    bind();
    EXPECT_TRUE(refill.valid(want(kA, {}, 0, 1))) << "no controller";
    EXPECT_EQ(services.calls.size(), 1u);
}

TEST_F(WantValidity, aWantOfAPackThatIsNotInstalledIsNotValid) {
    bind();
    EXPECT_FALSE(refill.valid(want(kOtherPack)));
    bound.installedPacks = 0x3;
    EXPECT_TRUE(refill.valid(want(kOtherPack)));
}

// An object type for the category table: `words` of its definition set as given.
sim::ObjectType categoryType(std::uint16_t guid, std::size_t count,
                             std::initializer_list<std::pair<std::size_t, std::uint16_t>> words) {
    sim::ObjectType type;
    type.definition = definitionOf(words, count);
    type.definition.words[objd_word::kGuidLow] = guid;
    return type;
}

// Word 47 is the category, and the table keeps the largest word 18 of the types that count.
// Category 7 gets 500 from type 0x102, not 900 from 0x103, whose word 39 is 0. Type 0x104 ends
// before word 94 and type 0x105 before word 69, and neither 8 nor 9 gets a row.
TEST_F(WantValidity, aCategoryWantNeedsAnObjectOfItsCategoryOnSale) {
    const std::uint32_t kShop = 0x5010;
    content::WantDefinition& shop = define(kShop, WantArgument::Category);
    code.addType(categoryType(0x101, 95, {{47, 7}, {39, 1}, {69, 1}, {18, 300}}));
    code.addType(categoryType(0x102, 95, {{47, 7}, {39, 1}, {40, 1}, {94, 1}, {18, 500}}));
    code.addType(categoryType(0x103, 95, {{47, 7}, {39, 0}, {69, 1}, {18, 900}}));
    code.addType(categoryType(0x104, 70, {{47, 8}, {39, 1}, {40, 1}, {18, 100}}));
    code.addType(categoryType(0x105, 69, {{47, 9}, {39, 1}, {18, 100}}));
    bind();
    EXPECT_TRUE(refill.valid(want(kShop, {}, 3, 7, 900)));
    EXPECT_FALSE(refill.valid(want(kShop, {}, 3, 8)));
    EXPECT_FALSE(refill.valid(want(kShop, {}, 3, 9)));
    EXPECT_EQ(world.wantsState.categoryTable, (std::map<std::int16_t, std::int32_t>{{7, 500}}));

    shop.integerOperator = WantOperator::GreaterThenOrEquals;
    EXPECT_TRUE(refill.valid(want(kShop, {}, 3, 7, 500)));
    EXPECT_FALSE(refill.valid(want(kShop, {}, 3, 7, 501)));
    shop.integerOperator = WantOperator::GreaterThen;
    EXPECT_TRUE(refill.valid(want(kShop, {}, 3, 7, 499)));
    // The same want passed with 500 above, so the comparison is made afresh on each call and not
    // read from the cache.
    EXPECT_FALSE(refill.valid(want(kShop, {}, 3, 7, 500)));

    // This type would give category 8 a row, but the finished table stays in world.wantsState,
    // which bind() does not clear.
    code.addType(categoryType(0x106, 95, {{47, 8}, {39, 1}, {69, 1}, {18, 100}}));
    shop.integerOperator = WantOperator::None;
    bind();
    EXPECT_FALSE(refill.valid(want(kShop, {}, 3, 8))) << "the table is built once for the world";
}

} // namespace
} // namespace wrn::test
