/*
 * Plays a live lot without a real window loop and checks how the hand takes, moves, pays for,
 * sells and restores an object. A test writes a choice into the screens or a pixel into the lot
 * mouse, and the next frame() passes it to the hand, so nothing set that way shows before a frame
 * has run. Clicks, keys and lot actions take effect at once instead. The fixture's helpers share
 * the game, the lot and one clock, and the first step is to enter buy or build mode. Settling is
 * replaced by a recorder, so leaving a mode doesn't empty the hand here.
 */
#include "../game/game_events_fixture.h"
#include "../game/played_lot.h"

#include "app/camera/orbit.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/buy_hand.h"
#include "sim/core/sim_globals.h"
#include "sim/core/sim_object.h"
#include "support/fake_lot_actions.h"
#include "support/live_lot_fixture.h"
#include "support/lot_ui_scripts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

using gametest::keyDown;
using gametest::withCtrl;
using wrn::platform::Key;
using wrn::test::sample::kLampGuid;

constexpr std::int32_t kFunds = 1000;
// Paid when the lamp is put down, so 1000 becomes 960; with 39 the lamp isn't even taken into the
// hand.
constexpr int kLampPrice = 40;

// The game over the sample's live lot with the lot screens loaded, looking down at the lot's middle; the hand's
// settling is noted.
class LotHandTest : public gametest::GameTest {
protected:
    // The order matters: the screens need the game, and the funds and the camera need the lot that
    // playLiveLot returns.
    explicit LotHandTest(const wrn::test::SampleInstallOptions& sample = {}) : lot(sample) {
        writeMenuAndLotUi();
        makeGame();
        gametest::loadLotScreens(*game);
        GameTestAccess::seams(*game).settleHand = [this](bool keepHistory, bool cancel) {
            settles.emplace_back(keepHistory, cancel);
        };
        life = gametest::playLiveLot(*game, lot);
        // Paused, so that the funds and objects the tests compare change through the hand and not
        // through the household's life.
        life->setPaused(true);
        wrn::sim::setFunds(life->globals(), kFunds);
        gametest::lookAtLotMiddle(*game, *life);
    }
    // The game is a member of the base class and would otherwise outlive the members declared
    // here, as those are destroyed first. Resetting it in this body lets it go while the lot still
    // exists.
    ~LotHandTest() override { game.reset(); } // the live lot's assets are the fixture's

    const wrn::scene::Scene& scene() { return GameTestAccess::lotScene(*game); }
    BuyHand& hand() { return *GameTestAccess::buyHand(*game); }
    LotUi& screens() { return *GameTestAccess::lotUi(*game); }
    std::int32_t funds() { return wrn::sim::funds(life->globals()); }

    // Advances the clock by a fixed step and runs one lot update. The last frame's time is set
    // after the update, so the next call again sees exactly one step between the two.
    void frame() {
        now += 20'000'000;
        GameTestAccess::updateLot(*game, now);
        GameTestAccess::lastFrame(*game) = now;
    }
    // The mode is just a value in the screens until the frame runs, and the hand's settling
    // happens in that frame. Once this returns, settles holds whatever the change caused.
    void setMode(LotUi::Mode mode) {
        screens().setMode(mode);
        frame();
    }
    // The window pixel over a lot tile's middle.
    std::array<float, 2> pixelOver(float x, float y) {
        // The window size has to be the one the game picks with, or the pixel would lie over
        // another tile.
        return screenPoint(GameTestAccess::orbit(*game).camera(), 1280, 800, groundOver(x, y));
    }
    // Half a tile is added to reach the middle: tile (5, 6) gives the point (5.5, 6.5) on level 1.
    // Staying away from the tile's edges keeps small rounding errors from changing the tile.
    std::array<float, 3> groundOver(float x, float y) { return life->scenePointAt(x + 0.5f, y + 0.5f, 1, scene()); }
    // The mouse moved over the tile's middle, and a frame; the tile the hand should find there.
    std::array<int, 3> mouseOver(float x, float y) {
        GameTestAccess::lotMouse(*game).pickPoint = pixelOver(x, y);
        frame();
        // The expected tile comes from the lot's own conversion of the scene point and may differ
        // from (x, y), so tests compare with this result and not with what they passed in.
        // Flooring before the cast also rounds negative coordinates down.
        const auto [routeX, routeY] = life->routePoint(groundOver(x, y));
        return {static_cast<int>(std::floor(routeX)), static_cast<int>(std::floor(routeY)), 1};
    }
    // Lets the held object stand on any open tile, as the sample's types say nothing of where they may stand.
    void standsAnywhere() { standsAnywhere(hand().held); }
    // Works on an object that already exists, held or standing. A missing one fails the test, but
    // the assertion leaves just this function and the caller goes on. Bits are added to entries 43
    // and 4 so that their other bits stay, while entries 13 and 42 are overwritten whole.
    void standsAnywhere(std::uint32_t id) {
        wrn::sim::SimObject* object = life->simulation->world().find(static_cast<std::int16_t>(id));
        ASSERT_NE(object, nullptr);
        object->objectData[43] |= 0x02;
        object->objectData[4] |= 0x01;
        object->objectData[13] = 0;
        object->objectData[42] = 0x2000;
    }
    // A lamp taken from the catalog in buy mode and paid for at tile (x, y); its id.
    std::uint32_t boughtLamp(float x, float y) {
        setMode(LotUi::buy);
        // The object comes into being in the frame after the choice, so standsAnywhere has to wait
        // for it. It has to come before the mouse move in turn, because the move is what tries the
        // object on a tile.
        screens().pickedObject = kLampGuid;
        frame();
        standsAnywhere();
        mouseOver(x, y);
        // Read before the click, which puts the lamp down and empties the hand.
        const std::uint32_t lamp = hand().held;
        EXPECT_FALSE(hand().refused) << (hand().refusal ? hand().refusal->code : 0);
        // The id is that of the object clicked on, and 0 stands for none: a full hand puts its
        // object down, while an empty hand given an id picks that object up.
        EXPECT_EQ(hand().click(*life, 0).kind, BuyHand::Paid::bought);
        return lamp;
    }
    void press(const wrn::platform::Event& event) { game->handleEvent(event); }

    wrn::test::LiveLotFixture lot;
    LotLife* life = nullptr;
    std::uint64_t now = 5'000'000'000;
    // The settleHand calls in the order they came, each as (keepHistory, cancel).
    std::vector<std::pair<bool, bool>> settles;
};

TEST_F(LotHandTest, aCatalogChoiceGoesIntoTheHandInBuyOrBuildModeWhenTheHouseholdCanPay) {
    const struct {
        const char* name;
        LotUi::Mode mode;
        std::int32_t funds;
        bool held;
    } rows[] = {
        {"buy mode", LotUi::buy, kFunds, true},        {"build mode", LotUi::build, kFunds, true},
        {"live mode", LotUi::live, kFunds, false},     {"too little money", LotUi::buy, kLampPrice - 1, false},
        {"just enough", LotUi::buy, kLampPrice, true},
    };
    for (const auto& row : rows) {
        // The rows share one game, so a lamp left by the row before is dropped first; otherwise
        // the hand would be full when the next choice arrives.
        if (hand().held != 0) hand().cancel(*life);
        setMode(row.mode);
        wrn::sim::setFunds(life->globals(), row.funds);
        // Starts from a known cursor, so that 1 afterwards means the hand left it alone and 26
        // means an object was taken.
        GameTestAccess::lotMouse(*game).cursor = 1;
        screens().pickedObject = kLampGuid;
        frame();
        EXPECT_FALSE(screens().pickedObject) << row.name << ": the choice is taken";
        EXPECT_EQ(hand().held != 0, row.held) << row.name;
        EXPECT_EQ(hand().buyingGuid, row.held ? kLampGuid : 0u) << row.name;
        EXPECT_EQ(GameTestAccess::lotMouse(*game).cursor, row.held ? 26 : 1) << row.name;
        EXPECT_EQ(screens().heldObject, 0u) << row.name << ": a new object isn't shown as held";
        EXPECT_EQ(funds(), row.funds) << row.name << ": nothing is paid before it is put down";
    }
}

TEST_F(LotHandTest, theHeldObjectFollowsTheMouseTileByTileButNotDuringAPress) {
    setMode(LotUi::buy);
    screens().pickedObject = kLampGuid;
    frame();
    ASSERT_NE(hand().held, 0u);
    standsAnywhere();
    // Minus ones stand for a hand that is over no tile, which can't equal a tile found on the lot.
    const auto tile = [&] { return hand().cursorTile.value_or(std::array<int, 3>{-1, -1, -1}); };
    const std::array<int, 3> first = mouseOver(5, 6);
    EXPECT_EQ(tile(), first);
    EXPECT_FALSE(GameTestAccess::lotMouse(*game).pickPoint) << "used once";
    EXPECT_FALSE(hand().refused) << (hand().refusal ? hand().refusal->code : 0);
    const std::optional<LotLife::HandSpot> spot = life->handSpotOf(hand().held);
    ASSERT_TRUE(spot);
    // The spot is the tile plus a half in both directions: tile 5 gives 5.5.
    EXPECT_NEAR(spot->x, float(first[0]) + 0.5f, 1e-3f) << "at the tile's middle";
    EXPECT_NEAR(spot->y, float(first[1]) + 0.5f, 1e-3f);

    const std::array<int, 3> second = mouseOver(9, 4);
    // Without two different tiles the checks below couldn't tell following from standing still.
    EXPECT_NE(second, first);
    EXPECT_EQ(tile(), second);
    // Set directly instead of through a mouse event, so the move to (3, 3) reaches the hand as one
    // made during a press.
    GameTestAccess::lotMouse(*game).handPressed = true;
    mouseOver(3, 3);
    EXPECT_EQ(tile(), second) << "a press turns the object instead";
    GameTestAccess::lotMouse(*game).handPressed = false;
    // The point given during the press must not be followed late, once the button is up.
    frame();
    EXPECT_EQ(tile(), second) << "without a mouse move it stays";
}

TEST_F(LotHandTest, deleteSellsThePickedUpLampCtrlZBringsItBackAndCtrlYSellsItAgain) {
    const std::uint32_t lamp = boughtLamp(6, 5);
    ASSERT_EQ(funds(), kFunds - kLampPrice);
    // Noted before the lamp is picked up, to compare with where undo puts it.
    const std::optional<LotLife::HandSpot> stood = life->handSpotOf(lamp);
    ASSERT_TRUE(stood);
    ASSERT_EQ(hand().click(*life, lamp).kind, BuyHand::Paid::pickedUp);
    frame();
    EXPECT_EQ(screens().heldObject, lamp) << "a picked-up object is shown as held";
    // Asked for while the lamp still exists, as the sale removes the object that is being valued.
    const std::optional<LotLife::HandSale> sale = life->handSale(lamp);
    ASSERT_TRUE(sale);
    GameTestAccess::lotUnsaved(*game) = false;

    press(keyDown(Key::Delete));
    EXPECT_EQ(hand().held, 0u);
    EXPECT_EQ(funds(), kFunds - kLampPrice + sale->value);
    EXPECT_EQ(GameTestAccess::lotMouse(*game).cursor, 1);
    EXPECT_EQ(life->lotObject(lamp), nullptr) << "sold";
    // The screens learn in a frame whether undo and redo are possible.
    frame();
    EXPECT_TRUE(screens().canUndo);
    EXPECT_FALSE(screens().canRedo);

    // Cleared again after the sale, so that the flag found set below comes from the undo.
    GameTestAccess::lotUnsaved(*game) = false;
    press(withCtrl(keyDown(Key::Z)));
    // The lamp comes back under its old id, so ids kept from before the sale stay usable. The
    // sale's value is taken back too, which leaves 1000 - 40 = 960.
    ASSERT_NE(life->lotObject(lamp), nullptr) << "back on the lot";
    EXPECT_EQ(life->handSpotOf(lamp), stood);
    EXPECT_EQ(funds(), kFunds - kLampPrice);
    EXPECT_TRUE(GameTestAccess::lotUnsaved(*game));
    frame();
    EXPECT_TRUE(screens().canRedo);

    press(withCtrl(keyDown(Key::Y)));
    EXPECT_EQ(life->lotObject(lamp), nullptr) << "sold again";
    EXPECT_EQ(funds(), kFunds - kLampPrice + sale->value);
}

TEST_F(LotHandTest, theLotScreensSellUndoAndRedoActionsReachTheHand) {
    const std::uint32_t lamp = boughtLamp(6, 5);
    ASSERT_EQ(hand().click(*life, lamp).kind, BuyHand::Paid::pickedUp);
    // Action 20 sells what is held, 28 undoes the sale and 29 repeats it, with the same outcome as
    // Delete, Ctrl+Z and Ctrl+Y.
    GameTestAccess::lotAction(*game, 20);
    EXPECT_EQ(life->lotObject(lamp), nullptr);
    GameTestAccess::lotAction(*game, 28);
    EXPECT_NE(life->lotObject(lamp), nullptr);
    GameTestAccess::lotAction(*game, 29);
    EXPECT_EQ(life->lotObject(lamp), nullptr);
}

TEST_F(LotHandTest, theHandsKeysNeedBuyOrBuildModeAndSomethingHeld) {
    const std::uint32_t lamp = boughtLamp(6, 5);
    const std::optional<LotLife::HandSpot> stood = life->handSpotOf(lamp);
    ASSERT_EQ(hand().click(*life, lamp).kind, BuyHand::Paid::pickedUp);
    const std::int16_t facing = life->handFacing(lamp);
    press(keyDown(Key::Comma));
    // Facings run from 0 to 7, so a quarter turn is two steps, and the mask wraps it: 6 + 2 = 8
    // becomes 0.
    EXPECT_EQ(life->handFacing(lamp), (facing + 2) & 7) << "comma turns it a quarter";
    press(keyDown(Key::Period));
    EXPECT_EQ(life->handFacing(lamp), facing) << "period turns it back";
    press(keyDown(Key::Comma, true));
    EXPECT_EQ(life->handFacing(lamp), facing) << "a repeat turns nothing";

    setMode(LotUi::live);
    // The whole list is compared, so this also shows that entering buy mode and picking up the
    // lamp settled nothing.
    ASSERT_EQ(settles, (std::vector<std::pair<bool, bool>>{{false, false}}));
    press(keyDown(Key::Delete));
    press(keyDown(Key::Comma));
    EXPECT_EQ(hand().held, lamp) << "in live mode the keys leave the hand alone";
    EXPECT_EQ(life->handFacing(lamp), facing);

    // The lamp is still in the hand, since the noted settling didn't let go of it.
    setMode(LotUi::buy);
    press(keyDown(Key::Escape));
    EXPECT_EQ(hand().held, 0u) << "Escape lets go";
    EXPECT_EQ(life->handSpotOf(lamp), stood) << "and the lamp is back where it stood";
    EXPECT_EQ(GameTestAccess::lotMouse(*game).cursor, 1);
    press(keyDown(Key::Delete));
    EXPECT_NE(life->lotObject(lamp), nullptr) << "with nothing held Delete sells nothing";
}

TEST_F(LotHandTest, theHandSettlesOnTheFrameBuyOrBuildModeIsLeftOrChanged) {
    const struct {
        const char* name;
        LotUi::Mode to;
        std::vector<std::pair<bool, bool>> settles;
    } rows[] = {
        {"to live mode", LotUi::live, {{false, false}}},
        {"to build mode", LotUi::build, {{true, false}}},
        {"to the options", LotUi::options, {{true, true}}},
        {"staying", LotUi::buy, {}},
    };
    for (const auto& row : rows) {
        setMode(LotUi::buy);
        // The hand usually still holds the lamp of the row before; a second choice is made just
        // when it is empty.
        if (hand().held == 0) {
            screens().pickedObject = kLampGuid;
            frame();
        }
        ASSERT_NE(hand().held, 0u) << row.name;
        screens().tool = LotUi::eyedropper;
        // Returning to buy mode above may have settled the hand as well, and that doesn't belong
        // to this row.
        settles.clear();
        setMode(row.to);
        // A second frame in the same mode must add nothing: the hand settles once for a change.
        frame();
        EXPECT_EQ(settles, row.settles) << row.name;
        if (row.to != LotUi::buy) {
            EXPECT_EQ(screens().tool, LotUi::hand) << row.name;
        }
    }
    // The lamp was not paid for, so cancelling leaves neither an object nor a purchase to undo.
    hand().cancel(*life);
    settles.clear();
    setMode(LotUi::live);
    EXPECT_TRUE(settles.empty()) << "an empty hand without history has nothing to settle";
}

TEST_F(LotHandTest, theLotsOtherHotkeysReachTheirTakersInBuyOrBuildMode) {
    setMode(LotUi::buy);
    screens().pickedObject = kLampGuid;
    frame();
    ASSERT_NE(hand().held, 0u);
    wrn::test::RecordingLotActions recorded;
    // From here on the actions are noted by name and argument, which shows where a key leads apart
    // from what the hand makes of it. The last rows are the exceptions: a repeated Ctrl+Z counts
    // but a repeated Delete doesn't, and Ctrl+F does nothing in buy mode.
    recorded.attach(GameTestAccess::lotActions(*game));
    const struct {
        wrn::platform::Event event;
        std::vector<std::string> calls;
    } rows[] = {
        {keyDown(Key::L), {"toggleDayNight"}},
        {keyDown(Key::H), {"cancelPurchase"}},
        {keyDown(Key::T), {"toggleLotCamera 1"}},
        {keyDown(Key::G), {"toggleLotCamera 2"}},
        {keyDown(Key::R), {"pickBuyTool 1"}},
        {keyDown(Key::E), {"pickBuyTool 2"}},
        {keyDown(Key::J), {"pickBuyTool 3"}},
        {withCtrl(keyDown(Key::Y)), {"undoHand true"}},
        {withCtrl(keyDown(Key::Z, true)), {"undoHand false"}},
        {keyDown(Key::Delete), {"sellHeld"}},
        {keyDown(Key::Delete, true), {}},
        {withCtrl(keyDown(Key::F)), {}},
    };
    for (const auto& row : rows) {
        recorded.calls.clear();
        press(row.event);
        EXPECT_EQ(recorded.calls, row.calls) << static_cast<int>(row.event.key);
    }
}

TEST_F(LotHandTest, ctrlFFlipsTheFloorToolsSwitchInBuildMode) {
    setMode(LotUi::build);
    // Compared with the state found, so the test doesn't depend on how the switch starts.
    const bool before = GameTestAccess::floorTool(*game).switched;
    press(withCtrl(keyDown(Key::F)));
    EXPECT_NE(GameTestAccess::floorTool(*game).switched, before);
    press(withCtrl(keyDown(Key::F)));
    EXPECT_EQ(GameTestAccess::floorTool(*game).switched, before);
}

// Objects bought during play aren't drawn yet; the furnished sample's are.
class FurnishedLotHandTest : public LotHandTest {
protected:
    FurnishedLotHandTest() : LotHandTest({.furnished = true}) {}

    // The first of the lot's lamps, picked up in buy mode.
    std::uint32_t pickedUpLamp() {
        setMode(LotUi::buy);
        for (const auto& [id, object] : life->simulation->world().objects) {
            // Removed objects can still be in the world's list and must be passed over.
            if (object->removed || wrn::sim::guidOf(*object) != kLampGuid) continue;
            standsAnywhere(static_cast<std::uint32_t>(id));
            EXPECT_EQ(hand().click(*life, static_cast<std::uint32_t>(id)).kind, BuyHand::Paid::pickedUp);
            return static_cast<std::uint32_t>(id);
        }
        ADD_FAILURE() << "the furnished sample has no lamp";
        // The failure is already noted; 0 is the id that means no object.
        return 0;
    }
};

TEST_F(FurnishedLotHandTest, draggingDuringAPressTurnsTheHeldObjectTowardsTheDrag) {
    const std::uint32_t lamp = pickedUpLamp();
    const std::optional<std::array<float, 3>> handPoint = life->handScenePoint(lamp, scene());
    ASSERT_TRUE(handPoint);
    // Looking straight at the lamp puts it in the middle of the window, with room for a drag to
    // all sides.
    GameTestAccess::orbit(*game).focus = {(*handPoint)[0], (*handPoint)[1], (*handPoint)[2]};
    const std::array<float, 2> at = screenPoint(GameTestAccess::orbit(*game).camera(), 1280, 800, *handPoint);
    const auto drag = [&](float dx, float dy) {
        // The drags share one lamp and send no release, so the facing and the press are put back
        // first. The cursor is reset after the press, so a change comes from the motion alone.
        hand().face(*life, 0);
        GameTestAccess::lotMouse(*game).handPressed = false;
        GameTestAccess::lotMouseEvent(*game, gametest::press(at[0], at[1]), at[0], at[1]);
        EXPECT_TRUE(GameTestAccess::lotMouse(*game).handPressed);
        GameTestAccess::lotMouse(*game).cursor = 1;
        GameTestAccess::lotMouseEvent(*game, gametest::motion(at[0] + dx, at[1] + dy), at[0] + dx, at[1] + dy);
        return life->handFacing(lamp);
    };
    // The distance is the sum of both directions, 10 + 6 = 16, not the straight line of about
    // 11.7.
    EXPECT_EQ(drag(10, 6), 0) << "16 pixels turn nothing";
    EXPECT_EQ(GameTestAccess::lotMouse(*game).cursor, 1);
    for (const auto& [dx, dy] : {std::pair{60.0f, 0.0f}, std::pair{0.0f, 60.0f}, std::pair{40.0f, -40.0f}}) {
        const std::int16_t one = drag(dx, dy);
        const int cursor = GameTestAccess::lotMouse(*game).cursor;
        EXPECT_GE(cursor, 28) << dx << ", " << dy;
        EXPECT_LE(cursor, 31) << dx << ", " << dy;
        // Opposite drags are compared with each other because the facing itself depends on how the
        // camera looks at the lot. Half a turn is four steps: 6 + 4 = 10 wraps to 2.
        const std::int16_t other = drag(-dx, -dy);
        EXPECT_EQ((one + 4) & 7, other) << "the opposite drag turns it the opposite way: " << dx << ", " << dy;
        EXPECT_NE(GameTestAccess::lotMouse(*game).cursor, cursor) << "another quadrant, another cursor";
    }
}

} // namespace
} // namespace app
