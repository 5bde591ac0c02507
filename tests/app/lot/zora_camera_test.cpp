/*
 * Checks how the lot camera finds a Zora in the posed scene, how far it steps the shown storey,
 * and what centring and tracking do to the orbit. The two free functions are run over tables of
 * rows, built on PosedZora and roomsOfTwoLevels. The fixture loads that same scene, pose and room
 * map into a Game, so the point (11, 0, 0) in the first table is also where the later tests expect
 * the camera to look. Those tests then read the result from the orbit's focus, goal and subject
 * and from the view's storey.
 */
#include "app/lot/zora_camera.h"

#include "../game/game_events_fixture.h"
#include "sim/core/sim_object.h"
#include "support/fake_lot_actions.h"
#include "support/room_map_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

using Point = std::array<float, 3>;
using wrn::scene::Transform;

// One tile in the simulation's fixed-point coordinates, with 16 bits of fraction: 1.5 tiles are
// stored as 98304.
constexpr std::int32_t kFixedOne = 65536;

// Nodes keep the order of the names, and a joint's transform in the pose is found by that same
// index, so reordering the names moves the joints.
std::shared_ptr<const wrn::scene::Rig> rigOf(std::vector<std::string> names) {
    auto rig = std::make_shared<wrn::scene::Rig>();
    for (std::string& name : names)
        rig->nodes.push_back({.name = std::move(name)});
    return rig;
}

wrn::scene::Actor actorOf(int id, std::shared_ptr<const wrn::scene::Rig> rig, const Transform& world) {
    wrn::scene::Actor actor;
    actor.id = id;
    actor.rig = std::move(rig);
    actor.world = world;
    return actor;
}

// Zora 5 posed at x 10 with its root one unit ahead and its head two up; its first actor has no rig.
struct PosedZora {
    wrn::scene::Scene scene;
    wrn::scene::ScenePose pose;

    // The pose holds two transforms for the middle actor however many names are passed, so a third
    // name gives a joint in the rig that has no pose. The root lands at 10 + 1 = 11; a quarter
    // turn swings its offset from x to y and gives (10, 1, 0).
    explicit PosedZora(float turn = 0, std::vector<std::string> joints = {"root_trans", "head"}) {
        // Shares id 5 with the next actor but has no rig, so a search that stopped at the first
        // matching id would find no joint here.
        scene.actors.push_back(actorOf(5, nullptr, Transform::at(-50, 0, 0, 0)));
        scene.actors.push_back(actorOf(5, rigOf(std::move(joints)), Transform::at(10, 0, 0, turn)));
        scene.actors.push_back(actorOf(6, rigOf({"root_trans"}), Transform::at(0, 20, 0, 0)));
        // Each entry pairs an index into scene.actors with that actor's joint transforms, relative
        // to the actor's own place.
        pose.actorJoints = {{0, {Transform::at(0, 0, 0, 0)}},
                            {1, {Transform::at(1, 0, 0, 0), Transform::at(0, 0, 2, 0)}},
                            {2, {Transform::at(0, 0, 1, 0)}}};
    }
};

void expectNear(const std::optional<Point>& got, const std::optional<Point>& expected, const std::string& name) {
    // A failed assertion leaves this helper but not the calling test, so the remaining rows are
    // still checked. It also guards the dereferences below, since past it both values are present
    // or both are empty.
    ASSERT_EQ(got.has_value(), expected.has_value()) << name;
    if (!got) return;
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR((*got)[i], (*expected)[i], 1e-5f) << name << " axis " << i;
}

TEST(ZoraJoint, FindsTheJointOfTheZorasFirstRiggedActorOrItsRoot) {
    // Zora 6 has just a root, so asking for its head gives the root at (0, 20, 0) raised by 1. The
    // "hand" row differs from "spine": the rig does name the joint, but at index 2 with two
    // transforms posed, and the answer is then empty instead of the root.
    const struct {
        const char* name;
        PosedZora posed;
        std::int16_t zora;
        std::string_view joint;
        std::optional<Point> expected;
    } rows[] = {
        {"a joint by name", PosedZora(), 5, "head", Point{10, 0, 2}},
        {"a missing joint falls back to the root", PosedZora(), 5, "spine", Point{11, 0, 0}},
        {"the actor's turn moves the joint", PosedZora(std::numbers::pi_v<float> / 2), 5, "root_trans",
         Point{10, 1, 0}},
        {"another Zora", PosedZora(), 6, "head", Point{0, 20, 1}},
        {"neither the joint nor the root", PosedZora(0, {"pelvis", "head"}), 5, "spine", std::nullopt},
        {"a joint past the posed joints", PosedZora(0, {"root_trans", "head", "hand"}), 5, "hand", std::nullopt},
        {"a Zora without an actor", PosedZora(), 7, "root_trans", std::nullopt},
    };
    for (const auto& row : rows)
        expectNear(zoraJoint(row.posed.scene, row.posed.pose, row.zora, row.joint), row.expected, row.name);
}

// Negative input stays negative in fixed point, which is how the rows below make an unknown place.
// Levels count from 1, so level 2 belongs to storey 2.
wrn::sim::SimObject zoraAt(float x, float y, std::int32_t level) {
    wrn::sim::SimObject zora;
    zora.x = static_cast<std::int32_t>(x * kFixedOne);
    zora.y = static_cast<std::int32_t>(y * kFixedOne);
    zora.level = level;
    return zora;
}

// A 4 × 4 lot of two levels: room 3 inside on both at the tile the simulation reads as (1, 2), room 4 outside at
// (3, 3) and the rest in no room.
wrn::sim::RoomMap roomsOfTwoLevels() {
    wrn::test::RoomMapBuilder rooms(4, 4, 0, 2);
    // The tile coordinates are given in the other order than in zoraAt: tile 2, 1 is where
    // zoraAt(1.5f, 2.5f) stands.
    for (int level = 0; level < 2; ++level)
        rooms.tile(level, 2, 1, 3).tile(level, 3, 3, 4);
    rooms.record({.number = 3, .level = 0, .quarterCount = 8, .outside = false});
    rooms.record({.number = 4, .level = 0, .quarterCount = 8, .outside = true});
    return rooms.build();
}

LotView storeysOneToThree(std::int32_t shown) {
    LotView view;
    view.lowestStorey = 1;
    view.highestStorey = 3;
    view.storey = shown;
    return view;
}

TEST(ZoraStoreyStep, GoesToAnIndoorZorasStoreyAndOnlyUpToAnOutdoorOne) {
    const wrn::sim::RoomMap rooms = roomsOfTwoLevels();
    // The step is the Zora's level less the shown storey: 2 - 1 = 1, or 1 - 3 = -2. Outdoors a
    // negative step becomes 0, and so it does without a room map, where indoors can't be told.
    // Both rows with an unknown coordinate have level 2 above storey 1, so a 0 there can't come
    // from the outdoor rule.
    const struct {
        const char* name;
        wrn::sim::SimObject zora;
        std::int32_t shown;
        bool withRooms;
        int step;
    } rows[] = {
        {"indoors on level 2 with storey 1 shown", zoraAt(1.5f, 2.5f, 2), 1, true, 1},
        {"indoors on level 1 with storey 3 shown", zoraAt(1.5f, 2.5f, 1), 3, true, -2},
        {"outdoors on level 2 from storey 1", zoraAt(0.5f, 0.5f, 2), 1, true, 1},
        {"outdoors on level 2 from storey 3", zoraAt(0.5f, 0.5f, 2), 3, true, 0},
        {"in an outside room from storey 3", zoraAt(3.5f, 3.5f, 1), 3, true, 0},
        {"without rooms from storey 3", zoraAt(1.5f, 2.5f, 1), 3, false, 0},
        {"an unknown place", zoraAt(-1, 2.5f, 2), 1, true, 0},
        {"an unknown second coordinate", zoraAt(1.5f, -1, 2), 1, true, 0},
        {"below the first level", zoraAt(1.5f, 2.5f, 0), 3, true, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(zoraStoreyStep(row.zora, row.withRooms ? &rooms : nullptr, storeysOneToThree(row.shown)), row.step)
            << row.name;
}

// A shown lot with Zora 5 posed, and the live lot's answers recorded.
class ZoraCameraTest : public gametest::GameEventsTest {
protected:
    // Storey 1 is shown while Zora 5 stands indoors on level 2, so centring on it has one storey
    // to climb. The orbit gets no goal here, which leaves it in direct mode.
    Game& lotGame() {
        Game& made = gameIn(gametest::Place::lot);
        const PosedZora posed;
        GameTestAccess::lotScene(made) = posed.scene;
        GameTestAccess::lotPose(made) = posed.pose;
        GameTestAccess::lotView(made) = storeysOneToThree(1);
        lot.rooms = roomsOfTwoLevels();
        lot.zoras[5] = zoraAt(1.5f, 2.5f, 2);
        lot.attach(GameTestAccess::lotActions(made));
        return made;
    }
    // Captures the point by value, so the subject may outlive the temporary passed in.
    static auto follows(const Point& point) {
        return [point] { return std::optional<Point>(point); };
    }

    // The attached actions answer from this member at the time of the call: tests change its zoras
    // and live fields after lotGame and the Game sees the new values.
    wrn::test::RecordingLotActions lot;
};

TEST_F(ZoraCameraTest, CentringShowsAnIndoorZorasStoreyStopsTrackingAndMovesTheFocusAtOnceInDirectMode) {
    Game& made = lotGame();
    Orbit& orbit = GameTestAccess::orbit(made);
    orbit.subject = follows({1, 1, 1});
    EXPECT_TRUE(GameTestAccess::centreOnZora(made, 5));
    EXPECT_EQ(GameTestAccess::lotView(made).storey, 2);
    EXPECT_FALSE(orbit.subject);
    EXPECT_EQ(orbit.focus[0], 11); // the storey step moved the height in direct mode before the focus was set
    EXPECT_EQ(orbit.focus[2], 0);
    EXPECT_FALSE(orbit.goal);
}

// A goal that is already set is what makes the mode eased. The root is at x 11, the constraint
// holds it to 8, and the result goes to the goal while the focus stays put.
TEST_F(ZoraCameraTest, CentringInEasedModeMovesTheGoalWithinTheConstraint) {
    Game& made = lotGame();
    Orbit& orbit = GameTestAccess::orbit(made);
    orbit.focus = {3, 3, 3};
    orbit.goal = Point{3, 3, 3};
    orbit.constraint = [](Point& point) { point[0] = std::min(point[0], 8.0f); };
    EXPECT_TRUE(GameTestAccess::centreOnZora(made, 5));
    EXPECT_EQ(orbit.goal, (Point{8, 0, 0}));
    EXPECT_EQ(orbit.focus, (Point{3, 3, 3})) << "the orbit eases there";
}

// No actor has id 9. The failed call must leave the earlier subject and the storey alone, and a
// tracked id of 0 means that no Zora has been tracked yet.
TEST_F(ZoraCameraTest, AZoraWithoutAPosedRootCantBeCentredOrTracked) {
    Game& made = lotGame();
    Orbit& orbit = GameTestAccess::orbit(made);
    orbit.subject = follows({1, 1, 1});
    EXPECT_FALSE(GameTestAccess::centreOnZora(made, 9));
    EXPECT_TRUE(orbit.subject) << "nothing happens";
    EXPECT_EQ(GameTestAccess::lotView(made).storey, 1);
    GameTestAccess::trackZora(made, 9);
    EXPECT_EQ(GameTestAccess::trackedZora(made), 0);
}

TEST_F(ZoraCameraTest, TrackingFollowsTheZorasRootAndTrackingItAgainStopsButKeepsItsId) {
    Game& made = lotGame();
    Orbit& orbit = GameTestAccess::orbit(made);
    GameTestAccess::trackZora(made, 5);
    EXPECT_EQ(GameTestAccess::trackedZora(made), 5);
    ASSERT_TRUE(orbit.subject);
    expectNear(orbit.subject(), Point{11, 0, 0}, "the root now");
    // Moves the posed root from 1 to 4 ahead of the actor at x 10. The subject must work out the
    // joint at each call, because a point stored when tracking began would still say 11.
    GameTestAccess::lotPose(made).actorJoints[1].second[0] = Transform::at(4, 0, 0, 0);
    expectNear(orbit.subject(), Point{14, 0, 0}, "the root as it is when asked");

    // Stopping clears the subject and keeps the id, so the id alone doesn't tell whether tracking
    // is on. The third call has the same id as the one before and must start again because the
    // subject is empty.
    GameTestAccess::trackZora(made, 5);
    EXPECT_FALSE(orbit.subject);
    EXPECT_EQ(GameTestAccess::trackedZora(made), 5);

    GameTestAccess::trackZora(made, 5);
    EXPECT_TRUE(orbit.subject) << "tracked again once it had stopped";
    GameTestAccess::trackZora(made, 6);
    EXPECT_EQ(GameTestAccess::trackedZora(made), 6);
    expectNear(orbit.subject(), Point{0, 20, 1}, "another Zora takes over");
}

TEST_F(ZoraCameraTest, TheTrackedZorasStoreyIsFollowedOnlyWhileTracking) {
    Game& made = lotGame();
    GameTestAccess::trackZora(made, 5);
    GameTestAccess::lotView(made).storey = 3;
    lot.zoras[5] = zoraAt(1.5f, 2.5f, 1); // indoors on the ground
    GameTestAccess::followZoraStorey(made);
    EXPECT_EQ(GameTestAccess::lotView(made).storey, 1);

    // The tracked id is still 5 after this. The Zora is now indoors on level 2, so following it
    // would show storey 2.
    GameTestAccess::orbit(made).subject = {};
    lot.zoras[5] = zoraAt(1.5f, 2.5f, 2);
    GameTestAccess::followZoraStorey(made);
    EXPECT_EQ(GameTestAccess::lotView(made).storey, 1) << "not tracking";

    GameTestAccess::trackZora(made, 5);
    lot.live = false;
    GameTestAccess::lotView(made).storey = 3;
    lot.zoras[5] = zoraAt(1.5f, 2.5f, 1);
    GameTestAccess::followZoraStorey(made);
    EXPECT_EQ(GameTestAccess::lotView(made).storey, 3) << "without a live lot";
}

} // namespace
} // namespace app
