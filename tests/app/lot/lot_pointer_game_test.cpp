/*
 * Runs the game over a sample live lot and checks what the mouse does there: arming build tools,
 * aiming their rays, choosing cursors, lighting and naming what is hovered, carrying objects and
 * switching cameras by mode. A test writes the state that a mouse move or a button press would
 * leave, runs a frame and then reads the pointer, the screens, the noted cursors or the renderer.
 * Most effects appear only in that frame, so the state has to be set before it. The clock moves by
 * a fixed step, which makes times exact.
 */
#include "../game/game_fixture.h"
#include "../game/played_lot.h"

#include "app/camera/free_camera.h"
#include "app/camera/orbit.h"
#include "app/camera/screen_ray.h"
#include "app/catalog/build_panel.h"
#include "app/cursors/cursors.h"
#include "app/live_lot/lot_life.h"
#include "app/lot/lot_pointer.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/buy_hand.h"
#include "formats/scene/camera.h"
#include "scene/view/picking.h"
#include "sim/core/sim_globals.h"
#include "sim/core/sim_object.h"
#include "support/live_lot_fixture.h"
#include "support/sample_install.h"
#include "support/talking_zora.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

using wrn::test::sample::kBedGuid;
using wrn::test::sample::kDoorGuid;
using wrn::test::sample::kFridgeGuid;
using wrn::test::sample::kLampGuid;

constexpr std::int32_t kFunds = 5000;
constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// The game over the sample's live lot with the lot screens loaded, looking down at the lot's middle; the cursors
// it shows are noted.
class LotPointerGame : public gametest::GameTest {
protected:
    // With `talking`, the sample's Zora offer one another an interaction, so that one may hover another.
    explicit LotPointerGame(bool talking = false) {
        if (talking) {
            // The sample is changed first and the life then built from a new load, so the
            // simulation has the interactions from its start.
            wrn::test::letZoraTalk(lot.sample());
            lot.life = std::make_unique<LotLife>(lot.load(), *lot.assets, nullptr);
        }
        writeMenuAndLotUi();
        makeGame();
        gametest::loadLotScreens(*game);
        life = gametest::playLiveLot(*game, lot);
        // Paused, so that the frames a test runs don't depend on what the Zora would do meanwhile.
        life->setPaused(true);
        wrn::sim::setFunds(life->globals(), kFunds);
        gametest::lookAtLotMiddle(*game, *life);
        // Kept before it is replaced on the next line; the test of the game's own cursors puts it
        // back.
        ownShowCursor = GameTestAccess::lotMouseServices(*game).showCursor;
        GameTestAccess::lotMouseServices(*game).showCursor = [this](int cursor) { shown.push_back(cursor); };
        // Control is the first of the three flags. The member is read at each call, so a test can
        // press and release the key between frames.
        GameTestAccess::platform(*game).modifiers = [this] { return std::array<bool, 3>{control, false, false}; };
    }
    // Members of this class are destroyed before those of its base. Without the reset the game,
    // which the base holds, would outlive `lot` and the assets in it.
    ~LotPointerGame() override { game.reset(); } // the live lot's assets are the fixture's

    const wrn::scene::Scene& scene() { return GameTestAccess::lotScene(*game); }
    BuyHand& hand() { return *GameTestAccess::buyHand(*game); }
    LotUi& screens() { return *GameTestAccess::lotUi(*game); }
    LotMouse& mouse() { return GameTestAccess::lotMouse(*game); }
    LotPointer& pointer() { return GameTestAccess::lotPointer(*game); }
    wrn::render::Camera camera() { return GameTestAccess::orbit(*game).camera(); }

    // A step is 20 ms. Only the lot's update runs, not the game's whole frame, so the time of the
    // last frame is noted here by hand.
    void frame() {
        now += 20'000'000;
        scripted.now = now; // the platform's clock, which stamps the tips, runs with the frames
        GameTestAccess::updateLot(*game, now);
        GameTestAccess::lastFrame(*game) = now;
    }
    // The frame lets the tools, the camera and the pointer follow the new mode before the test
    // looks at them.
    void setMode(LotUi::Mode mode) {
        screens().setMode(mode);
        frame();
    }
    std::array<float, 2> pixelOf(const std::array<float, 3>& point) {
        // Holds for a window of 1280 by 800 and for the camera as it stands now; after a camera
        // move the pixel must be worked out again.
        return screenPoint(camera(), kWidth, kHeight, point);
    }
    // Half a tile is added to reach the tile's middle, so (6, 12) asks for the point at (6.5,
    // 12.5) on level 1.
    std::array<float, 3> groundOver(float x, float y) { return life->scenePointAt(x + 0.5f, y + 0.5f, 1, scene()); }
    // The mouse moved over a scene point, and a frame.
    void mouseOver(const std::array<float, 3>& point) {
        // Setting `pickPoint` is also what marks the mouse as moved. A frame run without it counts
        // as the mouse staying still.
        mouse().pickPoint = pixelOf(point);
        frame();
    }
    std::uint32_t objectOf(std::uint32_t guid) {
        // Ids 1 to 999 are tried in order, so the lowest wins where several objects share a guid.
        // The result is 0, with a failure noted, when none has it.
        for (std::uint32_t id = 1; id < 1000; ++id)
            if (const wrn::sim::SimObject* object = life->lotObject(id); object && wrn::sim::guidOf(*object) == guid)
                return id;
        ADD_FAILURE() << "no object of " << guid;
        return 0;
    }
    // The middle of where the object's instances are picked.
    std::array<float, 3> middleOf(std::uint32_t object) {
        // Prepared afresh at each call, so the boxes fit the scene as it is now. Boxes and
        // instances share their indices. An object with several instances is represented by the
        // first one whose box is valid.
        wrn::scene::Picker picker;
        picker.prepare(scene());
        for (std::size_t i = 0; i < scene().instances.size(); ++i) {
            const wrn::scene::Picker::Box& box = picker.boxes.at(i);
            if (scene().instances[i].objectId != object || !box.valid) continue;
            return {(box.min[0] + box.max[0]) / 2, (box.min[1] + box.max[1]) / 2, (box.min[2] + box.max[2]) / 2};
        }
        ADD_FAILURE() << "object " << object << " isn't drawn";
        return {};
    }
    std::array<float, 3> fridgePoint() { return middleOf(objectOf(kFridgeGuid)); }
    // A lamp bought in buy mode and put down over tile (x, y), where the sample's types let it stand; its id. The
    // hand takes what it placed, not the sample's own furniture.
    std::uint32_t boughtLamp(float x, float y) {
        // The game stays in buy mode afterwards, which the callers rely on.
        setMode(LotUi::buy);
        screens().pickedObject = kLampGuid;
        frame();
        const std::uint32_t lamp = hand().held;
        // The simulation keys its objects by 16-bit ids, while the hand holds a 32-bit one.
        wrn::sim::SimObject* object = life->simulation->world().find(static_cast<std::int16_t>(lamp));
        if (!object) {
            ADD_FAILURE() << "no lamp in the hand";
            return 0;
        }
        // Set while the lamp is still in the hand, ahead of the click that has to be able to put
        // it down.
        object->objectData[43] |= 0x02;
        object->objectData[4] |= 0x01;
        object->objectData[13] = 0;
        object->objectData[42] = 0x2000;
        mouseOver(groundOver(x, y));
        // The click is over no object, given as 0, so it puts down what the hand holds. A click
        // that names the lamp picks it up instead.
        EXPECT_EQ(hand().click(*life, 0).kind, BuyHand::Paid::bought);
        frame();
        return lamp;
    }

    wrn::test::LiveLotFixture lot;
    LotLife* life = nullptr;
    std::uint64_t now = 5'000'000'000;
    // Each cursor asked for, newest last. A test that compares the whole list clears it first,
    // since the set-up of the scene may add to it.
    std::vector<int> shown;
    std::function<void(int)> ownShowCursor;
    bool control = false;
};

TEST_F(LotPointerGame, buildPanelPressesArmTheirToolsWhichFallBackOnceThePanelLeavesThem) {
    LotUi& ui = screens();
    BuildPanel& panel = ui.buildModePanel;
    const struct {
        const char* name;
        // Points into the panel or the screens, so the loop can set the press and see it consumed
        // without knowing which one it is. The level tool and the brush share a flag and differ by
        // `elevation`.
        bool* press;
        std::size_t elevation;
        LotUi::Tool tool;
        // The page on which the tool is kept; `otherPage` is one that makes it fall back to the
        // hand.
        int page;
        std::uint32_t button; // the page's chosen button
        int otherPage;
    } rows[] = {
        {"the walls' list", &panel.wallToolAsked, 0, LotUi::walls, 0, 0, 2},
        {"a wall tool", &ui.wallToolPicked, 0, LotUi::walls, 0, 0, 3},
        {"a floor", &ui.floorPicked, 0, LotUi::floors, 3, 0, 4},
        {"a wall covering", &ui.wallCoveringPicked, 0, LotUi::wallPaint, 4, 0, 3},
        {"a staircase", &ui.staircasePicked, 0, LotUi::stairs, 5, 0xB640, 4},
        {"a platform", &ui.platformPicked, 0, LotUi::platforms, 1, 0, 6},
        {"the level tool", &ui.elevationPicked, 0, LotUi::levelling, 6, 0, 1},
        {"a sculpt brush", &ui.elevationPicked, 1, LotUi::sculpting, 6, 0, -1},
    };
    setMode(LotUi::build);
    for (const auto& row : rows) {
        // Back to the hand for each row, so a tool left by the row before can't pass for one newly
        // armed.
        ui.tool = LotUi::hand;
        // The level tool and one sculpt brush, in place of what the catalogs read.
        ui.elevationTools = {LotUi::ElevationTool{.brushIndex = 0, .isBrush = false, .text = {}},
                             LotUi::ElevationTool{.brushIndex = 0, .isBrush = true, .text = {}}};
        ui.sculptBrushes = {LotUi::ElevationChoice{.brush = wrn::content::BuildScripts::SculptBrush{}}};
        ui.chosenElevation = row.elevation;
        panel.panel = row.page;
        // A row with 0 leaves the page's choice as it is; only the staircase needs a button
        // chosen.
        if (row.button != 0) panel.chosen.at(static_cast<std::size_t>(row.page)) = row.button;
        *row.press = true;
        frame();
        EXPECT_FALSE(*row.press) << row.name << ": consumed";
        EXPECT_EQ(ui.tool, row.tool) << row.name;
        // No press is pending in this second frame, so the page alone keeps the tool.
        frame();
        EXPECT_EQ(ui.tool, row.tool) << row.name << ": kept on its page";
        panel.panel = row.otherPage;
        frame();
        EXPECT_EQ(ui.tool, LotUi::hand) << row.name << ": dropped off its page";
    }
    // Armed once more, and the panel stays on the floors' page, so only the change of mode can
    // take the tool away.
    panel.panel = 3;
    ui.floorPicked = true;
    frame();
    ASSERT_EQ(ui.tool, LotUi::floors);
    setMode(LotUi::buy);
    EXPECT_EQ(ui.tool, LotUi::hand) << "and outside build mode";
}

TEST_F(LotPointerGame, onlyTheCurrentBuildToolGetsARayThroughItsOwnPoint) {
    setMode(LotUi::build);
    wrn::content::Covering tile;
    tile.guid = 0x5A0000C1;
    tile.filename = "floor_tile";
    tile.cost = 10;
    screens().coverings.push_back(tile);
    // The lookup holds a position in the list, so it is filled after the push, when the last
    // position is the new tile's.
    screens().coveringsById[{false, tile.guid}] = screens().coverings.size() - 1;
    screens().chosenFloor = tile.guid;
    screens().buildModePanel.panel = 3;
    screens().floorPicked = true;
    frame();
    ASSERT_EQ(screens().tool, LotUi::floors);
    const std::array<float, 2> over = pixelOf(groundOver(3, 3));
    // Both tools get the same point. Only which of them is current can then decide who receives a
    // ray.
    mouse().toolPoints.at(LotUi::walls).point = over;
    mouse().toolPoints.at(LotUi::floors).point = over;
    frame();
    EXPECT_TRUE(GameTestAccess::floorTool(*game).hover) << "the floor tool finds its spot";
    EXPECT_FALSE(GameTestAccess::wallTool(*game).hover) << "the wall tool gets no ray";
}

TEST_F(LotPointerGame, outsideLiveModeTheCursorIsStoredEveryFrameAndShownOnlyOnceTheMouseMoved) {
    const std::uint32_t lamp = boughtLamp(6, 12);
    // Drops the cursors shown during the purchase, so the list compared below starts with this
    // move.
    shown.clear();
    mouseOver(middleOf(lamp));
    EXPECT_EQ(pointer().underHand, lamp);
    EXPECT_EQ(shown, std::vector<int>{25}) << "over what the empty hand may take";
    EXPECT_FALSE(mouse().pickPoint) << "the mark that the mouse moved is dropped";
    frame();
    EXPECT_EQ(shown, std::vector<int>{25}) << "not shown again while the mouse stays";

    // The tool changes under a mouse at rest: no `pickPoint` is set for the next frame.
    screens().tool = LotUi::eyedropper;
    // Cleared so that the 56 found below must have been stored by this one frame.
    mouse().cursor = 0;
    frame();
    EXPECT_EQ(mouse().cursor, 56) << "stored";
    EXPECT_EQ(shown, std::vector<int>{25}) << "but not shown";
    mouseOver(groundOver(2, 2));
    EXPECT_EQ(shown, (std::vector<int>{25, 56}));

    // A name tip is set up by hand, as if left over from live mode; the next frame in buy mode has
    // to remove it.
    pointer().zoraTipShown = true;
    GameTestAccess::screen(*game).setSpotTip("Zora");
    frame();
    EXPECT_FALSE(pointer().zoraTipShown);
    EXPECT_EQ(GameTestAccess::screen(*game).spotTip, "") << "a Zora's name doesn't stay outside live mode";
}

TEST_F(LotPointerGame, liveModeHighlightsAndNamesWhatTheSelectedZoraCanUse) {
    const std::uint32_t fridge = objectOf(kFridgeGuid);
    mouseOver(fridgePoint());
    EXPECT_EQ(mouse().hoverObject, fridge);
    EXPECT_EQ(shown.back(), 45);
    // Taken from the time of the frame just run, the first one here, so 5,020,000,000 ns goes in
    // as 5.02 s. The renderer's amount must come from the same clock.
    const float pulse = wrn::scene::hoverAmbient(static_cast<double>(now) / 1e9);
    EXPECT_EQ(renderer.highlightId, fridge);
    EXPECT_FLOAT_EQ(renderer.highlightAmount, pulse);
    // The mouse rests in this frame, yet the light is handed over again and its strength follows
    // the time.
    frame();
    EXPECT_EQ(renderer.highlightId, fridge) << "lit every frame";
    EXPECT_FLOAT_EQ(renderer.highlightAmount, wrn::scene::hoverAmbient(static_cast<double>(now) / 1e9));

    // With nobody selected there is no one to use the fridge, so the same point now hovers
    // nothing.
    life->select(0);
    mouseOver(fridgePoint());
    EXPECT_EQ(mouse().hoverObject, 0u) << "nothing to do with it: nothing hovered";
    EXPECT_EQ(shown.back(), 46);
    EXPECT_EQ(renderer.highlightId, 0u);
}

TEST_F(LotPointerGame, aZoraNameTipStaysThreeSecondsFollowingItsPointWhileInView) {
    wrn::ui::Screen& screen = GameTestAccess::screen(*game);
    const std::array<float, 3> point = groundOver(8, 8);
    const auto showTip = [&] {
        pointer().zoraTipShown = true;
        // Dated so that the tip's age is 0 in the frame that follows.
        pointer().zoraTipAt = now + 20'000'000; // the next frame's time
        pointer().tipPoint = point;
        screen.setSpotTip("Zora Sample");
    };
    showTip();
    const std::uint64_t shownAt = pointer().zoraTipAt;
    frame();
    const std::optional<std::array<int, 2>> pixel = screenPixel(camera(), kWidth, kHeight, point);
    ASSERT_TRUE(pixel);
    const float scale = GameTestAccess::uiScale(*game);
    // The tip is placed in the interface's units: window pixels divided by its scale, the fraction
    // cut off. At a scale of 2, pixel 641 would give 320.
    EXPECT_EQ(screen.spotTipAt.x, static_cast<int>(static_cast<float>((*pixel)[0]) / scale));
    EXPECT_EQ(screen.spotTipAt.y, static_cast<int>(static_cast<float>((*pixel)[1]) / scale));
    // frame() adds 20 ms itself, so that much is taken off here. The frame lands 2,999,999,999 ns
    // after the tip began, one short of 3 s, and the next one 20 ms later is past the limit.
    now = shownAt + 2'999'999'999 - 20'000'000;
    frame();
    EXPECT_EQ(screen.spotTip, "Zora Sample") << "still shown at the last nanosecond";
    frame();
    EXPECT_EQ(screen.spotTip, "") << "gone after 3 s, the mouse still";
    EXPECT_FALSE(pointer().zoraTipShown);

    // A fresh tip, so its age can't be why it goes; only its point has moved.
    showTip();
    pointer().tipPoint = {point[0] + 500, point[1] + 500, point[2]};
    frame();
    EXPECT_EQ(screen.spotTip, "") << "gone once its point leaves the view";

    // Again a fresh tip at a point in view, leaving the window's size as the one thing changed.
    showTip();
    GameTestAccess::windowWidth(*game) = 0;
    GameTestAccess::windowHeight(*game) = 0;
    frame();
    EXPECT_EQ(screen.spotTip, "") << "a window of no size places no tip";
}

// The lot's mouse picks what the lot shows: the bed upstairs is out of reach while the ground storey is shown.
TEST_F(LotPointerGame, aClickPicksOnlyWhatTheLotShows) {
    // Guid and level are both asked for, so a bed on another level isn't taken by mistake.
    const auto bed = std::find_if(lot.sample().objects().begin(), lot.sample().objects().end(),
                                  [](const wrn::test::SampleObject& o) { return o.guid == kBedGuid && o.level == 2; });
    ASSERT_NE(bed, lot.sample().objects().end());
    const auto id = static_cast<std::uint32_t>(bed->id);
    const std::array<float, 3> point = middleOf(id);
    const std::array<float, 3> eye = camera().eye;
    // From the eye to the middle of the bed, not brought to unit length. Both picks use this same
    // ray, so only the storey shown can change their result.
    const std::array<float, 3> ray{point[0] - eye[0], point[1] - eye[1], point[2] - eye[2]};
    // Gives 0 when the ray meets nothing.
    const auto pickedId = [&] {
        const auto hit = GameTestAccess::lotMouseServices(*game).pick(eye, ray);
        return hit ? hit->id : 0u;
    };
    const auto drawn = std::find_if(scene().instances.begin(), scene().instances.end(),
                                    [id](const wrn::scene::Instance& each) { return each.objectId == id; });
    ASSERT_NE(drawn, scene().instances.end());
    const auto index = static_cast<std::size_t>(drawn - scene().instances.begin());
    const int level = drawn->level; // a frame may add instances
    // One below the bed's own level, which puts the bed above what is shown.
    GameTestAccess::lotView(*game).storey = level - 1;
    frame();
    ASSERT_EQ(GameTestAccess::shownInstances(*game).at(index), 0) << "the storey below shown";
    // Asks only that the bed isn't hit, for the ray may well meet something else that is shown.
    EXPECT_NE(pickedId(), id) << "hidden with the storey above the shown one";
    GameTestAccess::lotView(*game).storey = level;
    frame();
    ASSERT_NE(GameTestAccess::shownInstances(*game).at(index), 0);
    EXPECT_EQ(pickedId(), id);
}

// A Zora is picked where its pose puts it: with the Zora talking to one another, the selected one may ask another
// something, so the pointer over that Zora hovers it, names it and doesn't light it.
class TalkingZoraPointer : public LotPointerGame {
protected:
    TalkingZoraPointer() : LotPointerGame(true) {}

    // A point on the Zora's body as the lot poses it: above where it stands, between its hips and its shoulders.
    std::array<float, 3> onZora(std::int16_t zora) {
        // Elements 3, 7 and 11 of the world matrix are the actor's position, and 0.9 is added to
        // its height. The actor has to be posed by a frame first, or the point is out of date.
        for (const wrn::scene::Actor& actor : scene().actors)
            if (actor.id == zora) return {actor.world.m[3], actor.world.m[7], actor.world.m[11] + 0.9f};
        ADD_FAILURE() << "Zora " << zora << " isn't drawn";
        return {};
    }
    std::int16_t unselectedZora() {
        // Takes the first Zora of the sample who isn't selected, since the selected one is the one
        // who would do the asking.
        for (const std::int16_t zora : lot.sample().zora())
            if (zora != life->selected()) return zora;
        ADD_FAILURE() << "a household of one";
        return 0;
    }
};

TEST_F(TalkingZoraPointer, aHoveredZoraIsNamedAndNotLitUntilTheFreeCameraComesOn) {
    wrn::ui::Screen& screen = GameTestAccess::screen(*game);
    const std::int16_t zora = unselectedZora();
    GameTestAccess::lotView(*game).wallMode = 2; // no wall stands between the camera and the Zora
    frame();                                     // posed
    mouseOver(onZora(zora));
    EXPECT_EQ(mouse().hoverObject, static_cast<std::uint32_t>(zora));
    EXPECT_EQ(shown.back(), 44);
    const std::string name = screens().fullName(*life, zora);
    EXPECT_EQ(screen.spotTip, name);
    EXPECT_TRUE(pointer().zoraTipShown);
    EXPECT_EQ(pointer().zoraTipAt, now) << "timed from the frame it was hovered in";
    EXPECT_EQ(renderer.highlightId, 0u) << "a hovered Zora isn't lit";

    // Hovering something else must drop the name at once, long before its three seconds are over.
    mouseOver(fridgePoint());
    EXPECT_EQ(mouse().hoverObject, static_cast<std::uint32_t>(objectOf(kFridgeGuid)));
    EXPECT_EQ(screen.spotTip, "") << "another object takes the Zora's name away";

    // Hovered again and given a world tip too, so that the free camera has both to clear. The
    // assertions make sure both are there beforehand.
    mouseOver(onZora(zora));
    ASSERT_EQ(screen.spotTip, name);
    GameTestAccess::lotMouseServices(*game).showWorldTip(fridgePoint(), "a tip");
    ASSERT_TRUE(GameTestAccess::worldTip(*game).shown);
    auto& freeCamera = GameTestAccess::freeCameraPart(*game);
    freeCamera = makePart<FreeCamera>(wrn::camera::Config{});
    // Entered directly, so the pointer learns of the free camera only in the frame below.
    freeCamera->enter(GameTestAccess::orbit(*game));
    frame();
    EXPECT_EQ(screen.spotTip, "") << "the free camera takes the Zora's name away";
    EXPECT_FALSE(pointer().zoraTipShown);
    EXPECT_FALSE(GameTestAccess::worldTip(*game).shown) << "and the world tip";
    mouseOver(fridgePoint());
    // The earlier hover is kept, not reset to 0, although the mouse is now over the fridge.
    EXPECT_EQ(mouse().hoverObject, static_cast<std::uint32_t>(zora)) << "nothing is hovered anew under it";
}

TEST_F(LotPointerGame, controlSetsANewDoorAsideOnlyWhileStayingWithoutAPress) {
    setMode(LotUi::buy);
    screens().pickedObject = kDoorGuid;
    // The frame turns the object picked in the catalog into one held by the hand.
    frame();
    ASSERT_NE(hand().held, 0u);
    control = true;
    // Control is already down, so the press alone is what holds the door in the hand.
    mouse().handPressed = true;
    frame();
    EXPECT_FALSE(hand().stashed) << "not during a hand press";
    mouse().handPressed = false;
    frame();
    EXPECT_TRUE(hand().stashed) << "Control sets it aside";
    // Setting the door aside empties the hand, but the purchase isn't given up: the door returns
    // when Control is released.
    EXPECT_EQ(hand().held, 0u);
    GameTestAccess::lotView(*game).wallMode = 2; // walls down, so that the ray meets the door
    mouseOver(middleOf(objectOf(kDoorGuid)));
    EXPECT_EQ(pointer().underHand, objectOf(kDoorGuid)) << "the door it would replace";
    EXPECT_EQ(shown.back(), 21);
    control = false;
    frame();
    EXPECT_FALSE(hand().stashed) << "released, it is back in the hand";
    // Asks only that something is held again, not that it has its former id; the guid below shows
    // that it is still a door.
    EXPECT_NE(hand().held, 0u);
    EXPECT_EQ(hand().buyingGuid, kDoorGuid);
}

TEST_F(LotPointerGame, aCarriedObjectIsAimedAtByWhereItWasGrabbed) {
    const std::uint32_t lamp = boughtLamp(6, 12);
    ASSERT_EQ(hand().click(*life, lamp).kind, BuyHand::Paid::pickedUp);
    // What a press on the lamp would leave: grabbed 0.75 above the point where it stands, with the
    // offset marked as valid.
    mouse().handGrabbed = true;
    mouse().handPressed = true;
    mouse().handGrabOffset = {0, 0, 0.75f};
    mouse().handGrabOffsetValid = true;
    frame();
    ASSERT_TRUE(pointer().dragging);
    // The button is let go, but the lamp stays in the hand and the grab offset keeps its effect.
    mouse().handPressed = false;
    mouse().handGrabbed = false;
    mouseOver(groundOver(5, 5));
    ASSERT_TRUE(pointer().floorPoint);
    const std::array<float, 3> floor = *pointer().floorPoint;
    const std::array<float, 2> below = pixelOf(floor);
    // The same floor point raised by the grab height. The distance between the two pixels is how
    // far the ray must be moved for the lamp to hang from where it was grabbed.
    const std::array<float, 2> above = pixelOf({floor[0], floor[1], floor[2] + 0.75f});
    EXPECT_FLOAT_EQ(pointer().dragOffset[0], below[0] - above[0]);
    EXPECT_FLOAT_EQ(pointer().dragOffset[1], below[1] - above[1]);
    // Pixel rows count downwards, so a positive offset lies lower in the window.
    EXPECT_GT(pointer().dragOffset[1], 0) << "the ray aims below the mouse";

    hand().cancel(*life);
    // `dragging` is brought up to date by the frame, not by the cancel itself.
    frame();
    EXPECT_FALSE(pointer().dragging) << "an empty hand carries nothing";
}

TEST_F(LotPointerGame, theEyedropperNamesTheObjectAndTheSledgehammerLightsTheFloorItWouldBreak) {
    const std::uint32_t lamp = boughtLamp(6, 12);
    screens().tool = LotUi::eyedropper;
    frame();
    mouseOver(middleOf(lamp));
    EXPECT_EQ(GameTestAccess::screen(*game).worldTip, "Sample lamp");
    // The tool's target goes to the live lot as well as to the tip, and both must be gone once
    // another tool is chosen.
    EXPECT_EQ(life->hovered, static_cast<std::int16_t>(lamp)) << "the live lot's tool target";
    screens().tool = LotUi::hand;
    frame();
    EXPECT_EQ(GameTestAccess::screen(*game).worldTip, "") << "hidden with another tool";
    EXPECT_EQ(life->hovered, 0);

    setMode(LotUi::build);
    screens().tool = LotUi::sledgehammer;
    frame();
    // Somewhere along a row through the house the sledgehammer meets a wall it would break.
    for (float x = 1; x < 15 && !pointer().tileHighlight; x += 0.5f) {
        std::array<float, 3> point = life->scenePointAt(x, 5.5f, 1, scene());
        // Raised above the floor, so that the ray is aimed at the height of a wall.
        point[2] += 1.2f;
        mouseOver(point);
    }
    ASSERT_TRUE(pointer().tileHighlight);
    // Stops here if there is none, since the lines below read through both optionals.
    ASSERT_TRUE(renderer.tileHighlight) << "handed to the renderer";
    EXPECT_EQ(renderer.tileHighlight->instance, pointer().tileHighlight->instance);
    EXPECT_EQ(renderer.tileHighlight->onWall, pointer().tileHighlight->onWall);
    // The tool and the mode change before the same frame, which has to clear the pointer's
    // highlight and the renderer's copy.
    screens().tool = LotUi::eyedropper;
    setMode(LotUi::buy);
    EXPECT_FALSE(pointer().tileHighlight) << "cleared on leaving";
    EXPECT_FALSE(renderer.tileHighlight);
}

TEST_F(LotPointerGame, theToolStepsShowTheHistoriesAndClearTheHandsToolTarget) {
    const std::uint32_t lamp = boughtLamp(6, 12);
    // Forgets the purchase made above. Otherwise it could still be undone, and `canUndo` would
    // stay true after the sale is taken back.
    hand().clearHistory(*life);
    ASSERT_EQ(hand().click(*life, lamp).kind, BuyHand::Paid::pickedUp);
    ASSERT_TRUE(hand().sell(*life));
    // The screens learn of the history only in a frame, so one follows each change.
    frame();
    EXPECT_TRUE(screens().canUndo);
    EXPECT_FALSE(screens().canRedo);
    ASSERT_TRUE(hand().undo(*life));
    frame();
    // One undo empties the history, so picking the lamp up and selling it count as a single step.
    EXPECT_FALSE(screens().canUndo);
    EXPECT_TRUE(screens().canRedo);
    // A target left by some other tool is played here; the hand must clear it with no move of the
    // mouse.
    life->hovered = 5;
    frame();
    EXPECT_EQ(life->hovered, 0) << "the hand has no tool target";
}

TEST_F(LotPointerGame, buyAndBuildModeTakeTheCameraLastChosenForThemAndLiveModeTheLiveCamera) {
    wrn::test::writeFile(install.addRes("The Zora 2") / "UserData" / "Cameras" / "lot.txt",
                         "camera Build sample\n"
                         "zoom 1 (60 40 20) (50 40 30) (1 1 1) (900 900 900) (60 45 30) (70 55 40)\n"
                         "camera Ceiling sample\n"
                         "zoom 1 (50 10) (50 40) (1 1) (900 900) (70 50) (80 60)\n");
    Orbit& orbit = GameTestAccess::orbit(*game);
    orbit.config = wrn::camera::parse("camera Live sample\n"
                                      "zoom 1 (300 60 15) (50 40 30) (1 1 1) (900 900 900) (60 45 30) (70 55 40)\n")
                       .at(0);
    // Asked anew at each use, since each change of mode may switch the camera.
    const auto current = [this] { return GameTestAccess::lotCamera(*game); };
    setMode(LotUi::buy);
    EXPECT_EQ(current(), Game::buildCamera) << "the build camera at first";
    EXPECT_TRUE(screens().cameraKindOne);
    EXPECT_FALSE(screens().cameraKindTwo);
    setMode(LotUi::build);
    EXPECT_EQ(current(), Game::buildCamera);
    // Toggled in build mode but checked again in buy mode at the end, as the two share one choice.
    game->toggleLotCamera(Game::ceilingCamera);
    frame();
    EXPECT_EQ(current(), Game::ceilingCamera) << "a toggle is kept";
    EXPECT_TRUE(screens().cameraKindTwo);
    setMode(LotUi::live);
    EXPECT_EQ(current(), Game::liveCamera);
    // Neither button is lit in live mode, yet the ceiling camera is still remembered for the next
    // change to buy mode.
    EXPECT_FALSE(screens().cameraKindOne || screens().cameraKindTwo);
    setMode(LotUi::buy);
    EXPECT_EQ(current(), Game::ceilingCamera) << "the camera last chosen for buying and building";
}

TEST_F(LotPointerGame, theLotsCursorsReachTheGamesCursorsAndTheHourglassCoversThemWhileALotLoads) {
    // The recorder of the fixture would keep the cursors to itself, so the game's own function is
    // put back before anything is shown.
    GameTestAccess::lotMouseServices(*game).showCursor = ownShowCursor;
    Cursors& cursors = GameTestAccess::cursors(*game);
    const std::uint32_t lamp = boughtLamp(6, 12);
    mouseOver(middleOf(lamp));
    EXPECT_EQ(cursors.wanted, 25);
    EXPECT_EQ(cursors.current, 25);

    // The promise is never fulfilled, so its future is valid but not ready, just as while a lot is
    // loading.
    std::promise<Game::LoadedSimulation> loading;
    GameTestAccess::lotSimulation(*game) = loading.get_future();
    // The game's whole frame is run here, where the fixture's own frame() would update only the
    // lot.
    GameTestAccess::frame(*game);
    EXPECT_TRUE(cursors.busy);
    EXPECT_EQ(cursors.current, Cursors::kBusy);
    // An empty future means that no load is under way.
    GameTestAccess::lotSimulation(*game) = {};
    GameTestAccess::frame(*game);
    EXPECT_FALSE(cursors.busy);
    // The wanted cursor was kept under the hourglass, so it returns without the mouse moving.
    EXPECT_EQ(cursors.current, cursors.wanted) << "the lot's cursor back";
}

} // namespace
} // namespace app
