/*
 * Puts the buy mode's tools through their paces by calling the game's own entry points, then reads
 * what each call left in the screens, the hand, the cursor and the money. Most tests start from a
 * lamp placed on the sample lot, set up the tool or the mouse state, and make one call for a pick,
 * a click or a dialog's answer. The screens, the hand and the hovered object keep their values
 * between calls, so tests that run a table of rows reset what they read before each row. Sounds
 * and floated amounts collect in the same way and are emptied where a row counts them.
 */
#include "hand_game.h"

#include "content/build_scripts/build_scripts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace app::handtest {
namespace {

using wrn::content::RecolourChoice;
using wrn::test::sample::kLampGuid;

// Red serves as the colour chosen in the dialog and blue as the one worn before. They agree in
// their first two fields and differ in the last two, so the old and the new list of a recorded
// change can be told apart.
const RecolourChoice kRed{"lamp", "shade", "lamp_shade_red", "red"};
const RecolourChoice kBlue{"lamp", "shade", "lamp_shade_blue", "blue"};

class BuyTools : public HandGame {
protected:
    // Writes the tool straight into the screens instead of going through pickBuyTool, which would
    // also change the cursor and give back an unpaid object. The id is the object under the click,
    // with 0 for none.
    void useTool(LotUi::Tool tool, std::uint32_t id) {
        screens().tool = tool;
        game->useBuyTool(id);
    }
    // The lamp's type as the code source keeps it, whose definition the eyedropper reads.
    wrn::objd::ObjectDefinition& lampDefinition() {
        // The code source hands out a const type, so the cast is what lets a test change the
        // definition in place. The type must be known to the simulation, as the pointer is used at
        // once.
        return const_cast<wrn::sim::ObjectType*>(life->simulation->code().objectType(kLampGuid))->definition;
    }
    // Returned by reference, so a test that assigns to it replaces the list eyedropStaircase
    // searches. The map's key is the number that ends up in chosenStaircase.
    std::map<std::int32_t, wrn::content::BuildScripts::Staircase>& staircases() {
        return life->assets.buildScripts.staircases;
    }
};

TEST_F(BuyTools, eachToolShowsItsCursor) {
    const std::pair<LotUi::Tool, int> rows[] = {
        {LotUi::design, 57}, {LotUi::eyedropper, 56}, {LotUi::sledgehammer, 60}, {LotUi::hand, 1}, {LotUi::walls, 1}};
    // Two things are compared per row: the cursor worked out for the tool and the one on show. No
    // mouse move happens in between, so pickBuyTool itself has to put the cursor up.
    for (const auto& [tool, shown] : rows) {
        game->pickBuyTool(tool);
        EXPECT_EQ(screens().tool, tool);
        EXPECT_EQ(game->buyToolCursor(), shown) << tool;
        EXPECT_EQ(cursor(), shown) << tool;
    }
}

TEST_F(BuyTools, pickingAToolWhileMovingAnObjectChangesNothingButANewOneIsGivenBack) {
    const std::uint32_t lamp = paidLamp(6, 5);
    ASSERT_EQ(hand().click(*life, lamp).kind, BuyHand::Paid::pickedUp);
    // Set by hand so that a pick that was passed over shows: had the eyedropper been taken, the
    // cursor would be 56 and not 26.
    GameTestAccess::lotMouse(*game).cursor = 26;
    game->pickBuyTool(LotUi::eyedropper);
    EXPECT_EQ(screens().tool, LotUi::hand);
    EXPECT_EQ(hand().held, lamp);
    EXPECT_EQ(cursor(), 26);

    // Cancelling puts the paid lamp back on the lot and empties the hand, so the second half
    // starts with a held object that was never paid for.
    hand().cancel(*life);
    const std::uint32_t fresh = heldLamp(8, 8);
    game->pickBuyTool(LotUi::sledgehammer);
    EXPECT_EQ(hand().held, 0u);
    EXPECT_EQ(object(fresh), nullptr) << "the unpaid lamp is given back";
    EXPECT_EQ(screens().tool, LotUi::sledgehammer);
    EXPECT_EQ(cursor(), 60);
    EXPECT_NE(object(lamp), nullptr) << "the lamp from the lot went back to its spot";
}

TEST_F(BuyTools, theEyedropperBuysACopyAndTellsTheCatalogWhetherItIsABuildItem) {
    const std::uint32_t lamp = paidLamp(6, 5);
    const struct {
        const char* name;
        std::size_t words;    // the definition's length
        std::uint16_t word69; // holds byte 138 in its low half
        bool build;
    } rows[] = {
        {"byte 138 set", 70, 0x0001, true},
        {"only byte 139 set", 70, 0x0100, false},
        {"a definition too short", 69, 0x0001, false},
    };
    for (const auto& row : rows) {
        // Words are 16 bits wide, so byte 138 is the low half of word 138 / 2 = 69 and byte 139
        // its high half: 0x0001 sets the first, 0x0100 only the second. With 69 words the last
        // index is 68 and the byte isn't there at all, which counts as not set.
        lampDefinition().words.resize(row.words);
        if (row.words > 69) lampDefinition().words[69] = row.word69;
        screens().itemToShow = 0;
        // Live mode is neither of the two expected results, so the row passes only if the
        // eyedropper switches the mode itself.
        screens().setMode(LotUi::live);
        life->hovered = static_cast<std::int16_t>(lamp);
        useTool(LotUi::eyedropper, lamp);
        ASSERT_NE(hand().held, 0u) << row.name;
        EXPECT_NE(hand().held, lamp) << row.name << ": a new copy";
        EXPECT_EQ(hand().buyingGuid, kLampGuid) << row.name;
        EXPECT_EQ(screens().itemToShow, kLampGuid) << row.name << ": the catalog shows it";
        EXPECT_EQ(screens().mode, row.build ? LotUi::build : LotUi::buy) << row.name;
        EXPECT_EQ(screens().tool, LotUi::hand) << row.name;
        EXPECT_EQ(life->hovered, 0) << row.name;
        EXPECT_EQ(cursor(), 26) << row.name;
        // Empties the hand, so that the next row's copy is a purchase of its own.
        hand().cancel(*life);
    }
}

TEST_F(BuyTools, theSledgehammerSmashesAndAnObjectTheToolsMayNotTakeIsLeftAlone) {
    const std::uint32_t lamp = paidLamp(6, 5);
    object(lamp)->objectData[43] &= ~0x02; // may not be picked up
    useTool(LotUi::sledgehammer, lamp);
    useTool(LotUi::eyedropper, lamp);
    EXPECT_NE(object(lamp), nullptr);
    EXPECT_EQ(hand().held, 0u);
    EXPECT_EQ(screens().itemToShow, 0u);

    object(lamp)->objectData[43] |= 0x02;
    useTool(LotUi::design, lamp);
    EXPECT_NE(object(lamp), nullptr) << "the design tool takes nothing here";
    useTool(LotUi::sledgehammer, 0);
    EXPECT_NE(object(lamp), nullptr) << "no object";
    useTool(LotUi::sledgehammer, lamp);
    EXPECT_EQ(object(lamp), nullptr) << "smashed";
    // The one amount belongs to the smash; a floated amount from the design tool or from the click
    // on no object would make it two.
    EXPECT_EQ(floated().size(), 1u);
}

TEST_F(BuyTools, theEyedropperOnAStaircasePieceSelectsTheCatalogsStaircaseAndTakesNothing) {
    const std::uint32_t piece = paidLamp(6, 5);
    // Word 9 of the definition decides whether the object is a staircase piece: 11 makes it one,
    // and the 0 set near the end makes the same object an ordinary one. Its guid stays the lamp's,
    // which is what the rows list as step, top or bottom.
    object(piece)->definition.words[9] = 11;
    const auto stairs = [](std::uint32_t step, std::uint32_t top, std::uint32_t bottom, bool listed) {
        wrn::content::BuildScripts::Staircase made;
        made.stepObject = step;
        made.topStepObject = top;
        made.bottomStepObject = bottom;
        made.inCatalog = listed;
        return made;
    };
    constexpr std::uint32_t kOther = 0x5A00F000;
    const struct {
        const char* name;
        std::map<std::int32_t, wrn::content::BuildScripts::Staircase> listed;
        // The staircase's key and its step object, or nothing when no staircase is selected. The
        // catalog is shown the step object even if another part was clicked: in the second row the
        // piece is the bottom step of staircase 2, yet kOther is shown. The first row has the
        // piece as top step under key 2 and as step under key 5, and the step wins although its
        // key is higher.
        std::optional<std::pair<std::int32_t, std::uint32_t>> picked;
    } rows[] = {
        {"its step",
         {{2, stairs(kOther, kLampGuid, 0, true)}, {5, stairs(kLampGuid, 0, 0, true)}},
         std::pair(5, kLampGuid)},
        {"its top step",
         {{2, stairs(kOther, 0, kLampGuid, true)}, {4, stairs(kOther + 1, kLampGuid, 0, true)}},
         std::pair(2, kOther)},
        {"only outside the catalog", {{1, stairs(kLampGuid, 0, 0, false)}}, std::nullopt},
        {"no staircase of it", {{1, stairs(kOther, kOther, kOther, true)}}, std::nullopt},
    };
    for (const auto& row : rows) {
        staircases() = row.listed;
        // No row uses key -1, so a number left from the row before can't pass for a new choice.
        screens().chosenStaircase = -1;
        screens().itemToShow = 0;
        screens().staircaseEyedropped = false;
        life->hovered = static_cast<std::int16_t>(piece);
        screens().tool = LotUi::eyedropper;
        EXPECT_EQ(game->eyedropStaircase(piece), row.picked.has_value()) << row.name;
        EXPECT_EQ(screens().staircaseEyedropped, row.picked.has_value()) << row.name;
        if (row.picked) {
            EXPECT_EQ(std::pair(screens().chosenStaircase, screens().itemToShow), *row.picked) << row.name;
            EXPECT_EQ(screens().tool, LotUi::hand) << row.name;
            EXPECT_EQ(life->hovered, 0) << row.name;
        }
        // The direct call above has already set these. They are cleared so that the same click
        // sent through useBuyTool has to set them again.
        screens().itemToShow = 0;
        screens().staircaseEyedropped = false;
        useTool(LotUi::eyedropper, piece);
        EXPECT_EQ(hand().held, 0u) << row.name << ": a staircase is never taken into the hand";
        EXPECT_EQ(screens().itemToShow != 0, row.picked.has_value()) << row.name << ": no object to show";
        EXPECT_EQ(screens().staircaseEyedropped, row.picked.has_value()) << row.name;
    }
    object(piece)->definition.words[9] = 0;
    // This staircase would match the piece by its guid, so word 9 alone is what turns the
    // eyedropper away.
    staircases() = {{5, stairs(kLampGuid, 0, 0, true)}};
    EXPECT_FALSE(game->eyedropStaircase(piece)) << "not a staircase piece";
    EXPECT_FALSE(game->eyedropStaircase(32000)) << "no such object";
}

TEST_F(BuyTools, keepingADesignPaysFifteenWhenMoneyMovesAndRecordsItEitherWay) {
    const std::uint32_t lamp = paidLamp(6, 5);
    hand().clearHistory(*life);
    fake.chosen = {kRed};
    fake.previous = {kBlue};
    const struct {
        const char* name;
        bool household;
        bool keep;
        std::int32_t paid;
        bool recorded;
    } rows[] = {
        {"kept with a household", true, true, 15, true},
        {"kept without household or Zora", false, true, 0, true},
        {"cancelled", true, false, 0, false},
    };
    wrn::sim::World& world = life->simulation->world();
    const std::optional<std::int32_t> lotNumber = world.currentLot;
    ASSERT_TRUE(world.lotHousehold()) << "the sample lot has its household";
    for (const auto& row : rows) {
        // The second row takes away both the lot's household and the selected Zora, leaving nobody
        // whose funds could be charged.
        world.currentLot = row.household ? lotNumber : std::nullopt;
        life->select(row.household ? life->selected() : 0);
        hand().clearHistory(*life);
        clearMoney();
        // Stands in for opening the dialog on the lamp. Either answer has to clear both ids, which
        // the end of the row checks.
        GameTestAccess::lotMouse(*game).designObject = lamp;
        GameTestAccess::lotMouse(*game).designPress = lamp;
        screens().tool = LotUi::design;
        const std::int32_t before = funds();
        takeSounds();
        game->answerDesign(row.keep);
        EXPECT_EQ(funds(), before - row.paid) << row.name;
        EXPECT_EQ(takeSounds(),
                  row.recorded ? std::vector<std::string>{"playUi ui_object_buy"} : std::vector<std::string>{})
            << row.name;
        // Stops the test here on a mismatch, because back() on an empty list would be undefined.
        ASSERT_EQ(hand().undoList.size(), row.recorded ? 1u : 0u) << row.name;
        if (row.recorded) {
            const BuyHand::Change& change = hand().undoList.back();
            EXPECT_EQ(change.kind, BuyHand::Change::Kind::recoloured) << row.name;
            EXPECT_EQ(change.id, lamp) << row.name;
            // The recorded price is 15 even in the row where the funds didn't move, and the same
            // 15 is floated there.
            EXPECT_EQ(change.money, 15) << row.name;
            ASSERT_EQ(change.newRecolours.size(), 1u) << row.name;
            EXPECT_EQ(change.newRecolours[0].name, kRed.name) << row.name;
            ASSERT_EQ(change.oldRecolours.size(), 1u) << row.name;
            EXPECT_EQ(change.oldRecolours[0].name, kBlue.name) << row.name;
            EXPECT_EQ(floated(), (std::vector<Money>{{15, kMouse}})) << row.name;
        } else {
            EXPECT_TRUE(floated().empty()) << row.name;
        }
        EXPECT_EQ(GameTestAccess::lotMouse(*game).designObject, 0u) << row.name;
        EXPECT_EQ(GameTestAccess::lotMouse(*game).designPress, 0u) << row.name;
        EXPECT_EQ(cursor(), 57) << row.name << ": the design tool's cursor again";
    }
    world.currentLot = lotNumber;
}

TEST_F(BuyTools, aDesignWithNoChosenColoursRecordsNothing) {
    const std::uint32_t lamp = paidLamp(6, 5);
    hand().clearHistory(*life);
    GameTestAccess::lotMouse(*game).designObject = lamp;
    const std::int32_t before = funds();
    // Nothing was put into the fake's chosen colours, so even an answer of keep costs nothing and
    // leaves no step to undo.
    game->answerDesign(true);
    EXPECT_TRUE(hand().undoList.empty());
    EXPECT_EQ(funds(), before);
}

TEST_F(BuyTools, theDesignsAnswerAndPreviewPutBackTheColoursKeptWhenTheDialogOpened) {
    const std::uint32_t lamp = paidLamp(6, 5);
    life->designKeep(lamp);
    // Imitates a colour being tried on in the dialog: the lamp wears green and its material
    // version goes up.
    const auto tried = [&] {
        object(lamp)->chosenRecolours = {{"lamp", "shade", "lamp_shade_green"}};
        ++object(lamp)->materialVersion;
    };
    GameTestAccess::lotMouse(*game).designObject = lamp;
    tried();
    game->previewDesign();
    EXPECT_TRUE(object(lamp)->chosenRecolours.empty()) << "restored before the chosen colours go on";
    tried();
    game->answerDesign(false);
    EXPECT_TRUE(object(lamp)->chosenRecolours.empty());
}

TEST_F(BuyTools, dayAndNightSwitchThePartOfDay) {
    // 0 and 3 go to 2, 1 and 2 go to 0, and a value outside these, such as 5, stays. Switching
    // twice from 0 gives 0, 2, 0, while from 3 it gives 3, 2, 0 and never 3 again.
    const std::pair<std::int16_t, std::int16_t> rows[] = {{0, 2}, {1, 0}, {2, 0}, {3, 2}, {5, 5}};
    for (const auto& [before, after] : rows) {
        life->globals()[4] = before;
        game->toggleDayNight();
        EXPECT_EQ(life->globals()[4], after) << before;
    }
    GameTestAccess::lotPlayed(*game) = false;
    // With a played lot this 1 would turn into 0, as in the table above.
    life->globals()[4] = 1;
    game->toggleDayNight();
    EXPECT_EQ(life->globals()[4], 1) << "no played lot";
}

TEST_F(BuyTools, theLotsActionsAndMouseReachTheToolsAndTheHandsAnswers) {
    GameTestAccess::lotAction(*game, 24);
    EXPECT_EQ(screens().tool, LotUi::sledgehammer);
    life->globals()[4] = 1;
    GameTestAccess::lotAction(*game, 25);
    EXPECT_EQ(life->globals()[4], 0);
    const std::uint32_t lamp = paidLamp(6, 5);
    GameTestAccess::lotMouseServices(*game).smashObject(lamp);
    EXPECT_EQ(object(lamp), nullptr);

    heldLamp(4, 4);
    // Cleared after the lamp is in the hand, so that only the click below can set it again.
    unsaved() = false;
    GameTestAccess::lotMouseServices(*game).handClick(0);
    EXPECT_TRUE(unsaved()) << "the click's payment answered";
    EXPECT_EQ(floated().back().amount, kLampPrice);
}

TEST_F(BuyTools, aDragWithoutAHeldObjectTurnsNothing) {
    GameTestAccess::lotMouse(*game).handPressed = true;
    // The drag starts at (100, 100) and ends 200 further along x, with the press marked as under
    // way; only the empty hand keeps the cursor at 1.
    GameTestAccess::lotMouse(*game).handPressPoint = {100, 100};
    GameTestAccess::lotMouse(*game).cursor = 1;
    game->dragTurnHand(300, 100);
    EXPECT_EQ(cursor(), 1);
}

} // namespace
} // namespace app::handtest
