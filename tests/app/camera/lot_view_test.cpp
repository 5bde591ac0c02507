/*
 * Checks LotView without keys: how start frames a scene and picks storeys, how setWallMode maps an
 * index to walls and roofs, and how changeLevel moves between storeys. start overwrites both the
 * view and the orbit handed to it, so the first test fills them with other values beforehand. The
 * later tests set fields by hand and read back the state together with captured log lines, since a
 * call that changes nothing must log no view line.
 */
#include "app/camera/lot_view.h"

#include "support/program_output.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

wrn::scene::Instance at(float x, float y, float z, int level, int mesh) {
    wrn::scene::Instance instance;
    instance.transform = wrn::scene::Transform::at(x, y, z, 0);
    instance.level = level;
    instance.mesh = mesh;
    return instance;
}

// Objects spanning x 0..20, y 0..8 on storeys 1 and 2, and terrain far off that the framing leaves out.
wrn::scene::Scene twoStoreyScene() {
    wrn::scene::Scene scene;
    scene.meshes.resize(2);
    // The mesh name is what sets the terrain apart from the chair; an instance reaches it through
    // its mesh index.
    scene.meshes[0].name = "terrain";
    scene.meshes[1].name = "chair";
    scene.instances = {at(-500, -500, 0, 1, 0), at(0, 0, 0, 1, 1), at(20, 8, 4, 2, 1)};
    scene.groundLevel = 1;
    return scene;
}

std::string stepsOf(const std::function<void()>& call) {
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
}

TEST(LotViewStart, framesWhatIsntTerrainAndShowsTheTopStoreyWithWallsAndRoofsUp) {
    const wrn::scene::Scene scene = twoStoreyScene();
    Orbit orbit;
    // Values that start has to replace: a leftover goal would keep the orbit in eased mode.
    orbit.distance = 77;
    orbit.goal = Orbit::Point{1, 2, 3};
    LotView view;
    view.wallMode = 2;
    view.roofsShown = false;
    view.eyeHeight = 4;
    view.start(scene, orbit);
    // The middle of x 0 to 20, y 0 to 8 and z 0 to 4. Had the terrain at -500 counted, the middle
    // would lie far off at negative x and y.
    EXPECT_EQ(orbit.focus, (Orbit::Point{10, 4, 2}));
    EXPECT_FLOAT_EQ(orbit.distance, 24);
    EXPECT_FALSE(orbit.goal) << "a new default orbit";
    EXPECT_EQ(view.wallMode, 0u);
    EXPECT_TRUE(view.roofsShown);
    EXPECT_EQ(view.eyeHeight, 1e9f);
    EXPECT_EQ(view.lowestStorey, 1);
    EXPECT_EQ(view.storey, 2);
    EXPECT_EQ(view.highestStorey, 2);
    EXPECT_EQ(view.wallViewIndex(), 3);
}

TEST(LotViewStart, takesTheLargestOfTheGroundTopAndRecordedStoreysAsTheHighest) {
    // The objects reach storey 2. A recorded top of -1 loses to that, a recorded 4 wins, and a
    // ground of 3 wins over both.
    const struct {
        int ground;
        int recorded;
        int highest;
    } rows[] = {{1, -1, 2}, {1, 4, 4}, {3, -1, 3}};
    for (const auto& row : rows) {
        wrn::scene::Scene scene = twoStoreyScene();
        scene.groundLevel = row.ground;
        scene.topLevel = row.recorded;
        Orbit orbit;
        LotView view;
        view.start(scene, orbit);
        EXPECT_EQ(view.highestStorey, row.highest) << row.ground << " " << row.recorded;
        EXPECT_EQ(view.lowestStorey, row.ground);
        // The starting storey follows the objects, whatever the ground or recorded storey says.
        EXPECT_EQ(view.storey, 2);
    }
}

TEST(LotViewStart, aTinyBoxIsSeenFromTenAndAnEmptySceneKeepsTheDefaultOrbit) {
    wrn::scene::Scene tiny = twoStoreyScene();
    // The box is only one unit wide, too small to set a useful distance, and 10 is expected
    // instead.
    tiny.instances = {at(5, 5, 0, 1, 1), at(6, 5, 0, 1, 1)};
    Orbit orbit;
    LotView view;
    view.start(tiny, orbit);
    EXPECT_EQ(orbit.focus, (Orbit::Point{5.5f, 5, 0}));
    EXPECT_EQ(orbit.distance, 10);

    Orbit empty;
    empty.distance = 5;
    // Starting the same view again replaces the storeys that the tiny scene left in it.
    view.start(wrn::scene::Scene{}, empty);
    EXPECT_EQ(empty.distance, Orbit{}.distance);
    EXPECT_EQ(empty.focus, Orbit{}.focus);
    EXPECT_EQ(view.storey, 0);
}

TEST(LotViewWalls, setsEachWallViewAndLogsOnlyAChange) {
    // One view goes through the rows in order, so each expectation depends on the row before.
    // Indexes outside 0 to 3 are clamped: 7 becomes 3, and -1 and -5 become 0, which is why -5
    // right after -1 logs nothing. A null line means that no view line may appear.
    const struct {
        int index;
        std::uint32_t wallMode;
        bool roofs;
        int current;
        const char* line;
    } rows[] = {
        {7, 0, true, 3, nullptr},             // from walls up with roofs: no change
        {0, 2, false, 0, "view: walls down"}, //
        {1, 1, false, 1, "view: walls cutaway"},
        {2, 0, false, 2, "view: walls up"},
        {7, 0, true, 3, "view: walls up with roofs"},
        {-1, 2, false, 0, "view: walls down"},
        {-5, 2, false, 0, nullptr},
    };
    LotView view;
    for (const auto& row : rows) {
        const std::string out = stepsOf([&] { view.setWallMode(row.index); });
        EXPECT_EQ(view.wallMode, row.wallMode) << row.index;
        EXPECT_EQ(view.roofsShown, row.roofs) << row.index;
        EXPECT_EQ(view.wallViewIndex(), row.current) << row.index;
        if (row.line)
            EXPECT_TRUE(wrn::test::hasLogLine(out, "step", row.line)) << out;
        else
            EXPECT_EQ(out.find("view: "), std::string::npos) << out;
    }
}

// Clearing roofsShown by hand with wall mode 0 gives the same state as index 2, so setting index 2
// is no change and logs nothing.
TEST(LotViewWalls, wallsUpWithoutRoofsIsTheWallsUpView) {
    LotView view;
    view.roofsShown = false;
    EXPECT_EQ(view.wallViewIndex(), 2);
    const std::string out = stepsOf([&] { view.setWallMode(2); });
    EXPECT_EQ(out.find("view: "), std::string::npos) << out;
}

TEST(LotViewStoreys, stepsWithinTheStoreysMovingTheFocusOnlyInDirectMode) {
    LotView view;
    view.lowestStorey = 1;
    view.storey = 1;
    view.highestStorey = 2;
    Orbit direct;
    std::string out = stepsOf([&] { view.changeLevel(+1, direct); });
    EXPECT_EQ(view.storey, 2);
    // One storey is 3 units of height: the focus starts at 0 and rises by 3 with the step.
    EXPECT_EQ(direct.focus[2], 3);
    EXPECT_TRUE(wrn::test::hasLogLine(out, "step", "view: storey 2")) << out;

    out = stepsOf([&] { view.changeLevel(+1, direct); });
    EXPECT_EQ(view.storey, 2) << "the highest storey";
    EXPECT_EQ(direct.focus[2], 3);
    EXPECT_EQ(out.find("view: "), std::string::npos) << out;

    Orbit eased;
    // Having a goal is what puts an orbit in eased mode; the first one had none.
    eased.goal = Orbit::Point{0, 0, 0};
    // Three down from storey 2 would be -1. It stops at 1, which is still a change and so still
    // logged.
    out = stepsOf([&] { view.changeLevel(-3, eased); });
    EXPECT_EQ(view.storey, 1) << "clamped to the lowest";
    EXPECT_EQ(eased.focus[2], 0) << "the camera height follows in eased mode";
    EXPECT_TRUE(wrn::test::hasLogLine(out, "step", "view: storey 1")) << out;
}

} // namespace
} // namespace app
