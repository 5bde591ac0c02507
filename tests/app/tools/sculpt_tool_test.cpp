/*
 * Drives the terrain sculpting tool through a running game: a test points at the ground, presses
 * and releases the button, moves the clock by hand, then reads heights, costs, sounds, tips and
 * the undo list. The sample ground rises one step per unit of the second coordinate, so the
 * untouched corner (12, 4) stands at 4 steps, and expected heights are written from that. A press
 * makes the first dab, later frames add more as time passes, and the release charges for the
 * stroke and files it.
 */
#include "terrain_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app::handtest {
namespace {

constexpr int kBrushPrice = 2;
constexpr std::uint16_t kSide = 11; // at the medium stamp size one corner a pixel side, two pixels apart

// The sculpt tool with a raise brush chosen whose profile moves the one corner under the brush by a step a dab;
// each test picks its own brush of the three.
class SculptTool : public TerrainGame {
protected:
    SculptTool() {
        addBrushes(profilePicture(kSide, 1, 0), kBrushPrice, 0.1f);
        chooseBrush(Operation::raise);
        sculpt().size = 1;
    }

    std::vector<std::string> stops() { return soundRecord.callsOf("stop "); }
    BuildPanel& panel() { return screens().buildModePanel; }
};

TEST_F(SculptTool, APressDabsAtOnceAndThenEvery100Ms) {
    const float start = cornerAt(12, 4);
    sculptAt(12.1f, 3.8f);
    game->sculptButton(true);
    EXPECT_FLOAT_EQ(cornerAt(12, 4), start + kStep) << "the first dab at the press";
    EXPECT_FLOAT_EQ(cornerAt(12, 5), 5 * kStep) << "the profile reaches one corner";
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"playUi ui_build_terrain_lp"});
    // The frames are much shorter than the dab interval, so these 35 frames must add three dabs
    // and not one each.
    for (int waited = 10; waited <= 350; waited += 10) {
        now += 10;
        sculptFrame();
    }
    EXPECT_FLOAT_EQ(cornerAt(12, 4), start + 4 * kStep) << "dabs at 0, 100, 200 and 300 ms";
    EXPECT_TRUE(stops().empty());
    ASSERT_TRUE(sculpt().loopSound);
    const std::string loop = "stop " + std::to_string(*sculpt().loopSound);
    game->sculptButton(false);
    EXPECT_EQ(stops(), std::vector<std::string>{loop}) << "the loop sound, once";
    EXPECT_TRUE(takeSounds().empty());
    // Five dab intervals pass with the button up; a timer still running would move the corner
    // again.
    now += 500;
    sculptFrame();
    EXPECT_FLOAT_EQ(cornerAt(12, 4), start + 4 * kStep) << "released";
}

TEST_F(SculptTool, ShiftSwapsRaiseAndLowerAndLeavesSmooth) {
    struct Case {
        Operation chosen;
        Operation used;
        float moved; // at the corner
    };
    for (const Case& c :
         {Case{Operation::raise, Operation::lower, -kStep}, Case{Operation::lower, Operation::raise, kStep},
          Case{Operation::smooth, Operation::smooth, 0}}) {
        chooseBrush(c.chosen);
        modifiers = {false, true, false};
        // Read afresh for each case, since the cases share one ground: the corner goes down a
        // step, then up a step, and is back at its old height when smoothing comes.
        const float start = cornerAt(9, 5);
        sculptStroke(9, 5, 0);
        ASSERT_TRUE(sculpt().brush) << static_cast<int>(c.chosen);
        EXPECT_EQ(sculpt().brush->operation, c.used) << static_cast<int>(c.chosen);
        EXPECT_FLOAT_EQ(cornerAt(9, 5), start + c.moved) << static_cast<int>(c.chosen);
    }
}

TEST_F(SculptTool, APressAboveTheGroundSaysWhyAndChangesNothing) {
    fake.refusalLine = {kRefusalTable, 3};
    const std::vector<std::uint8_t> start = heightBytes();
    sculptAt(4, 4, 2);
    game->sculptButton(true);
    // The press is refused before a stroke begins, so the release below has nothing to file.
    EXPECT_FALSE(sculpt().pressed);
    EXPECT_EQ(heightBytes(), start);
    ASSERT_EQ(fake.refusals.size(), 1u);
    EXPECT_EQ(fake.refusals[0].code, 140);
    EXPECT_EQ(tip(), std::make_pair(std::string("Too high."), life->scenePointAt(4, 4, 2, scene())));
    EXPECT_TRUE(takeSounds().empty());
    game->sculptButton(false);
    EXPECT_TRUE(history().empty());
}

TEST_F(SculptTool, ADabThatMovesNothingSaysTheFirstRefusalAndShowsTheErrorMarker) {
    fake.refusalLine = {kRefusalTable, 1};
    const float start = cornerAt(6, 6); // under one of the sample's objects
    sculptAt(6, 6);
    EXPECT_EQ(markerName(sculpt().marker), "terrainRaiseInactive");
    game->sculptButton(true);
    EXPECT_FLOAT_EQ(cornerAt(6, 6), start) << "the object keeps its corner";
    ASSERT_FALSE(fake.refusals.empty());
    EXPECT_TRUE(sculpt().refused);
    // Asks the terrain editor the same question separately, with a throwaway change list, to learn
    // which refusal comes first; the tool must report that one. at(0) throws if the editor would
    // allow the move.
    const wrn::content::TerrainRefusal first = [&] {
        wrn::content::TerrainChanges unused;
        wrn::content::TerrainEdit::Refusals refusals;
        game->levelEdit(unused).check({6, 6, 0}, start + kStep, TerrainToolSteps::kChecks, &refusals);
        return refusals.at(0);
    }();
    EXPECT_EQ(fake.refusals.back().code, first.reason);
    // The refusal's y goes in before its x, because scene points are asked for here with y first.
    EXPECT_EQ(tip(), std::make_pair(std::string("Can't go there."), life->scenePointAt(first.y, first.x, 1, scene())));
    sculptFrame();
    EXPECT_EQ(markerName(sculpt().marker), "terrainRaiseError");
    game->sculptButton(false);
    EXPECT_TRUE(history().empty()) << "nothing moved, nothing kept";
    EXPECT_TRUE(hand().undoList.empty());
}

TEST_F(SculptTool, TheStrokeCostsTheCeilingOfItsWholeMovedHeight) {
    const std::int32_t before = funds();
    // The last argument is how long the button is held: 250 ms gives dabs at 0, 100 and 200,
    // lifting the corner from 4 to 7 steps.
    sculptStroke(12, 4, 250);
    EXPECT_FLOAT_EQ(cornerAt(12, 4), 7 * kStep) << "three dabs";
    // 3 × 0.1875 × 2 is 1.125: a stroke of 2, where three rounded dabs would make 3.
    EXPECT_EQ(sculpt().cost, 2);
    ASSERT_EQ(history().size(), 1u);
    ASSERT_EQ(hand().undoList.size(), 1u);
    EXPECT_EQ(hand().undoList.back().kind, BuyHand::Change::Kind::terrain);
    EXPECT_EQ(hand().undoList.back().id, 0u);
    EXPECT_EQ(hand().undoList.back().money, 2);
    EXPECT_EQ(funds(), before - 2);
    EXPECT_EQ(floated(), (std::vector<Money>{{2, kMouse}}));
    EXPECT_TRUE(sculpt().stroke.heights().empty()) << "handed to the history";
}

TEST_F(SculptTool, AStrokeStopsAtTheFirstCornerTheFundsCantPay) {
    // The fixture has already added its one-corner brushes; they are taken out so that the raise
    // brush chosen below is the nine-corner one.
    screens().sculptBrushes.clear();
    screens().elevationTools.resize(1);
    // A reach of 2 pixels, with corners two pixels apart, takes in one neighbour on either side,
    // hence three by three corners. At a price of 1, four corners come to 4.5, charged as 5, and
    // five to 5.625, which would need 6.
    addBrushes(profilePicture(kSide, 1, 2), 1, 1.0f); // nine corners, each raised by 1.125
    chooseBrush(Operation::raise);
    wrn::sim::setFunds(life->globals(), 5);
    const std::string text = shortFundsText();
    sculptAt(10, 5);
    game->sculptButton(true);
    EXPECT_EQ(sculpt().cost, 5) << "four corners cost 5; a fifth would make 6";
    int raised = 0;
    // An untouched corner stands at its second coordinate times the step, so one that differs has
    // been raised.
    for (int f = 9; f <= 11; ++f)
        for (int s = 4; s <= 6; ++s)
            raised += cornerAt(f, s) != static_cast<float>(s) * kStep ? 1 : 0;
    EXPECT_EQ(raised, 4);
    ASSERT_FALSE(fake.refusals.empty());
    EXPECT_EQ(fake.refusals.back().code, 22);
    EXPECT_EQ(shownTip(), text);
    now += 100;
    sculptFrame();
    EXPECT_EQ(sculpt().cost, 5) << "nothing more is payable";
    game->sculptButton(false);
    EXPECT_EQ(funds(), 0);
    EXPECT_EQ(hand().undoList.back().money, 5);
}

TEST_F(SculptTool, WithoutAHouseholdAStrokeIsFree) {
    noHousehold();
    const std::int32_t before = funds();
    sculptStroke(12, 4, 100);
    EXPECT_FLOAT_EQ(cornerAt(12, 4), 6 * kStep);
    // A free stroke still gets its undo entry, with no money to give back.
    ASSERT_EQ(hand().undoList.size(), 1u);
    EXPECT_EQ(hand().undoList.back().money, 0);
    EXPECT_EQ(funds(), before);
    EXPECT_TRUE(floated().empty());
}

TEST_F(SculptTool, SizeRequestsAreClampedAndTheRestartFlagResetsTheSize) {
    // Sizes run from 0 to 2. The frame that handles a request also clears it, and the last case
    // leaves size 2, so the reset to 0 below can be seen.
    for (const auto& [asked, size] : {std::pair{5, 2}, {-1, 0}, {1, 1}, {2, 2}}) {
        panel().brushSizeAsked = asked;
        sculptFrame();
        EXPECT_EQ(sculpt().size, size) << asked;
        EXPECT_FALSE(panel().brushSizeAsked);
    }
    sculpt().restart = true;
    sculptFrame();
    EXPECT_EQ(sculpt().size, 0);
    EXPECT_FALSE(sculpt().restart);
    const wrn::ui::Screen& screen = GameTestAccess::screen(*game);
    ASSERT_GE(panel().window, 0);
    EXPECT_TRUE(screen.checked(screen.find(panel().window, BuildPanel::kBrushButtons[0])));
    EXPECT_FALSE(screen.checked(screen.find(panel().window, BuildPanel::kBrushButtons[2])));
}

TEST_F(SculptTool, AnUnreadableProfileDabsNothingAndIsTriedAgain) {
    // The pack is gone before a dab has needed the profile, so the first stroke is the one that
    // fails to read it.
    std::filesystem::remove(packs.path() / "Res" / "Terrain" / "terrain.package");
    const std::vector<std::uint8_t> start = heightBytes();
    sculptStroke(12, 4, 0);
    EXPECT_EQ(heightBytes(), start);
    EXPECT_TRUE(history().empty());
    // With the pack back the same stroke works; a tool that remembered the failure would leave the
    // corner at 4 steps.
    terrainPack(packs.path(), {{kProfile, profilePicture(kSide, 1, 0)}});
    sculptStroke(12, 4, 0);
    EXPECT_FLOAT_EQ(cornerAt(12, 4), 5 * kStep);
}

TEST_F(SculptTool, TheMarkerTellsKindAndStateAndRestartsOnlyForANewName) {
    struct Case {
        Operation kind;
        bool pressed;
        const char* name;
    };
    for (const Case& c :
         {Case{Operation::smooth, false, "smoothToolInactive"}, Case{Operation::lower, true, "terrainLowerActive"},
          Case{Operation::raise, false, "terrainRaiseInactive"}}) {
        chooseBrush(c.kind);
        sculptAt(12.4f, 2.6f);
        if (c.pressed) game->sculptButton(true);
        sculptFrame();
        EXPECT_EQ(markerName(sculpt().marker), c.name);
        const auto shown = sculpt().marker;
        // Both pointer spots round to corner (12, 3) and give the same name, so the marker must
        // stay the same one instead of starting over.
        sculptAt(12.2f, 2.8f);
        EXPECT_EQ(sculpt().marker, shown) << c.name << ": the same name";
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->place.position, life->scenePointAt(12, 3, 1, scene())) << c.name;
        EXPECT_FLOAT_EQ(shown->place.scale, 5.5f) << c.name;
        game->sculptButton(false);
    }
    sculpt().size = 2;
    sculptFrame();
    EXPECT_FLOAT_EQ(sculpt().marker->place.scale, 10.0f);
    // Copied because the tool lets go of its marker below, and the old effect must still be looked
    // at to see that it ends.
    const auto last = sculpt().marker;
    screens().tool = LotUi::floors;
    sculptFrame();
    EXPECT_FALSE(sculpt().marker);
    EXPECT_FALSE(sculpt().brush);
    EXPECT_TRUE(last->stopping || !last->running);
}

} // namespace
} // namespace app::handtest
