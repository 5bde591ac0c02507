/*
 * Tests the path of a Change Appearance request from the world's list, through the game's dialogs,
 * to the live lot and back. An update opens the dialog for the shown request, pauses the lot and
 * fills the dialog with the facts, worn overlays and tabs that the fake lot gives. An answer, a
 * changed request or leaving the lot then closes it or opens it again. The fake lot records each
 * question and each change of look, so the tests can check which Zora, tone and slot were meant.
 */
#include "app/dialogs/change_appearance.h"
#include "app/dialogs/change_appearance_dialog.h"
#include "app/dialogs/game_dialogs.h"

#include "game_dialogs_fixture.h"
#include "support/change_appearance_scripts.h"
#include "support/fake_appearance_lot.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// The game's side of Change Appearance: a shown request opens the dialog for its Zora, filled from the live lot,
// and the answer wears the picks.
namespace app {
namespace {

using namespace wrn::sim::request_state;
using Link = wrn::scenegraph::Link;

const std::string kTone = "00000002-0000-0000-0000-000000000000";

class ChangeAppearanceRequests : public GameDialogsTest {
protected:
    // Starts from the plain screen and builds the dialogs itself, because the appearance services
    // have to be in place when they are constructed.
    void SetUp() override {
        PanelScreen::SetUp();
        std::vector<wrn::test::RawEntry> resources = wrn::test::dialogs::resources();
        // The returned list lives until the loop ends, so its entries can be moved out instead of
        // copied.
        for (wrn::test::RawEntry& entry : wrn::test::appearance::resources())
            resources.push_back(std::move(entry));
        openWith(std::move(resources));
        DialogServices given = services();
        // Set before the services are moved into the dialogs below; a later change to this local
        // would have no effect.
        given.appearance = lot.services(&dialog);
        dialogs = std::make_unique<GameDialogs>(
            *screen, std::move(given),
            DialogWindows{errorWindow, babyWindow, phoneWindow, pickerWindow, appearanceWindow, messageWindow});
        // The facts are read when a request opens the dialog, so filling them after the
        // construction is early enough.
        lot.facts.hairColour = kTone;
        lot.facts.age = 8;
        lot.facts.gender = 1;
        // The two hairs differ only in the last number, so a hair put in the wrong slot can be
        // told apart.
        lot.facts.wornHairs[0] = Link{1, 2, 3, 4};
        lot.facts.wornHairs[1] = Link{1, 2, 3, 5};
        lot.worn = {"worn-brow"};
        // A mixture of on and off, so that neither enabling all tabs nor disabling all of them
        // could pass.
        lot.tabs = {true, false, true, false, false, true, false, false};
    }

    ChangeAppearanceDialog dialog;
    wrn::test::FakeAppearanceLot lot;
};

TEST_F(ChangeAppearanceRequests, aShownRequestOpensTheDialogForItsZoraPausedAndFilledFromTheLiveLot) {
    world.changeAppearanceRequests.ask({7});
    // The request by itself opens nothing; the next update notices it.
    dialogs->update();
    ASSERT_TRUE(dialog.isOpen());
    EXPECT_EQ(appearanceWindow, dialog.window);
    EXPECT_TRUE(paused);
    // A drag in progress is ended once when the dialog takes over.
    EXPECT_EQ(dragsEnded, 1);
    EXPECT_TRUE(dialogs->appearanceShown);
    EXPECT_EQ(dialogs->appearanceZora, 7);
    EXPECT_EQ(lot.factsAsked, (std::vector<std::int16_t>{7}));
    EXPECT_EQ(lot.tabsAsked, (std::vector<std::int16_t>{7}));
    EXPECT_EQ(dialog.wornOverlays, lot.worn);
    EXPECT_EQ(dialog.workingTone, kTone);
    EXPECT_TRUE(wrn::scene::sameKey(*dialog.hairSlots[1], Link{1, 2, 3, 5}));
    for (std::size_t tab = 0; tab < 8; ++tab) {
        const int button = screen->find(dialog.window, ChangeAppearanceDialog::kTabs[tab].button);
        // Not every tab needs a button in the script; those that are not found are skipped.
        if (button >= 0) {
            EXPECT_EQ(at(button).state != 3, lot.tabs[tab]) << tab;
        }
    }
    // Opening must not answer the request, or the one who asked would go on before the player has
    // chosen.
    EXPECT_EQ(world.changeAppearanceRequests.entries[0].state, kShown) << "the request waits for the player";

    // The dialog's questions reach the live lot with the Zora's facts; a slot asks for its outfit category.
    ASSERT_TRUE(dialog.source.hairsOfColour);
    // Asked directly through the function the dialog holds, so the last recorded call is certain
    // to be this one.
    dialog.source.hairsOfColour("colour", true);
    ASSERT_FALSE(lot.hairCalls.empty());
    EXPECT_EQ(lot.hairCalls.back().neighborId, 7);
    EXPECT_EQ(lot.hairCalls.back().tone, "colour");
    EXPECT_TRUE(lot.hairCalls.back().flag);
    // A category is one bit, 1 shifted left by the slot number: slot 1 asks for 2 and slot 12, the
    // last, asks for 4096. Slot 13 is outside the range and gets no hair.
    dialog.source.outfitHair(Link{1, 2, 3, 4}, 1, kTone, false);
    dialog.source.outfitHair(Link{1, 2, 3, 4}, 12, kTone, true);
    ASSERT_GE(lot.outfitCalls.size(), 2u);
    // Two calls were just made, so the one before the last is the call for slot 1.
    EXPECT_EQ(lot.outfitCalls[lot.outfitCalls.size() - 2].number, 2u) << "slot 1 is outfit category 2";
    EXPECT_EQ(lot.outfitCalls.back().number, 4096u);
    EXPECT_TRUE(lot.outfitCalls.back().flag);
    EXPECT_FALSE(dialog.source.outfitHair(Link{1, 2, 3, 4}, 13, kTone, false)) << "there are 13 slots";
    dialog.source.hairPicture(Link{1, 2, 3, 4});
    ASSERT_FALSE(lot.pictureCalls.empty());
    EXPECT_EQ(lot.pictureCalls.back().number, 8u) << "the Zora's age";
    EXPECT_TRUE(lot.pictureCalls.back().flag) << "and gender";
}

TEST_F(ChangeAppearanceRequests, theOverlayRowsAreOfferedInTheWorkingToneAsTheLiveLotGivesThem) {
    lot.overlays = {{"brow-family", 12, Link{0x856DDBAC, 1, 2, 3}}, {"plain-family", 4, std::nullopt}};
    world.changeAppearanceRequests.ask({7});
    dialogs->update();
    ASSERT_TRUE(dialog.overlayLister);
    // Changed after the lister was handed over. The new tone must reach the lot, which shows that
    // the lister reads the working tone at each call and keeps no copy from the opening.
    dialog.workingTone = "00000004-0000-0000-0000-000000000000";
    const std::vector<ChangeAppearanceDialog::OverlayChoice> choices = dialog.overlayLister({2, 6}, {});
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].name, "brow-family");
    EXPECT_EQ(choices[0].number, 12u);
    EXPECT_EQ(choices[0].picture, (wrn::dbpf::ResourceKey{0x856DDBAC, 1, 2, 3}));
    EXPECT_EQ(choices[1].name, "plain-family");
    // A family without a picture stays in the list, with its picture left empty.
    EXPECT_FALSE(choices[1].picture);
    ASSERT_FALSE(lot.overlayCalls.empty());
    EXPECT_EQ(lot.overlayCalls.back().tone, "00000004-0000-0000-0000-000000000000");
    // The recorded number is the first of the two kinds asked for.
    EXPECT_EQ(lot.overlayCalls.back().number, 2u);
    EXPECT_EQ(lot.overlayCalls.back().neighborId, 7);
}

TEST_F(ChangeAppearanceRequests, laterFramesKeepTheDialogAndARequestForAnotherZoraOpensItAgainForThatOne) {
    world.changeAppearanceRequests.ask({7});
    dialogs->update();
    // A second update with the same request must not fill the dialog again, as that would undo the
    // player's picks so far.
    dialogs->update();
    EXPECT_EQ(lot.factsAsked, (std::vector<std::int16_t>{7})) << "open: only its view is refreshed";

    // Only the asker changes and the entry stays shown, so the update has to compare the Zora and
    // not merely see that a dialog is open.
    world.changeAppearanceRequests.entries[0].request.asker = 9;
    dialogs->update();
    ASSERT_TRUE(dialog.isOpen());
    EXPECT_EQ(dialogs->appearanceZora, 9);
    EXPECT_EQ(lot.factsAsked, (std::vector<std::int16_t>{7, 9}));
    EXPECT_EQ(appearanceWindow, dialog.window);
    EXPECT_TRUE(paused);

    // The request is answered without the dialog's doing; the next update closes the dialog and
    // gives the pause back.
    world.changeAppearanceRequests.entries[0].state = kAnswered;
    dialogs->update();
    EXPECT_FALSE(dialog.isOpen());
    EXPECT_EQ(appearanceWindow, -1);
    EXPECT_FALSE(paused) << "the lot's pause is given back";
    EXPECT_FALSE(dialogs->appearanceShown);
}

TEST_F(ChangeAppearanceRequests, acceptingWearsTheHairsAlwaysAndTheOverlaysWhenChangedThenRedrawsThePortrait) {
    for (const bool overlaysChanged : {false, true}) {
        // A fresh list in each pass makes entry 0 the request of this pass, and the cleared
        // records keep the counts below at one.
        world.changeAppearanceRequests = {};
        lot.woreHairs.clear();
        lot.woreFaces.clear();
        lot.redrawn.clear();
        world.changeAppearanceRequests.ask({7});
        dialogs->update();
        ASSERT_TRUE(dialog.isOpen());
        // The picks are written straight into the dialog, so the test depends only on what the
        // answer reads from it.
        dialog.hairSlots[3] = Link{9, 9, 9, 9};
        dialog.workingTone = "00000001-0000-0000-0000-000000000000";
        dialog.wornOverlays = {"picked"};
        dialog.overlaysChanged = overlaysChanged;
        // Copied before the answer, since answering closes the dialog and its slots are no longer
        // to be relied on afterwards.
        const ChangeAppearanceDialog::HairSlots slots = dialog.hairSlots;
        dialogs->answerChangeAppearance(true);
        ASSERT_EQ(lot.woreHairs.size(), 1u) << overlaysChanged;
        EXPECT_EQ(lot.woreHairs[0].zora, 7);
        EXPECT_EQ(lot.woreHairs[0].tone, "00000001-0000-0000-0000-000000000000");
        // Compares only which slots are filled, slot by slot, including the one filled above.
        for (std::size_t slot = 0; slot < slots.size(); ++slot)
            EXPECT_EQ(lot.woreHairs[0].hairs[slot].has_value(), slots[slot].has_value()) << slot;
        // The faces are worn only when the overlays were changed, while the hairs are worn in both
        // passes.
        ASSERT_EQ(lot.woreFaces.size(), overlaysChanged ? 1u : 0u);
        if (overlaysChanged) {
            EXPECT_EQ(lot.woreFaces[0].overlays, (std::vector<std::string>{"picked"}));
        }
        EXPECT_EQ(lot.redrawn, (std::vector<std::int16_t>{7}));
        EXPECT_EQ(world.changeAppearanceRequests.entries[0].state, kAnswered);
        EXPECT_TRUE(world.changeAppearanceRequests.entries[0].answer);
        EXPECT_FALSE(dialog.isOpen());
        EXPECT_FALSE(paused);
    }
}

TEST_F(ChangeAppearanceRequests, aCancelOrAnAnswerForAnotherZoraWearsNothing) {
    struct Case {
        const char* name;
        bool accepted;
        std::int16_t askerAtAnswer;
    };
    // The dialog is open for 7 in both cases. The first answers no; the second answers yes after
    // the request has passed to 8, and the picks made for 7 must not land on another Zora.
    const std::vector<Case> cases{{"cancelled", false, 7}, {"accepted for another Zora", true, 8}};
    for (const Case& c : cases) {
        world.changeAppearanceRequests = {};
        world.changeAppearanceRequests.ask({7});
        dialogs->update();
        ASSERT_TRUE(dialog.isOpen()) << c.name;
        // No update runs between this change and the answer, so the dialog is still the one opened
        // for 7.
        world.changeAppearanceRequests.entries[0].request.asker = c.askerAtAnswer;
        dialogs->answerChangeAppearance(c.accepted);
        EXPECT_TRUE(lot.woreHairs.empty()) << c.name;
        EXPECT_TRUE(lot.woreFaces.empty()) << c.name;
        EXPECT_TRUE(lot.redrawn.empty()) << c.name;
        EXPECT_EQ(world.changeAppearanceRequests.entries[0].state, kAnswered) << c.name;
        // The answer itself is stored as given, even when the look was left alone because of the
        // other Zora.
        EXPECT_EQ(world.changeAppearanceRequests.entries[0].answer, c.accepted) << c.name;
        EXPECT_FALSE(dialog.isOpen()) << c.name;
    }
}

TEST_F(ChangeAppearanceRequests, leavingTheLotClosesTheDialog) {
    world.changeAppearanceRequests.ask({7});
    dialogs->update();
    ASSERT_TRUE(dialog.isOpen());
    // Leaving needs no answer and no further update: the dialog closes within this call and its
    // window number goes back to -1.
    dialogs->forgetLot();
    EXPECT_FALSE(dialog.isOpen());
    EXPECT_EQ(appearanceWindow, -1);
}

TEST_F(ChangeAppearanceRequests, aDialogWithoutItsScriptAnswersAtOnceLeavingTheLookAsItIs) {
    // Opened without the appearance resources, so the dialog has no script to build its window
    // from. The dialogs are then made again with this screen.
    openWith(wrn::test::dialogs::resources());
    DialogServices given = services();
    given.appearance = lot.services(&dialog);
    dialogs = std::make_unique<GameDialogs>(
        *screen, std::move(given),
        DialogWindows{errorWindow, babyWindow, phoneWindow, pickerWindow, appearanceWindow, messageWindow});
    world.changeAppearanceRequests.ask({7});
    // Runs the update while collecting warnings, so the message can be checked together with its
    // effects.
    const std::string log = wrn::test::warned([&] { dialogs->update(); });
    EXPECT_NE(log.find("Change Appearance: its UI script is missing, the look is left as it is"), std::string::npos);
    // Answered in the same update, since otherwise the request would wait for a dialog that cannot
    // appear. The answer is no, as with a cancel.
    EXPECT_EQ(world.changeAppearanceRequests.entries[0].state, kAnswered);
    EXPECT_FALSE(world.changeAppearanceRequests.entries[0].answer);
    EXPECT_FALSE(dialog.isOpen());
    // The failure comes before any fact is asked for and before the pause, so there is nothing to
    // undo.
    EXPECT_TRUE(lot.factsAsked.empty());
    EXPECT_TRUE(pauseCalls.empty());
}

} // namespace
} // namespace app
