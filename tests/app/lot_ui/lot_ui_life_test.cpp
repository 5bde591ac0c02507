/*
 * Drives a lot UI over a running lot and a fake set of seams, then reads the result back from the
 * screen's windows, texts and textures. Most tests follow one path: ready() gives the UI,
 * showHousehold fills the skewer, a selection or a field is changed, and showLife or show draws
 * one frame. State set between frames reaches the screen only at the next of those calls, except
 * where a test checks that a setter acts at once. Several tests draw a second, unchanged frame and
 * compare call counts, changed textures or window state, because a steady frame must do no work.
 */
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/funds_text.h"
#include "app/lot_ui/lot_ui.h"
#include "content/ui/ui_pictures.h"
#include "live_lot_ui_fixture.h"
#include "sim/core/sim_globals.h"
#include "support/fake_lot_ui_seams.h"
#include "support/live_lot_fixture.h"
#include "support/needs_scripts.h"
#include "support/panel_scripts.h"
#include "support/ui_package.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

namespace scripts = wrn::test::lot_ui;
using namespace std::chrono_literals;
using wrn::sim::Speed;

TEST(FundsText, groupsTheDigitsAfterTheSectionSign) {
    // The section sign is a literal of its own because a hex escape takes in every hex digit that
    // follows: in one literal, the 0 after \xA7 would join the escape. INT_MIN is listed because
    // its magnitude, 2,147,483,648, does not fit in an int32, so negating it in 32 bits would
    // overflow. The minus goes before the sign.
    const std::vector<std::pair<std::int32_t, std::string>> cases{
        {0, "\xC2\xA7"
            "0"},
        {999, "\xC2\xA7"
              "999"},
        {1000, "\xC2\xA7"
               "1,000"},
        {1234567, "\xC2\xA7"
                  "1,234,567"},
        {-500, "-\xC2\xA7"
               "500"},
        {INT_MIN, "-\xC2\xA7"
                  "2,147,483,648"},
    };
    for (const auto& [funds, text] : cases)
        EXPECT_EQ(fundsText(funds), text) << funds;
}

// A picture as the screen keeps it: its clear texels take their neighbours' colours.
std::vector<std::uint8_t> asTexture(wrn::tga::Pixels picture) {
    // The picture is changed in place. It came in by value, so the caller's portrait stays as it
    // was and can be compared again.
    wrn::ui::colourClearTexels(picture);
    return picture.rgba;
}

// Shorthand for reaching household members by their index and windows by their id under one panel.
// The index is a position in household, and household[index] is the object id that the world, the
// skewer and the fakes use.
class LotUiLife : public LiveLotUiFixture {
protected:
    // The member must exist in the world, as the result of find is dereferenced directly. An index
    // past the household throws from at().
    wrn::sim::SimObject& zora(std::size_t member) { return *life->simulation->world().find(household.at(member)); }
    wrn::sim::PersonData& personData(std::size_t member) {
        wrn::sim::SimObject& object = zora(member);
        // Person data is optional on an object, so it is created on first use. Later calls return
        // the same data, which lets a test set several entries one after another.
        if (!object.personData) object.personData.emplace();
        return *object.personData;
    }

    int inLive(std::uint32_t id) const { return screen->find(lotUi->livePanel, id); }
    int inPet(std::uint32_t id) const { return screen->find(lotUi->petPanel, id); }
    // The search goes through the portrait frame first because small ids repeat: 1 and 2 also name
    // windows inside a skewer entry, and 1 the text on a held page.
    int frameChild(int panel, std::uint32_t id) const {
        return screen->find(screen->find(panel, LotUi::kPortraitFrame), id);
    }
    // A window without a picture has no valid index: a negative one becomes huge in the cast, so
    // at() throws instead of reading a wrong texture.
    const wrn::tga::Pixels& imageOf(int h) const { return screen->textures.at(static_cast<std::size_t>(at(h).image)); }
};

TEST_F(LotUiLife, theClocksAndTheFundsFollowTheGlobals) {
    LotUi& ui = ready();
    std::span<std::int16_t> globals = life->globals();
    // The funds are split over two 16-bit globals, the high one counting ten thousands: 123 *
    // 10000 + 4567 = 1,234,567.
    globals[wrn::sim::global::kFundsLow] = 4567;
    globals[wrn::sim::global::kFundsHigh] = 123;
    ui.showLife(*life);
    const std::string clock = wrn::sim::clockText(std::as_const(*life).globals());
    // The expected clock comes from the same clockText the UI is measured against, so an empty
    // result would let the two comparisons below pass without proving anything.
    EXPECT_FALSE(clock.empty());
    EXPECT_EQ(screen->text(ui.liveClock), clock);
    EXPECT_EQ(screen->text(ui.petClock), clock);
    EXPECT_EQ(screen->text(ui.fundsLabel), "\xC2\xA7"
                                           "1,234,567");
}

// Time moves only when the test advances now, so each step lands exactly on one side of the
// half-second limit. Both pause buttons, live and pet, must agree at every step, which is why
// pauseOff is not simply the negation of pauseShown.
TEST_F(LotUiLife, thePauseButtonBlinksEveryHalfSecondWhilePaused) {
    LotUi& ui = ready();
    const auto pauseShown = [&] { return screen->checked(ui.livePause) && screen->checked(ui.petPause); };
    const auto pauseOff = [&] { return !screen->checked(ui.livePause) && !screen->checked(ui.petPause); };
    ui.show("clock", Speed::normal, true, 0);
    EXPECT_TRUE(pauseShown());
    // 499 ms after the pause the button is still checked; the next millisecond completes 500 and
    // turns it off.
    now += 499ms;
    ui.show("clock", Speed::normal, true, 0);
    EXPECT_TRUE(pauseShown());
    now += 1ms;
    ui.show("clock", Speed::normal, true, 0);
    EXPECT_TRUE(pauseOff());
    // The next half second is counted from the last change, so the button comes back at 1000 ms.
    now += 500ms;
    ui.show("clock", Speed::normal, true, 0);
    EXPECT_TRUE(pauseShown());
    // Running again unchecks the button on that very frame, without waiting for the blink to end.
    ui.show("clock", Speed::normal, false, 0);
    EXPECT_TRUE(pauseOff());
    // Pausing again checks it at once, whatever the blink stood at.
    ui.show("clock", Speed::normal, true, 0);
    EXPECT_TRUE(pauseShown());
}

TEST_F(LotUiLife, eachSpeedChecksItsOneButtonAlsoWhilePaused) {
    LotUi& ui = ready();
    const std::vector<std::pair<Speed, std::array<bool, 3>>> cases{{Speed::normal, {true, false, false}},
                                                                   {Speed::high, {false, true, false}},
                                                                   {Speed::ultra, {false, false, true}}};
    // The pause state must not affect the speed buttons, so all three speeds are run through both
    // ways. The button arrays are in the order of the checks: normal, high, ultra.
    for (const bool paused : {false, true})
        for (const auto& [speed, checks] : cases) {
            ui.show("clock", speed, paused, 0);
            const std::array live{ui.liveSpeedNormal, ui.liveSpeedHigh, ui.liveSpeedUltra};
            const std::array pet{ui.petSpeedNormal, ui.petSpeedHigh, ui.petSpeedUltra};
            for (std::size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(screen->checked(live[i]), checks[i]) << static_cast<int>(speed) << paused << i;
                EXPECT_EQ(screen->checked(pet[i]), checks[i]) << static_cast<int>(speed) << paused << i;
            }
        }
}

TEST_F(LotUiLife, thePauseFrameShowsWhilePausedAndTakesClicksOnlyInLiveModeOutsideTheRewards) {
    // The pause frame's script is added as an extra entry, since the frame's eight pieces are made
    // from it.
    LotUi& ui = ready({}, {wrn::test::scriptEntry(scripts::kLotScriptGroup, wrn::test::panels::kPauseFrameScript,
                                                  wrn::test::panels::pauseFrameText())});
    const std::array<int, 8>& pieces = ui.pauseFrame.pieces;
    // A missing script would leave no valid handle, and the frame lambda below looks the first
    // piece up without checking it.
    ASSERT_GE(pieces[0], 0);
    // (shown, enabled) of the frame as the player sees it: every piece shown, the first piece's state.
    auto frame = [&] {
        const bool shown = std::all_of(pieces.begin(), pieces.end(), [&](int h) { return screen->visible(h); });
        return std::pair{shown, at(pieces[0]).state != 3};
    };
    // The corner piece sits 32 from the right edge: 640 - 32 = 608.
    EXPECT_EQ(screen->x(pieces[PauseFrame::bottomRight]), kScreenWidth - 32) << "laid out on the lot UI's size";
    ui.show("clock", Speed::normal, true, 0);
    EXPECT_EQ(frame(), (std::pair{true, true}));
    ui.show("clock", Speed::normal, false, 0);
    EXPECT_EQ(frame(), (std::pair{false, true}));
    // Outside live mode the frame still marks the pause but is disabled, so it takes no clicks
    // from the buy tools.
    ui.setMode(LotUi::buy);
    ui.show("clock", Speed::normal, true, 0);
    EXPECT_EQ(frame(), (std::pair{true, false}));
    ui.setMode(LotUi::live);
    // Tab 5 is the rewards tab. While it is open the frame stays visible but disabled, as in buy
    // mode.
    fake.liveTab = 5;
    ui.show("clock", Speed::normal, true, 0);
    EXPECT_EQ(frame(), (std::pair{true, false}));
    // Tab 5 counts only while the live panel is the one in use: with the pet shown, the frame
    // takes clicks again although liveTab is still 5.
    ui.petShown = true;
    ui.show("clock", Speed::normal, true, 0);
    EXPECT_EQ(frame(), (std::pair{true, true}));
    // A new size lays the frame out again at once, with no show in between: 600 - 32 = 568.
    ui.setSize(800, 600);
    EXPECT_EQ(screen->y(pieces[PauseFrame::bottomRight]), 600 - 32);
    ui.close();
    // Each piece is asked for here, because frame() reports false as soon as a single piece is
    // hidden.
    EXPECT_FALSE(std::any_of(pieces.begin(), pieces.end(), [&](int h) { return screen->visible(h); }));
}

// rewardsPaused remembers that a paused frame was drawn with tab 5 open. Only the change from that
// state to running closes the tab, so a running frame on its own leaves it open.
TEST_F(LotUiLife, runningAgainAfterAPauseWithTheRewardsOpenClosesThem) {
    LotUi& ui = ready();
    fake.liveTab = 5;
    ui.show("clock", Speed::normal, false, 0);
    EXPECT_EQ(fake.liveTab, 5); // open without a pause stays open
    ui.show("clock", Speed::normal, true, 0);
    EXPECT_TRUE(ui.rewardsPaused);
    EXPECT_EQ(fake.liveTab, 5);
    ui.show("clock", Speed::normal, false, 0);
    // Closing sets the tab back to 0 and clears the memory, so rewards opened later while running
    // are not closed by this pause.
    EXPECT_EQ(fake.liveTab, 0);
    EXPECT_FALSE(ui.rewardsPaused);
}

TEST_F(LotUiLife, theHouseholdGoesIntoTheSkewerAndDecidesTheLiveButton) {
    LotUi& ui = ready();
    std::vector<Skewer::Member> list = members();
    // This portrait is too big to be kept. The member still gets a skewer entry, but no stored
    // portrait and no silhouette.
    list[1].portrait = portraitOf(1025, 9);
    // One member of the second group is enough to swap the people background for the pets
    // background.
    list[2].secondGroup = true;
    ui.showHousehold(list);
    EXPECT_TRUE(ui.hasFamily);
    ASSERT_EQ(ui.skewer.entries.size(), 3u);
    EXPECT_TRUE(ui.householdPortraits.contains(household[0]));
    EXPECT_FALSE(ui.householdPortraits.contains(household[1]));
    EXPECT_FALSE(shown(screen->find(ui.skewer.entries[1].window, 2))); // no silhouette without a portrait
    EXPECT_TRUE(shown(inLive(LotUi::kPetsBackground)));
    EXPECT_FALSE(shown(inLive(LotUi::kPeopleBackground)));
    EXPECT_TRUE(enabled(inControl(LotUi::kLiveButton)));
    EXPECT_TRUE(shown(ui.livePanel));

    // The member whose portrait was too big shows none when selected: its frame hides.
    life->select(household[1]);
    ui.showLife(*life);
    EXPECT_FALSE(shown(inLive(LotUi::kPortraitFrame)));
    life->select(household[0]);
    ui.showLife(*life);
    EXPECT_TRUE(shown(inLive(LotUi::kPortraitFrame)));

    // A portrait for a Zora outside the household changes nothing.
    const auto before = state();
    // The whole window state is compared, so a change to any window's flags, place or tip would
    // show, not just one in the skewer.
    ui.setPortrait(999, portraitOf(64, 1));
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(ui.householdPortraits.contains(999));

    // An empty household undoes all of it: the live button is disabled, the live panel and the
    // skewer hide although the mode is still live, and the people background returns.
    ui.showHousehold({});
    EXPECT_FALSE(ui.hasFamily);
    EXPECT_FALSE(enabled(inControl(LotUi::kLiveButton)));
    EXPECT_FALSE(shown(ui.livePanel));
    EXPECT_FALSE(shown(ui.skewer.frame));
    EXPECT_TRUE(shown(inLive(LotUi::kPeopleBackground)));
}

TEST_F(LotUiLife, theSelectedZorasPortraitIsMaskedWithItsShadowPlacedByTheScript) {
    struct Case {
        const char* name;
        bool masks;
        std::vector<std::string> constants;
        int shadowX;
        int shadowY;
    };
    // The offsets come from constants in the live script; without them both fall back to 5. The
    // last case leaves out the masks instead, which also removes the shadow.
    const std::vector<Case> cases{{"the script's offsets", true, {"kShadowOffsetX=7", "kShadowOffsetY=3"}, 7, 3},
                                  {"the default offsets", true, {}, 5, 5},
                                  {"no masks", false, {}, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a new UI. The stock live script is left out of the package so that the
        // one built for the case takes its place.
        LotUi& ui =
            ready({scripts::kLive.script}, {wrn::test::scriptEntry(scripts::kLotScriptGroup, scripts::kLive.script,
                                                                   scripts::liveScriptWith(c.masks, c.constants))});
        EXPECT_EQ(ui.portraitWindows.shadowOffsetX, c.shadowX);
        EXPECT_EQ(ui.portraitWindows.shadowOffsetY, c.shadowY);
        ui.showHousehold(members());
        life->select(household[0]);
        ui.showLife(*life);
        const wrn::tga::Pixels& portrait = ui.householdPortraits.at(household[0]);
        const int picture = frameChild(ui.livePanel, 1);
        const int shadow = frameChild(ui.livePanel, 2);
        ASSERT_TRUE(shown(screen->find(ui.livePanel, LotUi::kPortraitFrame)));
        if (!c.masks) {
            // Without a mask the portrait is shown at its own size, neither scaled nor cut.
            EXPECT_EQ(imageOf(picture).rgba, asTexture(portrait));
            EXPECT_FALSE(shown(shadow));
            continue;
        }
        const wrn::tga::Pixels& mask = ui.portraitWindows.portraitMask;
        const wrn::tga::Pixels& shadowMask = ui.portraitWindows.shadowMask;
        ASSERT_EQ(mask.width, 64u);
        ASSERT_EQ(shadowMask.width, 48u);
        EXPECT_EQ(imageOf(picture).rgba, asTexture(wrn::content::masked(wrn::content::scaled(portrait, 64, 64), mask)));
        // The order matters: the silhouette is offset on a 128 by 128 canvas first, then scaled to
        // 48 and masked. The offset therefore shrinks with the picture: 7 becomes 7 * 48 / 128,
        // about 2.6 texels. Scaling before placing would move the shadow too far.
        const wrn::tga::Pixels placed =
            wrn::content::placed(wrn::content::portraitSilhouette(portrait), 128, 128, c.shadowX, c.shadowY);
        EXPECT_TRUE(shown(shadow));
        EXPECT_EQ(imageOf(shadow).rgba,
                  asTexture(wrn::content::masked(wrn::content::scaled(placed, 48, 48), shadowMask)));
    }
}

TEST_F(LotUiLife, thePortraitIsRedrawnWhenTheSelectionChangesAndNeverOnASteadyFrame) {
    LotUi& ui = ready();
    ui.showHousehold(members());
    life->select(household[0]);
    ui.showLife(*life);
    const int picture = frameChild(ui.livePanel, 1);
    // A copy, not a reference: the screen's texture may be redrawn in place, and a reference would
    // then compare equal to itself.
    const std::vector<std::uint8_t> first = imageOf(picture).rgba;
    // Taking the changed textures also empties the list, so the next call reports only what was
    // changed after this point.
    screen->takeChangedTextures();
    ui.showLife(*life);
    EXPECT_TRUE(screen->takeChangedTextures().empty());

    life->select(household[2]);
    ui.showLife(*life);
    const std::vector<int> changed = screen->takeChangedTextures();
    EXPECT_NE(std::find(changed.begin(), changed.end(), at(picture).image), changed.end());
    EXPECT_NE(imageOf(picture).rgba, first);

    // A redrawn portrait of the shown Zora is drawn again on the next frame, and its thumbnail at once.
    const wrn::tga::Pixels redrawn = portraitOf(128, 250);
    // setPortrait draws the thumbnail itself but only resets shownPortraitZora to -1 for the big
    // portrait. As -1 matches no selection, the next showLife draws it again.
    ui.setPortrait(household[2], redrawn);
    EXPECT_EQ(ui.shownPortraitZora, -1);
    EXPECT_EQ(imageOf(screen->find(ui.skewer.entries[2].window, 1)).rgba,
              asTexture(ui.skewer.thumbnailPicture(redrawn)));
    ui.showLife(*life);
    EXPECT_EQ(ui.shownPortraitZora, household[2]);
    EXPECT_EQ(imageOf(picture).rgba,
              asTexture(wrn::content::masked(wrn::content::scaled(redrawn, 64, 64), ui.portraitWindows.portraitMask)));
}

TEST_F(LotUiLife, aSteadyFrameChangesNoTextureAndWritesNoText) {
    LotUi& ui = ready();
    fake.queues[household[0]] = {{11, true, false, false, 0, 0, household[1], "Chat"}};
    fake.names[household[0]] = {"Ada", "Bell", 0};
    fake.moods[household[0]] = 30;
    ui.showHousehold(members());
    life->select(household[0]);
    ui.showLife(*life);
    // The first frame does all the drawing and name lookups. Its changes are dropped here and the
    // counts are noted, so the second frame is measured alone.
    screen->takeChangedTextures();
    const int names = fake.nameCalls;
    const auto before = state();
    ui.showLife(*life);
    EXPECT_TRUE(screen->takeChangedTextures().empty());
    EXPECT_EQ(fake.nameCalls, names);
    EXPECT_EQ(state(), before);
}

TEST_F(LotUiLife, theTrackedMarkerShowsOnTheShownZoraOnly) {
    LotUi& ui = ready();
    ui.showHousehold(members());
    life->select(household[0]);
    ui.showLife(*life);
    const int marker = frameChild(ui.livePanel, LotUi::kTrackedMarker);
    // Tracking somebody else marks that member's skewer entry while the panel's own marker stays
    // hidden, as the panel shows household[0].
    ui.showTracked(household[1]);
    EXPECT_FALSE(shown(marker));
    EXPECT_TRUE(shown(screen->find(ui.skewer.entries[1].window, Skewer::kTrackedMarker)));
    ui.showTracked(household[0]);
    EXPECT_TRUE(shown(marker));
    // Id 0 stands for nobody, so the marker goes away.
    ui.showTracked(0);
    EXPECT_FALSE(shown(marker));
}

TEST_F(LotUiLife, aPetSelectedInBuyModeKeepsBothPanelsHiddenUntilLiveMode) {
    LotUi& ui = ready();
    ui.showHousehold(members());
    // Entry 186 set to 1 makes this member a pet.
    personData(1)[186] = 1;
    ui.setMode(LotUi::buy);
    life->select(household[1]);
    // The selection updates petShown even in buy mode, but neither panel may appear there. setMode
    // later uses the remembered value to choose the pet panel, without another showLife.
    ui.showLife(*life);
    EXPECT_TRUE(ui.petShown);
    EXPECT_FALSE(shown(ui.livePanel));
    EXPECT_FALSE(shown(ui.petPanel));
    ui.setMode(LotUi::live);
    EXPECT_TRUE(shown(ui.petPanel));
    EXPECT_FALSE(shown(ui.livePanel));
    // In live mode, selecting a person again brings the live panel back.
    life->select(household[0]);
    ui.showLife(*life);
    EXPECT_FALSE(ui.petShown);
    EXPECT_TRUE(shown(ui.livePanel));
    EXPECT_FALSE(shown(ui.petPanel));
}

TEST_F(LotUiLife, awayBitsMoodsAndPassingOverReachTheSkewer) {
    LotUi& ui = ready();
    ui.showHousehold(members());
    // The person data is written after showHousehold, so the bits can reach the skewer only
    // through showLife, which reads them on its frame.
    personData(0)[52] = 0x8;
    personData(1)[52] = 0x1;
    personData(1)[84] = 0x800; // bit 11: the flag
    personData(2)[186] = 1;    // a pet: bit 7 of entry 84 becomes away bit 4
    personData(2)[84] = 0x80;
    fake.moods[household[0]] = 100;
    ui.showLife(*life);
    EXPECT_EQ(ui.skewer.entries[0].away, 0x8u);
    EXPECT_TRUE(shown(screen->find(ui.skewer.entries[0].window, 0x8000)));
    EXPECT_TRUE(shown(screen->find(ui.skewer.entries[1].window, 0xC00A)));
    EXPECT_EQ(ui.skewer.entries[2].away, 0x4u);
    EXPECT_EQ(ui.skewer.entries[0].moodRow, 0);
    // No mood was set for this member, so it counts as 0, while the first member's 100 gives the
    // top row, 0.
    EXPECT_EQ(ui.skewer.entries[1].moodRow, wrn::content::moodRow(0, 5));
    // State 3 is disabled: an away member must stay selectable.
    for (const Skewer::Entry& entry : ui.skewer.entries)
        EXPECT_NE(at(screen->find(entry.window, Skewer::kSelect)).state, 3);
}

// Names are looked up again only when their key changes, not on every frame. The tests tell the
// two apart by nameCalls.
TEST_F(LotUiLife, namesFollowOnlyAChangedKey) {
    LotUi& ui = ready();
    fake.names[household[0]] = {"Ada", "Bell", 0};
    fake.names[household[1]] = {"", "Cole", 0};
    // The third field asks for a title. An absent first or last name must leave no stray space, as
    // "Cole" and "Dee" show.
    fake.names[household[2]] = {"Dee", "", 2};
    const std::vector<wrn::test::RawEntry> none;
    ui.showHousehold(members());
    life->select(household[0]);
    ui.showLife(*life);
    const auto tipOf = [&](std::size_t i) {
        return screen->tip(screen->find(ui.skewer.entries[i].window, Skewer::kBox));
    };
    EXPECT_EQ(tipOf(0), "Ada Bell");
    EXPECT_EQ(tipOf(1), "Cole");
    EXPECT_EQ(tipOf(2), "Dee"); // no title text in the UI data: the name alone
    EXPECT_EQ(screen->tip(screen->find(ui.livePanel, LotUi::kPortraitFrame)), "Ada Bell");

    const int calls = fake.nameCalls;
    // The fake's name changes without the world knowing, so the key is the same and the old tip
    // stays.
    fake.names[household[0]] = {"Ann", "Bell", 0};
    ui.showLife(*life);
    EXPECT_EQ(fake.nameCalls, calls);
    EXPECT_EQ(tipOf(0), "Ada Bell");

    // A name set on the lot moves the world's names counter.
    life->simulation->world().setNeighborFirstName(1, "Ann");
    ui.showLife(*life);
    EXPECT_GT(fake.nameCalls, calls);
    EXPECT_EQ(tipOf(0), "Ann Bell");

    // With nobody selected the frame's tip is emptied, so the last Zora's name does not linger.
    life->select(0);
    ui.showLife(*life);
    EXPECT_EQ(screen->tip(screen->find(ui.livePanel, LotUi::kPortraitFrame)), "");
}

TEST_F(LotUiLife, theHeldPanelShowsTheSaleOnceAndGivesWayWhenNothingIsHeld) {
    LotUi& ui = ready();
    ui.showHousehold(members());
    // The sale gives the GUID to look the name up by and the price: object 77 is 0xABCD, "Lamp",
    // at 1,500.
    fake.sales[77] = {0xABCD, 1500};
    fake.objectNames[0xABCD] = "Lamp";
    ui.setMode(LotUi::buy);
    ui.heldObject = 77;
    ui.showLife(*life);
    const int buyPage = screen->find(ui.heldPanel, 10);
    const int buildPage = screen->find(ui.heldPanel, 11);
    EXPECT_TRUE(shown(ui.heldPanel));
    EXPECT_FALSE(shown(ui.buyPanel));
    EXPECT_TRUE(shown(buyPage));
    EXPECT_FALSE(shown(buildPage));
    EXPECT_EQ(screen->text(screen->find(buyPage, 1)), "Lamp\n\nSell for \xC2\xA7"
                                                      "1,500\nor keep %s\nit");
    // "Lamp" fills positions 0 to 3 and its line end is 4, so the empty second line starts at 5.
    // Its own line end is there, and "Sell" starts at 6.
    const std::vector<std::size_t> lines = screen->wrappedLineStarts(screen->find(buyPage, 1));
    ASSERT_GE(lines.size(), 3u) << "the line ends break the text, drawn as no glyph";
    EXPECT_EQ(lines[1], 5u);
    EXPECT_EQ(lines[2], 6u);
    // The sale is asked for when the object is first shown. While shownHeld still matches, further
    // frames must not ask again or touch a window.
    const int calls = fake.saleCalls;
    const auto before = state();
    ui.showLife(*life);
    EXPECT_EQ(fake.saleCalls, calls);
    EXPECT_EQ(state(), before);

    // The eyedropper's GUID names what is shown, on the build page in build mode.
    fake.eyedropped[77] = 0xEEEE;
    // The eyedropper's GUID wins over the sale's for the same object 77, so the name changes from
    // "Lamp" to "Chair".
    fake.objectNames[0xEEEE] = "Chair";
    ui.setMode(LotUi::build);
    ui.showLife(*life);
    EXPECT_TRUE(shown(buildPage));
    EXPECT_FALSE(shown(buyPage));
    EXPECT_EQ(screen->text(screen->find(buildPage, 1)).substr(0, 7), "Chair\n\n");

    ui.setMode(LotUi::buy);
    // 0 means nothing is held. The buy panel returns, and shownHeld goes back to 0 so that picking
    // up 77 again counts as new.
    ui.heldObject = 0;
    ui.showLife(*life);
    EXPECT_FALSE(shown(ui.heldPanel));
    EXPECT_TRUE(shown(ui.buyPanel));
    EXPECT_EQ(ui.shownHeld, 0u);
}

TEST_F(LotUiLife, anObjectWithoutASaleLeavesTheHeldPanelEmptyAndAsksAgain) {
    LotUi& ui = ready();
    ui.setMode(LotUi::buy);
    ui.heldObject = 5;
    ui.showLife(*life);
    EXPECT_TRUE(shown(ui.heldPanel));
    // An object is remembered only once its sale was found. As shownHeld stays 0, every frame
    // tries again, and a sale that turns up later can still be shown.
    EXPECT_EQ(ui.shownHeld, 0u);
    const int calls = fake.saleCalls;
    ui.showLife(*life);
    EXPECT_EQ(fake.saleCalls, calls + 1);
}

TEST_F(LotUiLife, theToolButtonsShowTheToolAndTheUndoState) {
    LotUi& ui = ready();
    ui.setMode(LotUi::buy);
    // Finds a button by its position in the shared list. Here 0 to 2 are tools, 4 is day and
    // night, 5 and 6 the camera kinds, and 7 and 8 undo and redo.
    const auto slot = [&](std::size_t at) { return screen->find(ui.buyPanel, ui.sharedButtons()[at]); };
    // Checked by hand beforehand, so that a showLife which wrote this slot would be noticed.
    screen->setChecked(slot(4), true);
    ui.tool = LotUi::eyedropper;
    ui.canUndo = false;
    ui.canRedo = true;
    ui.cameraKindTwo = true;
    ui.showLife(*life);
    EXPECT_TRUE(screen->checked(slot(2)));
    EXPECT_FALSE(screen->checked(slot(0)));
    EXPECT_FALSE(screen->checked(slot(1)));
    EXPECT_FALSE(enabled(slot(7)));
    EXPECT_TRUE(enabled(slot(8)));
    EXPECT_TRUE(screen->checked(slot(6)));
    EXPECT_FALSE(screen->checked(slot(5)));
    EXPECT_TRUE(screen->checked(slot(4))); // day and night is left alone

    ui.tool = LotUi::hand;
    // The hand is still the chosen tool, but its button is unchecked for as long as the hand is
    // busy.
    ui.handBusy = true;
    ui.showLife(*life);
    EXPECT_FALSE(screen->checked(slot(0)));
    ui.handBusy = false;
    ui.showLife(*life);
    EXPECT_TRUE(screen->checked(slot(0)));
}

TEST_F(LotUiLife, theBuildPanelsWallToolShowsActiveOnlyWithTheWallToolInBuildMode) {
    LotUi& ui = ready();
    ui.setMode(LotUi::build);
    // The category must be opened first to bring up its sub-panel with the wall tool. The panel
    // handles the click itself, so no action is passed on.
    ASSERT_EQ(ui.clicked(screen->find(ui.buildModePanel.categoryFrame, 0xA100)), LotUi::Action::none);
    const int wallTools = screen->find(ui.buildModePanel.subPanels.at(0), 0xB120);
    // Walls comes first and last: the button has to go off and come on again, and it is left
    // checked for the buy mode step below.
    for (const LotUi::Tool tool : {LotUi::walls, LotUi::hand, LotUi::floors, LotUi::walls}) {
        ui.tool = tool;
        ui.showLife(*life);
        EXPECT_EQ(screen->checked(wallTools), tool == LotUi::walls) << tool;
    }
    // Outside build mode the build panel is left as it was.
    ui.setMode(LotUi::buy);
    ui.tool = LotUi::hand;
    ui.showLife(*life);
    EXPECT_TRUE(screen->checked(wallTools));
}

TEST_F(LotUiLife, theShownCatalogGridPagesOnAPressAndRepeatsEachFrameWhileHeld) {
    LotUi& ui = ready();
    std::vector<BuyPanel::Entry> catalog;
    std::vector<std::uint32_t> tools;
    for (std::uint32_t item = 1; item <= 60; ++item) {
        catalog.push_back({item, 0x1, 0x3});
        tools.push_back(item);
    }
    ui.buyModePanel.setCatalog(catalog);
    ui.buildModePanel.setTools(tools);
    unsigned long long ms = 1000;
    // Both grids read the test's own millisecond counter by reference, so raising ms is all it
    // takes to let time pass.
    ui.buyModePanel.grid.clock = [&] { return ms; };
    ui.buildModePanel.grid.clock = [&] { return ms; };

    struct Case {
        LotUi::Mode mode;
        CatalogGrid& grid;
        CatalogGrid& other;
        int categoryFrame;
    };
    for (const Case& c :
         {Case{LotUi::buy, ui.buyModePanel.grid, ui.buildModePanel.grid, ui.buyModePanel.categoryFrame},
          Case{LotUi::build, ui.buildModePanel.grid, ui.buyModePanel.grid, ui.buildModePanel.categoryFrame}}) {
        SCOPED_TRACE(c.mode);
        ui.setMode(c.mode);
        ASSERT_EQ(ui.clicked(screen->find(c.categoryFrame, 0xA100)), LotUi::Action::none);
        ui.showLife(*life); // the lot's own catalog is handed over on the mode's first frame
        ASSERT_GE(c.grid.items.size(), 60u);
        // A grid has two bars, of which the visible one is pressed; the assertion after it stops
        // the case if neither is shown.
        const GameScrollBar& bar = screen->shown(c.grid.bars[0].holder) ? c.grid.bars[0] : c.grid.bars[1];
        ASSERT_TRUE(screen->shown(bar.holder));
        const wrn::ui::Point origin = screen->origin(bar.holder);
        // A point near the right end of the bar, 12 in from its edge and 8 down, where a press
        // pages forward.
        const wrn::ui::Point end{origin.x + screen->width(bar.holder) - 12, origin.y + 8};
        const int otherPage = c.other.page;

        ui.mouseMoved(end.x, end.y);
        ui.mouseButton(end.x, end.y, true, *life);
        EXPECT_EQ(c.grid.page, 1);
        // The press itself turns the first page. The repeat starts 300 ms later: nothing at 299,
        // page 2 at 300. The repeat happens in showLife, so time alone turns no page.
        ms += 299;
        ui.showLife(*life);
        EXPECT_EQ(c.grid.page, 1);
        ms += 1;
        ui.showLife(*life);
        EXPECT_EQ(c.grid.page, 2);
        ui.mouseButton(end.x, end.y, false, *life);
        EXPECT_EQ(bar.pressed, GameScrollBar::kNone);
        // Twice the repeat delay passes, so a press that was still held would have turned another
        // page.
        ms += 600;
        ui.showLife(*life);
        EXPECT_EQ(c.grid.page, 2) << "released";
        EXPECT_EQ(c.other.page, otherPage) << "the hidden grid takes no press";
    }
}

TEST_F(LotUiLife, aPressAndReleaseOnOneQueueIconCancelsItsInteraction) {
    LotUi& ui = ready();
    ui.showHousehold(members());
    life->select(household[0]);
    fake.queues[household[0]] = {{11, true, false, false, 0, 0, 0, "Eat"}, {12, false, false, false, 0, 0, 0, "Nap"}};
    ui.showLife(*life);
    ASSERT_EQ(ui.queuePanel.icons.size(), 2u);
    // Icons are 40 wide, so 20 in from the corner is the middle. The position is read afresh on
    // each call because icons can move, and an unknown id gives a point off the screen.
    const auto centre = [&](int id) {
        for (const QueuePanel::Icon& icon : ui.queuePanel.icons)
            if (icon.id == id) return wrn::ui::Point{static_cast<int>(icon.x) + 20, static_cast<int>(icon.y) + 20};
        return wrn::ui::Point{-100, -100};
    };
    ASSERT_EQ(ui.queuePanel.itemAt(centre(11).x, centre(11).y), std::optional<int>{11});

    // Pressed on one, released on the other: nothing.
    ui.mouseButton(centre(11).x, centre(11).y, true, *life);
    // The release must land on the icon that was pressed. Here 11 was pressed and 12 released, so
    // neither is cancelled, and the press is used up.
    ui.mouseButton(centre(12).x, centre(12).y, false, *life);
    EXPECT_TRUE(fake.cancelled.empty());
    // A release with no press before it: nothing.
    ui.mouseButton(centre(12).x, centre(12).y, false, *life);
    EXPECT_TRUE(fake.cancelled.empty());

    ui.mouseButton(centre(12).x, centre(12).y, true, *life);
    ui.mouseButton(centre(12).x, centre(12).y, false, *life);
    ASSERT_EQ(fake.cancelled.size(), 1u);
    EXPECT_EQ(fake.cancelled[0], (std::pair<std::int16_t, std::uint32_t>{household[0], 12}));
    EXPECT_EQ(fake.queues[household[0]].size(), 1u);
    // Shown again at once: the cancelled one's icon is no longer in use.
    for (const QueuePanel::Icon& icon : ui.queuePanel.icons)
        EXPECT_EQ(icon.inUse, icon.id == 11) << icon.id;
}

TEST_F(LotUiLife, aQueueEntryShowsItsNeighborsPortrait) {
    LotUi& ui = ready();
    std::vector<Skewer::Member> list = members();
    ui.showHousehold(list);
    // The queue entry names its target by neighbor id, not by object id. Id 3 leads to
    // household[1], whose portrait becomes the picture. The second entry has no neighbor, so it
    // gets none.
    fake.neighborIds[household[1]] = 3;
    fake.queues[household[0]] = {{11, true, false, false, 0, 0, 3, "Chat"},
                                 {12, false, false, false, 0x55, 0, 0, "Eat"}};
    life->select(household[0]);
    ui.showLife(*life);
    ASSERT_EQ(ui.queuePictures.size(), 2u);
    ASSERT_TRUE(ui.queuePictures[0]);
    EXPECT_EQ(ui.queuePictures[0]->width, 40u);
    EXPECT_FALSE(ui.queuePictures[1]);
    EXPECT_EQ(ui.queuePanel.iconFor(11).picture, ui.queuePictures[0].get());
    EXPECT_EQ(ui.queuePanel.iconFor(12).picture, nullptr);

    // A redrawn household portrait clears the queue's set: the entry shows a picture made anew.
    const wrn::tga::Pixels* before = ui.queuePictures[0].get();
    // Holding the old picture keeps its memory in use. Otherwise the new picture could be placed
    // at the same address and the pointers would compare equal.
    const std::shared_ptr<const wrn::tga::Pixels> kept = ui.queuePictures[0];
    ui.setPortrait(household[1], portraitOf(128, 3));
    ui.showLife(*life);
    ASSERT_TRUE(ui.queuePictures[0]);
    EXPECT_NE(ui.queuePictures[0].get(), before);
    // The icon holds a plain pointer into queuePictures, so it must be set again whenever the set
    // is remade, or it would point to a freed picture.
    EXPECT_EQ(ui.queuePanel.iconFor(11).picture, ui.queuePictures[0].get());
}

TEST_F(LotUiLife, clicksOnTheSkewerSelectAndRightClicksTrack) {
    LotUi& ui = ready();
    ui.showHousehold(members());
    const int select = screen->find(ui.skewer.entries[2].window, Skewer::kSelect);
    EXPECT_EQ(ui.clicked(select), Action::zoraClicked);
    EXPECT_EQ(ui.clickedZora, household[2]);
    // Cleared so that the right click has to set it itself.
    ui.clickedZora = 0;
    EXPECT_EQ(ui.rightClicked(select, life.get(), false), Action::trackZora);
    EXPECT_EQ(ui.clickedZora, household[2]);
    // Only the select button inside an entry reacts; the entry's own window gives no action for
    // either mouse button.
    EXPECT_EQ(ui.clicked(ui.skewer.entries[2].window), Action::none);
    EXPECT_EQ(ui.rightClicked(ui.skewer.entries[2].window, life.get(), false), Action::none);
}

TEST_F(LotUiLife, closingTakesTheHouseholdsColumnAwayAndTheFreeCameraHidesIt) {
    LotUi& ui = ready();
    ui.showHousehold(members());
    ASSERT_TRUE(shown(ui.skewer.frame));
    // The free camera only hides the column: turning it off brings the same household back without
    // another showHousehold. Closing, below, also drops the entries.
    ui.hideForFreeCamera(true);
    EXPECT_FALSE(shown(ui.skewer.frame));
    ui.hideForFreeCamera(false);
    EXPECT_TRUE(shown(ui.skewer.frame));
    ui.setMode(LotUi::buy);
    EXPECT_FALSE(shown(ui.skewer.frame));
    ui.setMode(LotUi::live);
    ui.close();
    EXPECT_FALSE(shown(ui.skewer.frame));
    EXPECT_TRUE(ui.skewer.entries.empty());
}

} // namespace
} // namespace app
