/*
 * Checks how the walking code picks what a person walks and turns with: the three lines of a walk
 * set, the clip behind a name, the pair of clips for one choice, and the clip for a turn. Each
 * test fills a WalkingLot with texts, people and clips and then asks an Execution made from it.
 * Some tests keep one Execution while they change the lot, so its answers must follow the lot as
 * it stands, except for the shared walk lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/core/code_source.h"
#include "sim/walking/walk_set.h"
#include "support/walking_lot.h"

namespace wrn::test {
namespace {

constexpr std::uint16_t kWalkSets = 132;
constexpr float kQuarterTurn = 1.5707964f;

class WalkLines : public ::testing::Test {
protected:
    WalkLines() {
        // Only entries 6 to 8 are read as the shared lines; the six empty ones before them put
        // those at the right index.
        lot.code.texts[{sim::kGlobalGroup, kWalkSets}] = {"", "", "", "", "", "", "shared6", "shared7", "shared8"};
    }
    // Entry 186 of the person data being 2 is what makes walkLines fall back to the shared lines.
    sim::SimObject& pet() {
        sim::SimObject& made = lot.person();
        made.ensurePersonData()[186] = 2;
        return made;
    }

    WalkingLot lot;
};

TEST_F(WalkLines, TopPushedSetWins) {
    lot.zora.walkSets.push_back({{"a1", "a2", "a3"}, {"x", "y", "z"}});
    lot.zora.walkSets.push_back({{"b1", "b2", "b3"}, {"x", "y", "z"}});
    const sim::WalkSetLines* lines = lot.execution().walkLines(lot.zora);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (sim::WalkSetLines{"b1", "b2", "b3"}));
    EXPECT_FALSE(lot.world.sharedWalkSet); // a Zora with a set reads no shared lines
}

TEST_F(WalkLines, SharedLinesAreReadOnceAndGoOnlyToPets) {
    sim::SimObject& first = pet();
    // The first pet is used after this call, so person() must keep earlier objects where they are.
    sim::SimObject& second = pet();
    sim::vm_detail::Execution run = lot.execution();
    const sim::WalkSetLines* lines = run.walkLines(first);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (sim::WalkSetLines{"shared6", "shared7", "shared8"}));
    // A second read of the texts would give "changed" for the other pet.
    lot.code.texts[{sim::kGlobalGroup, kWalkSets}][6] = "changed";
    lines = run.walkLines(second);
    ASSERT_TRUE(lines);
    EXPECT_EQ((*lines)[0], "shared6");
    // A person of another species has no walk lines and walks by its age and sex.
    EXPECT_EQ(run.walkLines(lot.zora), nullptr);
    EXPECT_TRUE(run.pushedWalkSet(lot.zora).empty());
}

// A name that is not found is tried again with "a" as its first letter: e-walk gives a-walk, while
// e-only exists and is taken as it is.
TEST_F(WalkLines, LocoClipFallsBackToTheAdultName) {
    lot.clip("a-walk", 0.002f);
    lot.clip("e-only", 0.003f);
    sim::vm_detail::Execution run = lot.execution();
    ASSERT_TRUE(run.locoClip("e-walk"));
    EXPECT_EQ(run.locoClip("e-walk")->name, "a-walk");
    EXPECT_EQ(run.locoClip("e-only")->name, "e-only");
    EXPECT_FALSE(run.locoClip("c-walk")); // no adult form
    // With the record of lookups emptied, the check below shows that an empty name asks for no
    // clip at all.
    lot.looked.clear();
    EXPECT_FALSE(run.locoClip(""));
    EXPECT_TRUE(lot.looked.empty());
    lot.world.clips.loco = nullptr;
    EXPECT_FALSE(run.locoClip("a-walk"));
}

TEST_F(WalkLines, LocoPairTakesTheShortClipFirstAndFallsBack) {
    lot.clip("short", 0.001f);
    lot.clip("long", 0.002f);
    struct Row {
        const char* name;
        std::string shortName;
        std::string longName;
        std::optional<std::string> clip;
        std::optional<std::string> second;
    };
    // With only one name known, that clip takes the first place and second stays empty, whichever
    // of the two it was.
    for (const Row& row : {Row{"both known", "short", "long", "short", "long"},
                           Row{"only the long one", "unknown", "long", "long", std::nullopt},
                           Row{"only the short one", "short", "unknown", "short", std::nullopt},
                           Row{"neither", "unknown", "other", std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(row.name);
        sim::WalkTurnClips choice;
        choice.shortClip = row.shortName;
        choice.clip = row.longName;
        choice.mirror = true;
        std::optional<sim::LocoPair> pair = lot.execution().locoPair(choice);
        ASSERT_EQ(pair.has_value(), row.clip.has_value());
        if (!pair) continue;
        EXPECT_EQ(pair->clip.name, *row.clip);
        EXPECT_EQ(pair->second ? std::optional(pair->second->name) : std::nullopt, row.second);
        EXPECT_TRUE(pair->mirror);
    }
    EXPECT_FALSE(lot.execution().locoPair(std::nullopt));
}

TEST_F(WalkLines, TurnClipComesFromTheWalkSetWhenItHasClips) {
    sim::vm_detail::Execution run = lot.execution();
    std::optional<sim::TurnClip> plain = run.turnClipFor(lot.zora, 0.0f, kQuarterTurn);
    std::optional<sim::TurnClip> expected = sim::turnClip(0.0f, kQuarterTurn, WalkingLot::kAdult);
    ASSERT_TRUE(plain && expected);
    EXPECT_EQ(plain->name, expected->name);

    // The kind and turn are set through this reference, so turnClipFor finds the clip with them in
    // place.
    sim::LocoClip& turn = lot.clip("a-spinturn-90", 0.0f);
    turn.kind = sim::kLocoTurnInPlace;
    turn.turn = -kQuarterTurn;
    lot.zora.walkSets.push_back({{"spinturn", "", ""}, {"", "", ""}});
    std::optional<sim::TurnClip> fromSet = run.turnClipFor(lot.zora, 0.0f, kQuarterTurn);
    // The expected mirror flag comes from walkSetTurn itself, so this test does not fix the sign
    // rule a second time.
    std::optional<sim::TurnClip> direct = sim::walkSetTurn({turn}, 0.0f, kQuarterTurn);
    ASSERT_TRUE(fromSet && direct);
    EXPECT_EQ(fromSet->name, "a-spinturn-90");
    EXPECT_EQ(fromSet->mirror, direct->mirror);
    // A set with clips but none that makes this turn gives none rather than the plain turn.
    EXPECT_FALSE(run.turnClipFor(lot.zora, 0.0f, 2.0f * kQuarterTurn));
}

} // namespace
} // namespace wrn::test
