/*
 * Decides what a walker S does when someone is in its way, by calling the blocked-route methods
 * directly on a prepared walk. `routeBlocked` chooses between waiting, asking, stepping aside,
 * planning again, the last resort and failure; further tests follow the trees this pushes, their
 * return, and the clearing up of requests made to others. The state lies in the walk's `block`,
 * and in `savedBlock` while S steps aside. `blockedAnswer` sums a decision up as text: "plan
 * again", "false" or the name of the pushed tree, where 443 waits, 444 asks and 398 reports
 * failure.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/primitives/interactions/interaction_queue.h"
#include "support/blocked_walk_lot.h"

namespace wrn::test {
namespace {

using Step = sim::RouteBlock::Step;
using BlockedStep = sim::vm_detail::Execution::BlockedStep;

// A pair to decide about, with ways to set up B and the decisions so far.
struct Pair : BlockedPair {
    // `depth` is the number of decisions already taken in one go: 0 in the ordinary case, while
    // the table below expects 9 to fail.
    BlockedStep decide(std::int16_t blocker, int depth = 0) {
        return lot.execution().routeBlocked(s, walk, blocker, depth);
    }
    // B walks away along y; with `blockedByS`, S is in its way too.
    sim::Walking& bWalks(bool blockedByS) {
        // Two walkers count as blocking each other when B's own walk names S as its blocker. The
        // walk is returned so that a row can change more of it.
        sim::Walking& theirs = lot.walkTo(b, {1.5f, 5.0f});
        if (blockedByS) theirs.block.blocker = s.id;
        return theirs;
    }
    // Where B stood when S planned: where it stands now, or elsewhere.
    void remember(bool movedSince) { walk.block.zora.push_back({b.id, b.x, b.y + (movedSince ? 4096 : 0)}); }
    // The blocker is set along with the count, because a decision about a different blocker starts
    // again at 1. After `decided(3)` the next decision about B is therefore the fourth.
    void decided(std::uint16_t decisions) {
        walk.block.decisions = decisions;
        walk.block.blocker = b.id;
    }
};

TEST(RouteBlocked, DecidesByTheBlockerAndTheDecisionsSoFar) {
    struct Row {
        const char* name;
        std::function<std::int16_t(Pair&)> setup; // gives the blocker to decide about
        // Text from `blockedAnswer`, so a tree is expected by its name.
        std::string answer;
        std::optional<int> decisions = std::nullopt; // after, while the walk is kept
        std::optional<int> routeResult = std::nullopt;
        int depth = 0;
    };
    // B is left standing as the fixture placed it.
    const auto standing = [](Pair& p) { return p.b.id; };
    // The count in `decisions` is the one after the decision, so a row that sets up n normally
    // expects n + 1.
    const std::vector<Row> rows = {
        {"deciding nine deep fails with 14", standing, "398", std::nullopt, 14, 9},
        {"no blocker fails with 1", [](Pair&) { return std::int16_t{0}; }, "398", std::nullopt, 1},
        {"a missing blocker fails with 1", [](Pair&) { return std::int16_t{999}; }, "398", std::nullopt, 1},
        {"a removed blocker fails with 1",
         [](Pair& p) {
             // B's id is read after the removal, so the decision is given the id of an object that
             // the world no longer counts as present.
             p.lot.world.removeOne(p.b);
             return p.b.id;
         },
         "398", std::nullopt, 1},
        {"a blocker not a person fails with 15",
         [](Pair& p) {
             // Kind 4 turns B into something that is not a person, and so into something that can
             // neither be asked nor waited for.
             p.b.definition.words[sim::kKindWord] = 4;
             return p.b.id;
         },
         "398", std::nullopt, 15},
        {"decisions stop counting at 1000",
         [](Pair& p) {
             // The count stays at 1000 instead of reaching 1001, so a walk that is blocked for a
             // very long time can't overflow it.
             p.decided(1000);
             return p.b.id;
         },
         "last resort", 1000},
        {"another blocker restarts the count at 1",
         [](Pair& p) {
             p.decided(3);
             // Overwrites the blocker that `decided` set. B is now a new blocker, the 3 is
             // dropped, and S waits as it does at a first decision.
             p.walk.block.blocker = 77;
             p.bWalks(false);
             return p.b.id;
         },
         "443", 1},
        {"moving half a tile restarts the count at 1",
         [](Pair& p) {
             p.decided(3);
             // Half a tile from where S stands counts as having got on. With the 1.49 of the next
             // row, which does not, this fixes the limit at exactly 0.5.
             p.walk.block.lastPlace = std::pair{1.0f, 1.5f};
             p.bWalks(false);
             return p.b.id;
         },
         "443", 1},
        {"moving less keeps counting",
         [](Pair& p) {
             p.decided(1);
             // The count goes from 1 to 2, so the wait of the first decision is over, and without
             // a remembered place for B there is no reason to plan again.
             p.walk.block.lastPlace = std::pair{1.0f, 1.49f};
             p.bWalks(false);
             return p.b.id;
         },
         "last resort", 2},
        {"a walking blocker: wait at the first decision",
         [](Pair& p) {
             p.bWalks(false);
             return p.b.id;
         },
         "443", 1},
        {"a walking blocker that moved: plan again at the second",
         [](Pair& p) {
             p.bWalks(false);
             p.decided(1);
             // The remembered place is 4096 off, a sixteenth of a tile, and this already counts as
             // having moved.
             p.remember(true);
             return p.b.id;
         },
         "plan again", 2},
        {"a walking blocker that did not move: last resort at the second",
         [](Pair& p) {
             p.bWalks(false);
             p.decided(1);
             // B walks but is still where S planned around it, so a new plan would meet the same
             // obstacle.
             p.remember(false);
             return p.b.id;
         },
         "last resort", 2},
        {"blocking each other in a nested walk: no step aside and no last resort",
         [](Pair& p) {
             p.bWalks(true);
             // A nested walk may use neither way out, so the route fails with 14. The answer is
             // "false" rather than "398" because nested walks don't push the failure tree.
             p.walk.nested = true;
             return p.b.id;
         },
         "false", std::nullopt, 14},
        {"blocking each other, the other stepping aside: wait, a decision back",
         [](Pair& p) {
             // B is already getting out of the way, so the wait should not bring S nearer to the
             // last resort: 2 goes up to 3 and is taken back to 2.
             p.bWalks(true).block.aside = true;
             p.decided(2);
             return p.b.id;
         },
         "443", 2},
        {"blocking each other at the fifth decision: last resort",
         [](Pair& p) {
             p.bWalks(true);
             // Makes this the fifth decision. At the third, the same setup with B not moved still
             // gives a wait, so it is the count that makes the difference.
             p.decided(4);
             p.remember(false);
             return p.b.id;
         },
         "last resort", 5},
        {"blocking each other, not remembered: last resort",
         [](Pair& p) {
             p.bWalks(true);
             // No place is remembered for B, so S can't tell whether B moved; compare the two rows
             // that follow.
             p.decided(2);
             return p.b.id;
         },
         "last resort", 3},
        {"blocking each other, moved: plan again",
         [](Pair& p) {
             p.bWalks(true);
             p.decided(2);
             p.remember(true);
             return p.b.id;
         },
         "plan again", 3},
        {"blocking each other, not moved: wait",
         [](Pair& p) {
             p.bWalks(true);
             p.decided(2);
             // With B in the same place S waits here, whereas a walking blocker that S does not
             // block in turn leads to the last resort already at the second decision.
             p.remember(false);
             return p.b.id;
         },
         "443", 3},
        {"a standing blocker with motive 11 below 0: plan again",
         [](Pair& p) {
             // A blocker in this state gets one new plan, even though no move of B is remembered.
             p.b.motives[11] = -1.0f;
             return p.b.id;
         },
         "plan again", 1},
        {"a standing blocker with motive 11 below 0 at the second decision fails with 14",
         [](Pair& p) {
             p.b.motives[11] = -1.0f;
             // The one new plan is used up at the second decision, and the route then fails
             // without trying the last resort.
             p.decided(1);
             return p.b.id;
         },
         "398", std::nullopt, 14},
        {"a standing blocker that moved: plan again at the first decision",
         [](Pair& p) {
             // A move of B is reason enough to plan again, whether B walks or stands.
             p.remember(true);
             return p.b.id;
         },
         "plan again", 1},
        {"a standing blocker at the fourth decision: last resort",
         [](Pair& p) {
             p.decided(3);
             return p.b.id;
         },
         "last resort", 4},
        {"a standing blocker while another was asked: last resort",
         [](Pair& p) {
             p.walk.block.askedZora = p.lot.zoraAt(5, 5).id;
             return p.b.id;
         },
         "last resort", 1},
        {"a standing blocker that can be asked: ask",
         [](Pair& p) {
             // Asking needs this type: the last row has the same standing blocker without it and
             // ends in the last resort.
             p.lot.giveDestinationType();
             return p.b.id;
         },
         "444", 1},
        {"a standing blocker that can't be asked: step aside and plan again",
         [](Pair& p) {
             p.lot.giveDestinationType();
             // This value in word 33 keeps B from being asked, so S steps aside itself. The
             // expected count is 0, not 1, because stepping aside gives the walk a fresh `block`.
             p.b.ensurePersonData()[33] = 100;
             return p.b.id;
         },
         "plan again", 0},
        {"a standing blocker that can't be asked, after stepping aside once: last resort",
         [](Pair& p) {
             p.lot.giveDestinationType();
             p.b.ensurePersonData()[33] = 100;
             // One step aside per route is the limit, so this leaves nothing but the last resort.
             p.walk.block.asideCount = 1;
             return p.b.id;
         },
         "last resort", 1},
        {"nothing to make a destination of: last resort", standing, "last resort", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new pair for each row, so no count, request or dropped walk carries over.
        Pair pair;
        const std::int16_t blocker = row.setup(pair);
        EXPECT_EQ(blockedAnswer(pair.decide(blocker, row.depth)), row.answer);
        // Skipped for failed routes, where the walk is dropped and the count goes with it.
        if (row.decisions) {
            ASSERT_TRUE(pair.s.walking);
            EXPECT_EQ(pair.s.walking->block.decisions, *row.decisions);
        }
        if (row.routeResult) {
            // The result stays in word 62 of the person data after the walk is gone.
            EXPECT_EQ((*pair.s.personData)[62], *row.routeResult);
            EXPECT_FALSE(pair.s.walking); // dropped
        }
    }
}

TEST(RouteBlocked, TheFirstOfTwoInEachOthersWayStepsAside) {
    Pair pair;
    // Needed for the destination object that S walks to when it steps aside.
    pair.lot.giveDestinationType();
    pair.bWalks(true);
    pair.remember(false);
    // A value that is easy to follow: it must move into the saved state, be 0 in the new one, and
    // come back at the end.
    pair.walk.block.waitCount = 4;
    EXPECT_EQ(blockedAnswer(pair.decide(pair.b.id)), "plan again");

    const sim::Walking& walk = *pair.s.walking;
    // 0 stands for no step aside in progress.
    ASSERT_NE(walk.asideDestination, 0);
    const sim::SimObject* destination = pair.lot.world.find(walk.asideDestination);
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(pair.s.destinations, std::vector<std::int16_t>{destination->id});
    ASSERT_TRUE(walk.savedBlock);
    // Raised in the saved state, not in the live one, so that the interrupted route still knows
    // about it when it is resumed and does not step aside again.
    EXPECT_EQ(walk.savedBlock->asideCount, 1);
    EXPECT_EQ(walk.savedBlock->waitCount, 4);
    EXPECT_EQ(walk.savedBlock->zora.size(), 1u);
    // The live state starts afresh except for this mark and the blocker, so the short walk aside
    // has its own counts and remembered places.
    EXPECT_TRUE(walk.block.aside);
    EXPECT_EQ(walk.block.blocker, pair.b.id);
    EXPECT_EQ(walk.block.decisions, 0);
    EXPECT_EQ(walk.block.asideCount, 0);
    EXPECT_EQ(walk.block.waitCount, 0);
    EXPECT_TRUE(walk.block.zora.empty());
    EXPECT_FALSE(walk.block.lastPlace);

    // Blocked again while stepping aside: the step aside ends and the interrupted route is planned again.
    EXPECT_EQ(blockedAnswer(pair.decide(pair.b.id)), "plan again");
    EXPECT_EQ(pair.s.walking->asideDestination, 0);
    EXPECT_FALSE(pair.s.walking->savedBlock);
    EXPECT_FALSE(pair.s.walking->block.aside);
    // The saved state is live again, with its wait count and the one step aside it has used.
    EXPECT_EQ(pair.s.walking->block.asideCount, 1);
    EXPECT_EQ(pair.s.walking->block.waitCount, 4);
}

TEST(RouteBlocked, DecidingNineDeepWarnsOnce) {
    testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) {
        // The second pass asks at depth 10 with a new pair: the failure repeats, the warning does
        // not.
        Pair pair;
        EXPECT_EQ(blockedAnswer(pair.decide(pair.b.id, 9 + i)), "398");
    }
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string warning =
        "routing: a blocked route deciding again too often in one go fails, blocked by a person";
    EXPECT_NE(log.find(warning), std::string::npos) << log;
    // The first and the last find agree only if the text occurs once; the check before this one
    // rules out that both found nothing.
    EXPECT_EQ(log.find(warning), log.rfind(warning)) << log;
}

TEST(RouteBlocked, PushesTheBlockedTreesWithTheirArguments) {
    struct Row {
        const char* name;
        std::function<BlockedStep(Pair&)> decide;
        std::string tree;
        // `kCodeGroup` in this column means S's own code group, which the loop replaces by a
        // different number.
        std::uint32_t group;
        Step step;
        std::int16_t stackObject; // 0: S, 1: B
        std::function<std::vector<std::int16_t>(const Pair&)> arguments;
    };
    constexpr std::uint32_t kGlobal = sim::kGlobalGroup;
    const std::vector<Row> rows = {
        {"the wait animation",
         [](Pair& p) {
             // The count goes to the tree as its first argument, followed by the blocker's id.
             p.walk.block.waitCount = 6;
             p.walk.block.blocker = p.b.id;
             return p.lot.execution().blockedAnimation(p.s, p.walk);
         },
         "443", kGlobal, Step::waitAnimation, 0,
         [](const Pair& p) {
             return std::vector<std::int16_t>{6, p.b.id};
         }},
        {"the last resort",
         [](Pair& p) {
             p.walk.block.blocker = p.b.id;
             p.walk.targetId = 9;
             // Together with `globalSlot` this index reaches the tree as 1004, that is, with 1000
             // added. The target and the goal bone are passed unchanged on either side of it.
             p.walk.slotIndex = 4;
             p.walk.globalSlot = true;
             p.walk.route.goalBone = 3;
             return p.lot.execution().lastResort(p.s, p.walk);
         },
         "last resort", BlockedWalkLot::kCodeGroup, Step::lastResort, 1,
         [](const Pair&) {
             return std::vector<std::int16_t>{9, 1004, 3, 0};
         }},
        {"the route failure", [](Pair& p) { return p.lot.execution().routeFailed(p.s, p.walk, 13, p.b.id); }, "398",
         kGlobal, Step::routeFailure, 0,
         [](const Pair& p) {
             return std::vector<std::int16_t>{13, p.b.id, 1, 1};
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Pair pair;
        // Tree "CT - Route Blocked" is looked up by S's group, so the name and the behavior both
        // have to be registered again under the new number in the lines that follow.
        pair.s.group = 0x7F0000AA; // the running object's code group, which every push takes
        pair.lot.code.treeIds[{0x7F0000AA, "CT - Route Blocked"}] = BlockedWalkLot::kLastResortTree;
        pair.lot.code.behaviors[sim::codeKey(0x7F0000AA, BlockedWalkLot::kLastResortTree)] =
            pair.lot.code.behavior(BlockedWalkLot::kCodeGroup, BlockedWalkLot::kLastResortTree);
        // Set beforehand so that the last check can show that pushing a tree clears it; an old
        // true would make the walk go on before the new tree has returned.
        pair.walk.block.treeReturned = true;
        const BlockedStep answer = row.decide(pair);
        ASSERT_FALSE(answer.planAgain());
        const sim::vm_detail::Execution::WalkStep& step = *answer.step;
        // Each of the three trees is pushed with kind 7.
        EXPECT_EQ(step.kind, 7u);
        ASSERT_TRUE(step.behavior);
        EXPECT_EQ(step.behavior->name, row.tree);
        // The tree's own group differs for the global trees, while `codeGroup` stays that of S in
        // each row.
        EXPECT_EQ(step.group, row.group == BlockedWalkLot::kCodeGroup ? 0x7F0000AAu : row.group);
        EXPECT_EQ(step.codeGroup, 0x7F0000AAu);
        EXPECT_EQ(step.stackObject, row.stackObject == 0 ? pair.s.id : pair.b.id);
        std::vector<std::int16_t> arguments(step.arguments.begin(), step.arguments.end());
        std::vector<std::int16_t> expected = row.arguments(pair);
        // Nine arguments are always passed, and those a tree has no use for must be 0.
        expected.resize(9, 0);
        EXPECT_EQ(arguments, expected);
        // The walk awaits the tree, unless pushing it dropped the walk.
        if (row.step == Step::routeFailure) continue;
        EXPECT_EQ(pair.walk.block.step, row.step);
        EXPECT_FALSE(pair.walk.block.treeReturned);
    }
}

TEST(RouteBlocked, WaitsAreCountedEvenWithoutTheTree) {
    Pair pair;
    // Without tree 443 there is nothing to wait in, so S plans again at once. The wait is still
    // counted, from 0 to 1, and the step stays `none` because no tree is awaited.
    pair.lot.code.behaviors.erase(sim::codeKey(sim::kGlobalGroup, 443));
    EXPECT_EQ(blockedAnswer(pair.lot.execution().blockedAnimation(pair.s, pair.walk)), "plan again");
    EXPECT_EQ(pair.walk.block.waitCount, 1);
    EXPECT_EQ(pair.walk.block.step, Step::none);
    // The largest 16-bit signed value. The count has to stay there, as one more would wrap round
    // to a negative number.
    pair.walk.block.waitCount = 32767;
    pair.lot.giveBlockedTrees();
    EXPECT_EQ(blockedAnswer(pair.lot.execution().blockedAnimation(pair.s, pair.walk)), "443");
    EXPECT_EQ(pair.walk.block.waitCount, 32767);
    EXPECT_EQ(pair.walk.block.step, Step::waitAnimation);
}

TEST(RouteBlocked, TheLastResortRunsOncePerWalkAndNeverNestedOrAside) {
    struct Row {
        const char* name;
        std::function<void(Pair&)> setup;
        std::string answer;
    };
    const std::vector<Row> rows = {
        {"by name in the Zora's code group", [](Pair&) {}, "last resort"},
        {"in the semi-global group",
         [](Pair& p) {
             // Forgetting the name in the walker's own group leaves the semi-global entry as the
             // one to be found.
             p.lot.code.treeIds.clear();
             p.lot.giveTree(BlockedWalkLot::kSemiGlobalGroup, 0x2001, "semi-global");
             p.lot.code.treeIds[{BlockedWalkLot::kSemiGlobalGroup, "CT - Route Blocked"}] = 0x2001;
         },
         "semi-global"},
        {"in the global group",
         [](Pair& p) {
             // Now the name is known in the global group alone, which is still searched.
             p.lot.code.treeIds.clear();
             p.lot.giveTree(sim::kGlobalGroup, 0x0801, "global");
             p.lot.code.treeIds[{sim::kGlobalGroup, "CT - Route Blocked"}] = 0x0801;
         },
         "global"},
        {"named but unreadable: the route fails",
         [](Pair& p) { p.lot.code.behaviors.erase(sim::codeKey(BlockedWalkLot::kCodeGroup, 0x1100)); }, "398"},
        {"tried once already: the route fails", [](Pair& p) { p.walk.block.lastResortTried = true; }, "398"},
        {"nested: the route fails without its tree", [](Pair& p) { p.walk.nested = true; }, "false"},
        {"stepping aside: the step aside ends",
         [](Pair& p) {
             // A destination and a saved state together make the walk a step aside. Being stuck
             // there ends that short walk and resumes the saved one instead of using up the last
             // resort.
             p.walk.asideDestination = 40;
             p.walk.savedBlock = sim::RouteBlock{};
         },
         "plan again"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Pair pair;
        row.setup(pair);
        const std::string answer = blockedAnswer(pair.lot.execution().lastResort(pair.s, pair.walk));
        EXPECT_EQ(answer, row.answer);
        // Whether or not the failure tree runs, the result is 14.
        if (answer == "398" || answer == "false") {
            EXPECT_EQ((*pair.s.personData)[62], 14);
        } else if (answer != "plan again") {
            // Noted once the tree is pushed, whichever group it came from; this mark is what makes
            // a second try fail.
            EXPECT_TRUE(pair.walk.block.lastResortTried);
        }
    }
}

TEST(RouteBlocked, AFailedRouteNotesTheFailureTreeAndDropsTheWalk) {
    Pair pair;
    // The four frame fields get different values, so a mix-up while copying them into the record
    // would be noticed.
    pair.walk.frameIndex = 0;
    pair.walk.frameTreeGroup = 0x7F000055;
    pair.walk.frameTree = 0x1234;
    pair.walk.frameNode = 7;
    EXPECT_EQ(blockedAnswer(pair.lot.execution().routeFailed(pair.s, pair.walk, 14, pair.b.id)), "398");
    EXPECT_FALSE(pair.s.walking);
    EXPECT_EQ((*pair.s.personData)[62], 14);
    ASSERT_TRUE(pair.s.routeEndRecord);
    const sim::RouteEndRecord& note = *pair.s.routeEndRecord;
    // The record has to hold the frame itself, because the walk it was copied from no longer
    // exists.
    EXPECT_EQ(note.frameIndex, 0u);
    EXPECT_EQ(note.frameTreeGroup, 0x7F000055u);
    EXPECT_EQ(note.frameTree, 0x1234);
    EXPECT_EQ(note.frameNode, 7);
    // The failure is noted at once. `value` and `returned` are still false, as the failure tree
    // has been pushed here but has not run.
    EXPECT_TRUE(note.failed);
    EXPECT_FALSE(note.value);
    EXPECT_FALSE(note.returned);
}

TEST(RouteBlocked, AFailedRouteWithoutItsTreeIsDoneFalse) {
    struct Row {
        const char* name;
        std::function<void(Pair&)> setup;
    };
    for (const Row& row :
         {Row{"failure not reported", [](Pair& p) { p.walk.reportFailure = false; }},
          Row{"nested", [](Pair& p) { p.walk.nested = true; }},
          Row{"no failure tree", [](Pair& p) { p.lot.code.behaviors.erase(sim::codeKey(sim::kGlobalGroup, 398)); }}}) {
        SCOPED_TRACE(row.name);
        Pair pair;
        // The result needs somewhere to go, so a failing route has to create the person data if
        // there is none.
        pair.s.personData.reset(); // made on the way
        row.setup(pair);
        EXPECT_EQ(blockedAnswer(pair.lot.execution().routeFailed(pair.s, pair.walk, 15, pair.b.id)), "false");
        EXPECT_FALSE(pair.s.walking);
        // A record belongs to a failure tree that will return; where none is pushed, none may be
        // left behind.
        EXPECT_FALSE(pair.s.routeEndRecord);
        ASSERT_TRUE(pair.s.personData);
        EXPECT_EQ((*pair.s.personData)[62], 15);
    }
}

TEST(RouteBlocked, AReturnedBlockedTreeDecidesByItsStep) {
    struct Row {
        const char* name;
        Step step;
        // What the tree answered. It decides after the last resort, whereas the failure tree ends
        // in false even when it answers true.
        bool value;
        std::string answer;
        bool kept; // the walk
    };
    const std::vector<Row> rows = {
        {"none: plan again", Step::none, false, "plan again", true},
        {"the wait: plan again", Step::waitAnimation, false, "plan again", true},
        {"the asking, nobody asked: plan again", Step::askToMove, false, "plan again", true},
        {"the asking, B asked: ask again", Step::askToMove, false, "444", true},
        {"the last resort answering true: plan again", Step::lastResort, true, "plan again", true},
        {"the last resort answering false: fail with 14", Step::lastResort, false, "398", false},
        {"the failure tree: done false", Step::routeFailure, true, "false", false},
        {"anything else: done false", static_cast<Step>(9), true, "false", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Pair pair;
        // These four lines put the walk in the state it has just after a pushed tree returned.
        pair.walk.block.step = row.step;
        pair.walk.block.treeValue = row.value;
        pair.walk.block.treeReturned = true;
        pair.walk.block.blocker = pair.b.id;
        // The two asking rows share step and value; this alone separates them. While someone is
        // still noted as asked, tree 444 is pushed again.
        if (row.answer == "444") pair.walk.block.askedZora = pair.b.id;
        EXPECT_EQ(blockedAnswer(pair.lot.execution().blockedTreeReturned(pair.s, pair.walk)), row.answer);
        ASSERT_EQ(bool(pair.s.walking), row.kept);
        if (row.kept) {
            // The step is cleared once it is dealt with, unless a new asking tree is now awaited.
            EXPECT_EQ(pair.s.walking->block.step, row.answer == "444" ? Step::askToMove : Step::none);
        }
        if (row.answer == "398") {
            EXPECT_EQ((*pair.s.personData)[62], 14);
        }
    }
}

// Interactions 1 and 2 wait in the asked Zora's queue: the walk's live state asked with the first, its state
// from before stepping aside with the second.
struct AskedPair : Pair {
    // The third person comes from the base's lot, which is complete by the time this member is
    // bound.
    AskedPair() : asked(lot.zoraAt(2.0f, 2.0f)) {
        // The entries get their ids from `queueInteraction`; the 1 and 2 noted below depend on
        // this order.
        for (int i = 0; i < 2; ++i) {
            sim::QueuedInteraction entry;
            entry.target = asked.id;
            sim::queueInteraction(asked, entry);
        }
        walk.block.askedZora = asked.id;
        walk.block.askedInteraction = 1;
        sim::RouteBlock saved;
        saved.askedZora = asked.id;
        saved.askedInteraction = 2;
        walk.savedBlock = saved;
    }
    sim::SimObject& asked;
};

TEST(RouteBlocked, DroppingAWalkCancelsTheMakeWayOfBothStates) {
    AskedPair pair;
    // Both requests must go, the live one and the saved one. Otherwise the asked person would
    // still make way for a walk that has ended.
    pair.lot.execution().dropWalk(pair.s);
    EXPECT_FALSE(pair.s.walking);
    EXPECT_TRUE(pair.asked.queue.empty());
    pair.lot.execution().dropWalk(pair.s); // nothing left to drop
}

TEST(RouteBlocked, ReleasingAWaitCancelsOnlyWhatItAsked) {
    struct Row {
        const char* name;
        std::function<void(AskedPair&)> setup;
        std::vector<std::uint32_t> left; // in the asked Zora's queue
    };
    const std::vector<Row> rows = {
        {"asked: cancelled", [](AskedPair&) {}, {2}},
        {"no interaction noted", [](AskedPair& p) { p.walk.block.askedInteraction = 0; }, {1, 2}},
        {"the asked Zora gone", [](AskedPair& p) { p.lot.world.removeOne(p.asked); }, {1, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AskedPair pair;
        row.setup(pair);
        // Gets the live block alone, so interaction 2, noted in the saved state, is not touched.
        pair.lot.execution().releaseWait(pair.walk.block);
        std::vector<std::uint32_t> left;
        for (const sim::QueuedInteraction& entry : pair.asked.queue)
            left.push_back(entry.id);
        EXPECT_EQ(left, row.left);
        // Holds in each row, even where nothing could be cancelled, so the wait is never released
        // a second time.
        EXPECT_EQ(pair.walk.block.askedZora, 0);
        EXPECT_EQ(pair.walk.block.askedInteraction, 0u);
    }
}

TEST(RouteBlocked, TheEndOfAMakeWayRouteForgetsTheRequestsItAnswered) {
    Pair pair;
    sim::SimObject& asked = pair.b;
    // The person who makes way has interaction 5 running and 6 as the continued one; a request for
    // either counts as answered when its route ends.
    asked.running = sim::QueuedInteraction{};
    asked.running->id = 5;
    asked.continued = sim::QueuedInteraction{};
    asked.continued->id = 6;
    struct Asking {
        std::int16_t zora;
        std::uint32_t interaction;
        bool saved;
        bool forgotten;
    };
    // The first two match the running interaction in a live state and the continued one in a saved
    // state. The third names interaction 7, which is neither, and the fourth has the right number
    // but another person, so these two must stay.
    const std::vector<Asking> askings = {
        {asked.id, 5, false, true}, {asked.id, 6, true, true}, {asked.id, 7, false, false}, {77, 5, false, false}};
    std::vector<sim::SimObject*> walkers;
    for (const Asking& asking : askings) {
        sim::SimObject& walker = pair.lot.zoraAt(4.0f, 4.0f);
        sim::Walking& walking = pair.lot.walkTo(walker, {6.0f, 4.0f});
        // `emplace` creates the saved state and returns it, so the same lines below fill either
        // one.
        sim::RouteBlock& block = asking.saved ? walking.savedBlock.emplace() : walking.block;
        block.askedZora = asking.zora;
        block.askedInteraction = asking.interaction;
        walkers.push_back(&walker);
    }
    sim::vm_detail::installRouteBlocked(pair.lot.vm.hooks);
    pair.lot.execution().routeEnded(asked);
    for (std::size_t i = 0; i < askings.size(); ++i) {
        SCOPED_TRACE(i);
        const sim::Walking& walking = *walkers[i]->walking;
        const sim::RouteBlock& block = askings[i].saved ? *walking.savedBlock : walking.block;
        EXPECT_EQ(block.askedZora, askings[i].forgotten ? 0 : askings[i].zora);
        EXPECT_EQ(block.askedInteraction, askings[i].forgotten ? 0 : askings[i].interaction);
    }

    // Without a running or at-once interaction nothing is forgotten, even a request noted as 0.
    asked.running.reset();
    asked.continued.reset();
    // The third walker still notes the asked person. With its interaction at 0 it would match if a
    // missing interaction were treated as one with id 0.
    walkers[2]->walking->block.askedInteraction = 0;
    pair.lot.execution().routeEnded(asked);
    EXPECT_EQ(walkers[2]->walking->block.askedZora, asked.id);
}

TEST(RouteBlocked, RemembersEveryOtherLivePersonOnTheLotUpTo64) {
    Pair pair;
    pair.lot.add(ObjectSpec{.x = 65536, .y = 65536}); // not a person
    // Tile -1 in fixed point. Together with the object before it and the removed person after it,
    // this covers the three kinds that must be left out.
    pair.lot.zoraAt(3.0f, 3.0f).x = -65536;           // off the lot
    pair.lot.world.removeOne(pair.lot.zoraAt(3.0f, 3.0f));
    // B comes first because the pair was made before the others; the list follows the order of
    // creation, and S itself is not in it.
    std::vector<std::int16_t> expected{pair.b.id};
    // Goes past the limit to 70, with the column starting again at 0 after 49 so that the people
    // stay on the lot.
    for (int i = 0; expected.size() < 70; ++i)
        expected.push_back(pair.lot.zoraAt(static_cast<float>(i % 50), 7.0f).id);
    expected.resize(64);
    // An entry from an earlier plan. It is not among the expected ids, so the list has to be
    // replaced, not added to.
    pair.walk.block.zora = {{99, 1, 1}};
    pair.lot.execution().rememberZora(pair.walk);
    std::vector<std::int16_t> ids;
    for (const sim::RouteBlock::ZoraAt& at : pair.walk.block.zora)
        ids.push_back(at.id);
    EXPECT_EQ(ids, expected);
    // The place is kept as the raw fixed-point position, the form in which a later decision
    // compares it.
    EXPECT_EQ(pair.walk.block.zora.front().x, pair.b.x);
    EXPECT_EQ(pair.walk.block.zora.front().y, pair.b.y);
}

} // namespace
} // namespace wrn::test
