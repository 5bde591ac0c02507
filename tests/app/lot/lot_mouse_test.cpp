/*
 * Feeds mouse events to a game showing a lot and compares the calls that reach a recording fake,
 * in order, with the expected list. The fake also supplies the answers the mouse code asks for,
 * such as what is hit, whether the lot is played and whether the player can pay, so a test sets
 * these before its events. Its log grows until a test clears it, while the cursor, drag and pick
 * state are read from the game's own LotMouse. Two tests call the ground menu directly or through
 * the seams, and the phone book test needs no game.
 */
#include "app/lot/lot_mouse.h"

#include "../game/game_events_fixture.h"
#include "app/camera/orbit.h"
#include "app/camera/screen_ray.h"
#include "app/lot_ui/lot_ui.h"
#include "app/panels/pie_menu.h"
#include "support/fake_lot_mouse_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace app {
namespace {

// The ground menu's one choice.
wrn::sim::PieChoice goHere() {
    wrn::sim::PieChoice choice;
    choice.name = "Go Here";
    return choice;
}

using gametest::motion;
using gametest::Place;
using gametest::press;
using gametest::release;
using Calls = std::vector<std::string>;

// A shown, played lot whose mouse takers record their calls.
class LotMouseTest : public gametest::GameEventsTest {
protected:
    // Events reach the real lot mouse code through the seam set here, and what that code asks or
    // tells ends in the recorder. The lambda holds the game by reference, so it must not be called
    // once that game is gone.
    Game& lotGame() {
        Game& made = gameIn(Place::lot);
        made.takeWindowSize(true);
        GameTestAccess::seams(made).lotMouse = [&made](const wrn::platform::Event& event, float x, float y) {
            GameTestAccess::lotMouseEvent(made, event, x, y);
        };
        takers.attach(GameTestAccess::lotMouseServices(made));
        return made;
    }
    LotMouse& mouse(Game& made) { return GameTestAccess::lotMouse(made); }
    LotUi& lotUi(Game& made) { return *GameTestAccess::lotUi(made); }
    // Writes the mode and tool straight into the lot UI, without any button click. The tool comes
    // as an int so that loops can pass bare numbers.
    void setMode(Game& made, int mode, int tool) {
        lotUi(made).mode = mode;
        lotUi(made).tool = static_cast<LotUi::Tool>(tool);
    }

    // One recorder serves the whole test, even when a loop calls lotGame() again for each row.
    // Calls and answers carry over from row to row, so each loop that compares the log per row
    // clears it at the row's end.
    wrn::test::RecordingLotMouse takers;
};

// In these tests an id of 0 is a hit on something that is no object, such as a wall or the
// terrain. That differs from an empty optional, where the pick finds nothing. The distance is
// measured along the pick ray.
wrn::scene::Picker::Hit hitOn(std::uint32_t id, float distance = 2, std::size_t instance = 0) {
    return {.instance = instance, .distance = distance, .id = id};
}

TEST_F(LotMouseTest, BabyNamesTakeTheMouseWhileOpenAndTheQuitBoxIsClosed) {
    Game& made = lotGame();
    *GameTestAccess::dialogWindows(made)[2] = 7; // the baby-name dialog
    // Starts from another cursor, so that the 1 expected below has to come from the events.
    mouse(made).cursor = 5;
    handle(made, {press(30, 40), motion(31, 40), release(31, 40)});
    EXPECT_EQ(takers.calls, (Calls{"babyNamesMouseDown", "babyNamesMouseMoved", "babyNamesReleased"}));
    EXPECT_EQ(mouse(made).cursor, 1);
    // The point follows the motion to 31 and doesn't stay at the press's 30.
    EXPECT_EQ(mouse(made).uiPoint.x, 31);
}

TEST_F(LotMouseTest, ChangeAppearanceTurnsItsZoraViewAndPutsTheMouseBack) {
    Game& made = lotGame();
    *GameTestAccess::dialogWindows(made)[5] = 9; // Change Appearance
    // The game's address only serves as a non-null window handle to compare with the focus. There
    // is no Window behind it, so it must not be dereferenced.
    wrn::platform::Window* window = reinterpret_cast<wrn::platform::Window*>(&made);
    scripted.focus = window;
    // At scale 2 window pixels are halved on the way in, so a press at 100 starts the turn at 50
    // and a motion to 140 turns to 70. On the way out they are doubled: the turn's start at 15, 25
    // warps the mouse to 30, 50.
    GameTestAccess::uiScale(made) = 2;
    takers.turnStart = {15, 25};

    handle(made, {motion(100, 100)});
    EXPECT_EQ(mouse(made).cursor, 1);
    // Only this answer changes between the two motions at the same pixel, so the cursor depends on
    // being over the Zora's view.
    takers.overView = true;
    handle(made, {motion(100, 100)});
    EXPECT_EQ(mouse(made).cursor, 27);
    log.clear();
    handle(made, {press(100, 100), motion(140, 100), release(140, 100)});
    EXPECT_EQ(takers.calls, (Calls{"startTurn 50", "turnTo 70", "endTurn"}));
    EXPECT_EQ(log, (Calls{"hide cursor", "show cursor"}));
    ASSERT_EQ(scripted.warps.size(), 1u);
    EXPECT_EQ(scripted.warps[0], (std::array<float, 2>{30, 50}));
}

TEST(PhoneBookAnswer, AnswersTheFirstShownRequestAndShowsTheNextWaitingOne) {
    using wrn::sim::request_state::kAnswered;
    using wrn::sim::request_state::kShown;
    using wrn::sim::request_state::kWaiting;
    struct Row {
        std::string name;
        std::vector<std::int32_t> before;
        std::optional<std::uint16_t> pick;
        std::vector<std::int32_t> after;
        short answer; // of the answered request
    };
    // The third row has the waiting request ahead of the shown one. The shown one, at index 1, is
    // answered with 0 for the missing pick, and then the waiting one at index 0 becomes shown, so
    // the queue's order doesn't matter for which is answered.
    const std::vector<Row> rows{
        {"two shown: the second stays shown", {kShown, kShown}, 42, {kAnswered, kShown}, 42},
        {"one shown, one waiting: the waiting one is shown", {kShown, kWaiting}, 42, {kAnswered, kShown}, 42},
        {"no pick answers 0", {kWaiting, kShown}, std::nullopt, {kShown, kAnswered}, 0},
        {"none shown changes nothing", {kWaiting, kAnswered}, 42, {kWaiting, kAnswered}, 0},
    };
    for (const Row& row : rows) {
        PhoneBookQueue queue;
        for (std::int32_t state : row.before)
            queue.entries.push_back({.request = {}, .state = state, .answer = 0});
        answerPhoneBook(queue, row.pick);
        std::vector<std::int32_t> states;
        short answer = 0;
        for (const auto& entry : queue.entries) {
            states.push_back(entry.state);
            // A request answered with 0 leaves this at 0, just as when none was answered. The
            // comparison of the states tells the two apart.
            if (entry.state == kAnswered && entry.answer != 0) answer = entry.answer;
        }
        EXPECT_EQ(states, row.after) << row.name;
        EXPECT_EQ(answer, row.answer) << row.name;
    }
}

TEST_F(LotMouseTest, TheHandsGrabbingPressAndItsReleaseDontPlaceButTheNextPressAndReleaseDo) {
    Game& made = lotGame();
    setMode(made, LotUi::buy, LotUi::hand);
    // Object 5 lies at distance 2 along the ray, and the hand point is 1, 1, 0. Both offsets
    // checked below are worked out from these numbers.
    takers.hit = hitOn(5, 2);
    takers.clickPicksUp = true;
    takers.handPoint = std::array<float, 3>{1, 1, 0};

    handle(made, {press(600, 300)});
    EXPECT_EQ(takers.calls, (Calls{"pick", "handClick 5"}));
    EXPECT_EQ(mouse(made).cursor, 26);
    EXPECT_TRUE(mouse(made).handGrabbed);
    ASSERT_TRUE(mouse(made).handGrabOffsetValid);
    // The grab offset is the hit point less the hand point; the screen offset the hand point's pixel less the mouse.
    const wrn::render::Camera camera = GameTestAccess::orbit(made).camera();
    const std::array<float, 3> ray = screenRay(camera, 1280, 800, 600, 300);
    // The hit point is the eye plus twice the ray. The hand point to subtract is 1 in x and y and
    // 0 in z, which is what the conditional gives.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(mouse(made).handGrabOffset[i], camera.eye[i] + 2 * ray[i] - (i < 2 ? 1.0f : 0.0f), 1e-4);
    const std::array<float, 2> drawn = screenPoint(camera, 1280, 800, {1, 1, 0});
    EXPECT_NEAR(mouse(made).handScreenOffset[0], drawn[0] - 600, 1e-3);
    EXPECT_NEAR(mouse(made).handScreenOffset[1], drawn[1] - 300, 1e-3);

    takers.calls.clear();
    // The release that ends the grabbing press must not count as a click, or the object would be
    // put down as soon as it was picked up. The motion in between only turns the hand.
    handle(made, {motion(610, 300), release(610, 300)});
    EXPECT_EQ(takers.calls, (Calls{"dragTurnHand 610 300"}));
    EXPECT_EQ(mouse(made).cursor, 26);

    takers.calls.clear();
    // This press and release together make a single hand click. It carries id 0 and asks for no
    // pick, although the fake would still report object 5.
    handle(made, {press(700, 300), release(700, 300)});
    EXPECT_EQ(takers.calls, (Calls{"handClick 0"}));
    EXPECT_EQ(mouse(made).cursor, 1);
    EXPECT_FALSE(mouse(made).handPressed);
}

TEST_F(LotMouseTest, TheWallToolStartsNothingOverTheUiAndTakesItsPressAndDragReleaseElsewhere) {
    Game& made = lotGame();
    gametest::addTopWindow(made); // 800 x 600 at the top left
    ASSERT_TRUE(GameTestAccess::screen(made).over(10, 10));
    setMode(made, LotUi::build, LotUi::walls);
    ToolPoint& walls = mouse(made).toolPoints[LotUi::walls];

    // The pixel 900, 700 lies outside the 800 x 600 window, so the tool gets its point there. The
    // presses and releases at 10, 10 and 20, 20 are over the UI.
    handle(made, {motion(900, 700)});
    ASSERT_TRUE(walls.point);
    EXPECT_EQ(*walls.point, (std::array<float, 2>{900, 700}));
    // A press over the UI takes the tool's point away and isn't passed on to the tool.
    handle(made, {press(10, 10)});
    EXPECT_FALSE(walls.point);
    EXPECT_TRUE(takers.calls.empty());

    handle(made, {press(900, 700)});
    EXPECT_TRUE(walls.dragging) << "the press starts the tool's drag";
    // Once the drag has begun outside the UI it belongs to the tool until the release, so a
    // release over a window still reaches it. Otherwise the wall drag would be left hanging.
    handle(made, {motion(20, 20), release(20, 20)});
    EXPECT_EQ(takers.calls, (Calls{"toolButton 4 true", "toolButton 4 false"}));
    EXPECT_FALSE(walls.dragging);
    ASSERT_TRUE(walls.point); // a drag keeps its point over the UI
    EXPECT_EQ(*walls.point, (std::array<float, 2>{20, 20}));
    takers.calls.clear();
    // Counts just the tool's release and not the whole log, since no drag is under way and other
    // calls aren't the matter here.
    handle(made, {release(900, 700)});
    EXPECT_EQ(std::count(takers.calls.begin(), takers.calls.end(), "toolButton 4 false"), 0)
        << "a release without the tool's press isn't the tool's";
}

TEST_F(LotMouseTest, EveryBuildToolTakesItsPressAndTheStairsNoteMotion) {
    for (int tool : {4, 6, 7, 8, 10, 9, 5}) {
        Game& made = lotGame();
        setMode(made, LotUi::build, tool);
        handle(made, {motion(900, 700), press(900, 700)});
        EXPECT_EQ(takers.calls, (Calls{fmt::format("toolButton {} true", tool)})) << tool;
        // The motion sent before the press is noted for the stairs tool alone; the flag stays
        // false for the other tools in the list.
        EXPECT_EQ(mouse(made).stairsMoved, tool == LotUi::stairs) << tool;
        takers.calls.clear();
    }
}

TEST_F(LotMouseTest, TheDesignToolOpensOnAReleaseOverThePaidPressedObject) {
    Game& made = lotGame();
    setMode(made, LotUi::buy, LotUi::design);
    takers.hit = hitOn(8);
    takers.designable = true;
    // The press picks the object and checks the price, then the release picks again. The dialog
    // opens only when both picks give the same object, and designKeep follows the opening.
    handle(made, {press(500, 400), release(500, 400)});
    EXPECT_EQ(takers.calls, (Calls{"pick", "canPay 15", "pick", "openDesign 8 at 500 400 price 15", "designKeep 8",
                                   "clearHighlight"}));
    EXPECT_EQ(mouse(made).designObject, 8u);

    // A release elsewhere opens nothing.
    takers.calls.clear();
    handle(made, {press(500, 400)});
    // The hit changes from 8 to 9 between press and release, so the second pick no longer matches
    // the pressed object.
    takers.hit = hitOn(9);
    handle(made, {release(520, 400)});
    EXPECT_EQ(takers.calls, (Calls{"pick", "canPay 15", "pick"}));
}

TEST_F(LotMouseTest, TheDesignToolExplainsAPressItCantTake) {
    struct Row {
        std::string name;
        bool designable;
        bool canPay;
        std::uint32_t text;
    };
    // The last number in each row picks the text to show. The 15 in the first row is a text number
    // and has nothing to do with the price of 15.
    for (const Row& row : std::vector<Row>{{"can't pay", true, false, 15}, {"not designable", false, true, 16}}) {
        Game& made = lotGame();
        setMode(made, LotUi::build, LotUi::design);
        takers.hit = hitOn(8);
        takers.designable = row.designable;
        takers.canPay = row.canPay;
        handle(made, {press(500, 400), release(500, 400)});
        // The shift binds before the or, so text 15 becomes 0x8D000F and text 16 becomes 0x8D0010.
        const std::string tip = "showWorldTip " + ui->text(0x7FA7DC7C, 0x8D << 16 | row.text, 1);
        EXPECT_NE(std::find(takers.calls.begin(), takers.calls.end(), tip), takers.calls.end()) << row.name;
        EXPECT_EQ(std::count_if(takers.calls.begin(), takers.calls.end(),
                                [](const std::string& call) { return call.starts_with("openDesign"); }),
                  0)
            << row.name;
        // With 0 kept here, the release has no pressed object to match and can't open the dialog.
        EXPECT_EQ(mouse(made).designPress, 0u) << row.name;
        takers.calls.clear();
    }
}

TEST_F(LotMouseTest, TheEyedropperAndSledgehammerActOnTheRelease) {
    struct Row {
        std::string name;
        int mode;
        int tool;
        std::optional<wrn::scene::Picker::Hit> hit;
        std::optional<std::uint32_t> fence;
        std::optional<std::uint32_t> covering;
        Calls calls; // after the release's pick
    };
    // A hit with id 0 sends the sledgehammer to smashBuilt in build mode but to useBuyTool in buy
    // mode. The eyedropper asks for both the covering and the fence on any hit, and falls back to
    // useBuyTool when neither is there. With no hit at all it skips both questions and uses id 0.
    const std::vector<Row> rows{
        {"sledgehammer on a wall", LotUi::build, LotUi::sledgehammer, hitOn(0), {}, {}, {"smashBuilt 0"}},
        {"sledgehammer on an object", LotUi::build, LotUi::sledgehammer, hitOn(6), {}, {}, {"useBuyTool 6"}},
        {"sledgehammer in buy mode", LotUi::buy, LotUi::sledgehammer, hitOn(0), {}, {}, {"useBuyTool 0"}},
        {"eyedropper on a fence",
         LotUi::build,
         LotUi::eyedropper,
         hitOn(0),
         31,
         {},
         {"eyedropCovering", "fenceAt", "showEyedropTip", "clearHighlight", "eyedropFence 31"}},
        {"eyedropper on a covering",
         LotUi::build,
         LotUi::eyedropper,
         hitOn(0),
         {},
         44,
         {"eyedropCovering", "fenceAt", "showEyedropTip", "clearHighlight", "pickCovering 44"}},
        {"eyedropper on an object",
         LotUi::buy,
         LotUi::eyedropper,
         hitOn(6),
         {},
         {},
         {"eyedropCovering", "fenceAt", "useBuyTool 6"}},
        {"eyedropper on nothing", LotUi::buy, LotUi::eyedropper, std::nullopt, {}, {}, {"useBuyTool 0"}},
    };
    for (const Row& row : rows) {
        Game& made = lotGame();
        setMode(made, row.mode, row.tool);
        takers.hit = row.hit;
        takers.fence = row.fence;
        takers.covering = row.covering;
        handle(made, {press(500, 400)});
        // The press doesn't even pick, so what counts is the thing under the mouse at the release.
        EXPECT_TRUE(takers.calls.empty()) << row.name;
        handle(made, {release(500, 400)});
        Calls expected{"pick"};
        expected.insert(expected.end(), row.calls.begin(), row.calls.end());
        EXPECT_EQ(takers.calls, expected) << row.name;
        takers.calls.clear();
    }
}

TEST_F(LotMouseTest, ALiveClickOnAHoveredObjectAsksItsPartsMenuAndOnTheGroundTheGroundMenu) {
    Game& made = lotGame();
    mouse(made).hoverObject = 12;
    // The fake answers partAt 12 with 112, and the menu must be asked of that part, not of the
    // hovered object. The true is the shift key held at the press.
    handle(made, {motion(300, 200), gametest::withShift(press(300, 200))});
    // An empty menu opens nothing and the press goes on to the lot UI and the camera.
    EXPECT_EQ(takers.calls, (Calls{"partAt 12", "pieMenu 112 true"}));

    takers.calls.clear();
    mouse(made).hoverObject = 0;
    // The first press is released before the next one, so that the second counts as a new click.
    // With no object hovered, it picks the ground instead.
    handle(made, {release(300, 200), press(300, 200)});
    EXPECT_EQ(takers.calls, (Calls{"pick"})); // nothing hit: no ground menu
}

TEST_F(LotMouseTest, TheGroundMenuOpensOnTerrainAndFloorsOnly) {
    struct Row {
        std::string name;
        std::string instance;
        wrn::scene::Part part;
        int level;
        int drawWord;
        bool opens;
        Calls calls;
    };
    // The storey asked for counts from the ground level, 3 here: a floor at level 4 gives 4 - 3 +
    // 1 = 2. Terrain at level 0 still asks for level 1.
    const std::vector<Row> rows{
        {"terrain", "terrain", wrn::scene::Part::kScenery, 0, 0, true, {"pick", "groundPieMenu level 1"}},
        {"second storey", "floor", wrn::scene::Part::kFloor, 4, 0, true, {"pick", "groundPieMenu level 2"}},
        {"pool water", "pool water", wrn::scene::Part::kFloor, 3, 0, false, {"pick"}},
        {"drawn otherwise", "floor", wrn::scene::Part::kFloor, 3, 2, false, {"pick"}},
        {"a wall", "wall", wrn::scene::Part::kWall, 3, 0, false, {"pick"}},
    };
    for (const Row& row : rows) {
        Game& made = lotGame();
        wrn::scene::Scene& scene = GameTestAccess::lotScene(made);
        scene.groundLevel = 3;
        scene.instances.resize(2);
        scene.instances[1].name = row.instance;
        scene.instances[1].part = row.part;
        scene.instances[1].level = row.level;
        scene.instances[1].drawWord = row.drawWord;
        // The hit names instance 1, so the check must read the name, part and level of the
        // instance that was hit and not of the first one.
        takers.hit = hitOn(0, 3, 1);
        takers.groundMenu = {.destination = 77, .menu = {goHere()}};
        EXPECT_EQ(GameTestAccess::openGroundMenu(made, 640, 400), row.opens) << row.name;
        EXPECT_EQ(takers.calls, row.calls) << row.name;
        // The menu's object becomes the destination that came with the ground menu, so a choice
        // made in it is meant for 77.
        if (row.opens) {
            EXPECT_EQ(mouse(made).pieObject, 77u) << row.name;
        }
        takers.calls.clear();
    }
}

TEST_F(LotMouseTest, TheGroundMenuNeedsAHitAPlayedLotAndChoices) {
    Game& made = lotGame();
    GameTestAccess::lotScene(made).instances.resize(1);
    GameTestAccess::lotScene(made).instances[0].name = "terrain";
    EXPECT_FALSE(GameTestAccess::openGroundMenu(made, 640, 400)); // no hit
    takers.hit = hitOn(0);
    EXPECT_FALSE(GameTestAccess::openGroundMenu(made, 640, 400)); // no choices
    takers.groundMenu.menu = {goHere()};
    // The hit and the choices stay in place, so only the lot not being played can refuse the menu
    // now.
    takers.played = false;
    EXPECT_FALSE(GameTestAccess::openGroundMenu(made, 640, 400));
    // The first try stops after its pick and the second after an empty menu. The third adds
    // nothing, since the played lot is checked before picking.
    EXPECT_EQ(takers.calls, (Calls{"pick", "pick", "groundPieMenu level 1"}));
}

// A scripted run's ground click and hover reach the same ground menu and pick point as the player's mouse.
TEST_F(LotMouseTest, TheScriptedGroundClickAndHoverUseTheLotsGroundMenuAndPickPoint) {
    Game& made = lotGame();
    GameSeams& seams = GameTestAccess::seams(made);
    GameTestAccess::lotScene(made).instances.resize(1);
    GameTestAccess::lotScene(made).instances[0].name = "terrain";
    // An empty result means that no menu opened; otherwise the seam gives back the destination's
    // id.
    EXPECT_EQ(seams.openGroundMenu(640, 400), std::nullopt) << "nothing hit";
    takers.hit = hitOn(0);
    takers.groundMenu = {.destination = 77, .menu = {goHere()}};
    EXPECT_EQ(seams.openGroundMenu(640, 400), std::optional<std::int16_t>(77));
    EXPECT_TRUE(GameTestAccess::pieMenuUi(made)->isOpen());
    EXPECT_EQ(takers.calls, (Calls{"pick", "pick", "groundPieMenu level 1"}));

    seams.setLotPickPoint(320, 240);
    ASSERT_TRUE(mouse(made).pickPoint);
    EXPECT_EQ(*mouse(made).pickPoint, (std::array<float, 2>{320, 240}));
}

TEST_F(LotMouseTest, AMotionWithTheLeftButtonUpSetsTheLotPickPoint) {
    Game& made = lotGame();
    handle(made, {motion(320, 240)});
    ASSERT_TRUE(mouse(made).pickPoint);
    EXPECT_EQ(*mouse(made).pickPoint, (std::array<float, 2>{320, 240}));
    // Cleared so that a point found after the next events could only come from them. The left
    // button is down during that motion, which must leave the point empty.
    mouse(made).pickPoint.reset();
    takers.played = false; // no played lot: the press goes to the lot UI and the camera
    handle(made, {press(320, 240), motion(330, 240)});
    EXPECT_FALSE(mouse(made).pickPoint);
    EXPECT_TRUE(takers.calls.empty());
}

TEST_F(LotMouseTest, WithoutAPlayedLotTheToolsAndTheHandTakeNothing) {
    Game& made = lotGame();
    takers.played = false;
    for (int tool : {LotUi::hand, LotUi::design, LotUi::eyedropper, LotUi::walls}) {
        setMode(made, tool == LotUi::walls ? LotUi::build : LotUi::buy, tool);
        handle(made, {press(500, 400), release(500, 400)});
    }
    // The log isn't cleared between tools, so this one check covers all four, and it rules out
    // even a pick.
    EXPECT_TRUE(takers.calls.empty());
}

} // namespace
} // namespace app
