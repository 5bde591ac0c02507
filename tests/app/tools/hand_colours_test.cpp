/*
 * Checks how recolour picks and refusal sentences reach the hand, from the design dialog and from
 * the buy grid's popup. Two tests install the game's own seams in place of the fixture's, so the
 * real text and colour lookups run. The buy grid test instead goes through whole lot updates: a
 * pick is written into the screens' state, and the next frame carries it to the hand.
 */
#include "hand_game.h"

namespace app::handtest {
namespace {

using Choice = wrn::content::RecolourChoice;

// The lot screens' colours and refusal sentences as the game's own seams carry them to the hand.
class HandColours : public HandGame {
protected:
    // Moves the clock on before updating, so each update sees a later time than the one before,
    // and stores that time as the last frame's.
    void frame() {
        now += 20'000'000;
        GameTestAccess::updateLot(*game, now);
        GameTestAccess::lastFrame(*game) = now;
    }
    // The order matters, as a strip's chosen index selects from this list: 0 is red, 1 blue, 2
    // green.
    static std::vector<Choice> seatChoices() {
        return {{"lamp", "shade", "shade_red", "red"},
                {"lamp", "shade", "shade_blue", "blue"},
                {"lamp", "shade", "shade_green", "green"}};
    }
    // One row of three shades in the buy grid's popup, the red one worn.
    SwatchStrip::Choices& oneRowInTheGrid() {
        CatalogGrid& grid = screens().buyModePanel.grid;
        grid.stripCount = 1;
        grid.strips[0].choices = SwatchStrip::Choices{{nullptr, nullptr, nullptr}, {}, 0};
        return *grid.strips[0].choices;
    }

    std::uint64_t now = 5'000'000'000;
};

TEST_F(HandColours, theGamesOwnRefusalTextsReadTheRefusalSentences) {
    GameTestAccess::handSeams(*game) = ownSeams;
    const std::uint32_t lamp = drawnObject();
    ASSERT_NE(lamp, 0u);
    // Code 124 has no sentence, so its row expects the tip to stay hidden.
    for (const auto& [code, text] : std::vector<std::pair<int, std::string>>{
             {3, "Not enough room."}, {4, "Too high."}, {13, "Can't go there."}, {124, ""}}) {
        game->hideWorldTip();
        game->refusedHand({.kind = HandPaid::refused, .code = code, .object = lamp});
        EXPECT_EQ(GameTestAccess::worldTip(*game).shown, !text.empty()) << code;
        if (!text.empty()) {
            EXPECT_EQ(shownTip(), text) << code;
        }
    }
}

TEST_F(HandColours, theGamesOwnDesignColoursAreTheDialogsChangedRows) {
    GameTestAccess::handSeams(*game) = ownSeams;
    EXPECT_TRUE(ownSeams.designedColours(false).empty()) << "no dialog";
    screens().designStrips = {{"shade", seatChoices(), 0}};
    ASSERT_TRUE(screens().designDialog.open(GameTestAccess::screen(*game), 300, 200, "Lamp", "",
                                            {SwatchStrip::Choices{{nullptr, nullptr, nullptr}, {}, 0}}));
    // Moves the row from red to green. Asking with false then gives the new pick, and with true
    // the colour it replaced.
    screens().designDialog.strips[0].choices->chosen = 2;
    const std::vector<Choice> chosen = GameTestAccess::handSeams(*game).designedColours(false);
    const std::vector<Choice> previous = GameTestAccess::handSeams(*game).designedColours(true);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].name, "shade_green");
    ASSERT_EQ(previous.size(), 1u);
    EXPECT_EQ(previous[0].name, "shade_red");
}

TEST_F(HandColours, aSampleObjectWithoutRecoloursOpensNoDesignDialogFromTheLot) {
    const std::uint32_t lamp = drawnObject();
    ASSERT_NE(lamp, 0u);
    // Leaves rows from some other object behind, to show that the attempt replaces them even when
    // no dialog opens.
    screens().designStrips = {{"shade", seatChoices(), 0}};
    EXPECT_FALSE(GameTestAccess::lotMouseServices(*game).openDesign(lamp, {300, 200}, 15));
    EXPECT_FALSE(screens().designDialog.isOpen());
    EXPECT_TRUE(screens().designStrips.empty()) << "the lamp's own rows: none";
}

TEST_F(HandColours, aBoughtObjectWearsTheColoursPickedInItsGridAndTakesNewPicksWhileHeld) {
    // Must come before the row is set up, because this frame makes the catalog that the row is
    // placed in.
    frame(); // the buy catalog made
    SwatchStrip::Choices& row = oneRowInTheGrid();
    screens().handStrips = {{"shade", seatChoices(), 0}};
    screens().pickedFrom = &screens().buyModePanel.grid;
    screens().pickedObject = wrn::test::sample::kLampGuid;
    row.chosen = 2;
    frame();
    ASSERT_EQ(hand().buyingGuid, wrn::test::sample::kLampGuid);
    ASSERT_EQ(hand().recolours.size(), 1u);
    EXPECT_EQ(hand().recolours[0].name, "shade_green");

    // Changing the index alone isn't enough: the hand keeps green until colourPickedForHand is
    // raised. The next frame then takes blue and lowers the flag, with the same object still held.
    row.chosen = 1;
    frame();
    EXPECT_EQ(hand().recolours[0].name, "shade_green") << "no pick reported";
    screens().buyModePanel.grid.colourPickedForHand = true;
    frame();
    EXPECT_FALSE(screens().buyModePanel.grid.colourPickedForHand);
    ASSERT_EQ(hand().recolours.size(), 1u);
    EXPECT_EQ(hand().recolours[0].name, "shade_blue");
    EXPECT_EQ(hand().buyingGuid, wrn::test::sample::kLampGuid);
    EXPECT_NE(hand().held, 0u);

    // Index 0 is the colour already worn, so the hand ends with an empty list and not with an
    // entry for red.
    row.chosen = 0;
    screens().buyModePanel.grid.colourPickedForHand = true;
    frame();
    EXPECT_TRUE(hand().recolours.empty()) << "back to its own colours";
}

} // namespace
} // namespace app::handtest
