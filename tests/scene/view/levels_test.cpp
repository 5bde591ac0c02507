/*
 * Checks how a view's wall setting, level, direction and eye height decide which instances of a
 * scene are shown, and how levels are counted. cutDown is tested on its own first; the sweep over
 * views then uses it as the expected answer for visibleInstances. visibleInstances returns one
 * byte per instance in instance order, and the wall tests read those bytes by fixed index into
 * wallScene. The remaining tests use one-instance scenes from tables, or small scenes built in
 * place.
 */
#include "scene/view/levels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using scene::Instance;
using scene::Part;
using scene::Underside;
using scene::View;
using scene::WallInfo;

// The wall runs from (0, 0) to (4, 0), so the y part of the view direction alone tells its two
// sides apart.
WallInfo wallAlongX(int level, bool front, bool back) {
    return WallInfo{
        .start = {0, 0}, .end = {4, 0}, .level = level, .cutFromFront = front, .cutFromBack = back, .cuttable = true};
}

// The records are indices into the scene's walls; the list may be empty.
Instance wallForm(int level, std::vector<int> records, bool cut) {
    Instance instance;
    instance.part = Part::kWall;
    instance.level = level;
    instance.wallRecords = std::move(records);
    instance.cutVersion = cut;
    return instance;
}

TEST(CutDown, FollowsTheWallsSettingAndTheSideTheCameraLooksAt) {
    // The wall runs along +x; a view direction with +y gives s < 0, with -y s > 0, along x s = 0.
    struct Row {
        std::string name;
        WallInfo wall;
        View view;
        bool cut;
    };
    // In these rows walls 0 cuts nothing, 2 cuts a cuttable wall of the viewed level whatever its
    // side flags, and 1 asks the flags. Near the wall's own direction no single side is seen: a y
    // part of 0.2 still counts as along and needs both flags, while -0.28 already counts as seeing
    // the front, so the front flag alone is enough.
    const std::vector<Row> rows{
        {"walls up", wallAlongX(1, true, true), View{.walls = 0, .level = 1, .direction = {0, -1}}, false},
        {"walls down", wallAlongX(1, false, false), View{.walls = 2, .level = 1}, true},
        {"not cuttable", WallInfo{.end = {4, 0}, .level = 1, .cutFromFront = true}, View{.walls = 2, .level = 1},
         false},
        {"other level", wallAlongX(0, true, true), View{.walls = 2, .level = 1}, false},
        {"front seen", wallAlongX(1, true, false), View{.walls = 1, .level = 1, .direction = {0, -1}}, true},
        {"front flag, back seen", wallAlongX(1, true, false), View{.walls = 1, .level = 1, .direction = {0, 1}}, false},
        {"back seen", wallAlongX(1, false, true), View{.walls = 1, .level = 1, .direction = {0, 1}}, true},
        {"along, one flag", wallAlongX(1, true, false), View{.walls = 1, .level = 1, .direction = {1, 0.2f}}, false},
        {"along, both flags", wallAlongX(1, true, true), View{.walls = 1, .level = 1, .direction = {-1, 0.2f}}, true},
        {"just off along", wallAlongX(1, true, false), View{.walls = 1, .level = 1, .direction = {0.96f, -0.28f}},
         true},
        {"no length", WallInfo{.level = 1, .cutFromFront = true, .cutFromBack = true, .cuttable = true},
         View{.walls = 1, .level = 1, .direction = {0, 1}}, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(scene::cutDown(row.wall, row.view), row.cut) << row.name;
}

// Two wall runs on level 1 (one cuttable from its front, one from both sides) and one on level 2, each in its full
// and cut form, with an object hung on the first run and one tied to a record that isn't there.
scene::Scene wallScene() {
    scene::Scene built;
    built.walls = {wallAlongX(1, true, false), wallAlongX(1, true, true), wallAlongX(2, true, true)};
    // Record r puts its full form at index 2 * r and its cut form at 2 * r + 1, so the runs fill 0
    // to 5, the hung object is 6 and the stray one 7. The tests below depend on this order.
    for (int record = 0; record < 3; ++record) {
        const int level = record == 2 ? 2 : 1;
        built.instances.push_back(wallForm(level, {record}, false));
        built.instances.push_back(wallForm(level, {record}, true));
    }
    Instance hung;
    hung.part = Part::kObject;
    hung.level = 1;
    hung.wallRecords = {0};
    built.instances.push_back(hung);
    Instance stray = hung;
    // One index below zero and one past the three walls, so both ends of the range are tried.
    stray.wallRecords = {-1, 7};
    built.instances.push_back(stray);
    return built;
}

TEST(VisibleInstances, ShowsExactlyOneFormOfEachWallRunInEveryView) {
    const scene::Scene built = wallScene();
    // Eight directions 45 degrees apart cover both sides and both end-on views. End-on with walls
    // 1, run 0 stays full because it has one flag, and run 1 is cut because it has both.
    const std::vector<std::array<float, 2>> directions{{1, 0},  {0.7071f, 0.7071f},   {0, 1},  {-0.7071f, 0.7071f},
                                                       {-1, 0}, {-0.7071f, -0.7071f}, {0, -1}, {0.7071f, -0.7071f}};
    for (int walls : {0, 1, 2})
        for (int level : {1, 2})
            for (const std::array<float, 2>& direction : directions) {
                const View view{.walls = walls, .level = level, .direction = direction};
                const std::vector<std::uint8_t> shown = scene::visibleInstances(built, view);
                // Stops the test here on a wrong size, since the fixed indices below would
                // otherwise read past the end.
                ASSERT_EQ(shown.size(), built.instances.size());
                for (std::size_t run = 0; run < 3; ++run) {
                    const bool full = shown[2 * run] != 0;
                    const bool cut = shown[2 * run + 1] != 0;
                    const int runLevel = built.walls[run].level;
                    if (runLevel > level) {
                        EXPECT_FALSE(full || cut) << "a run above the viewed level shows in neither form";
                        // The sum check below wants exactly one form, which does not hold for a
                        // run above the viewed level.
                        continue;
                    }
                    // The two bools add as ints: 0 means the run vanished, 2 means both forms are
                    // drawn over each other.
                    EXPECT_EQ(full + cut, 1) << walls << " " << level << " run " << run;
                    EXPECT_EQ(cut, scene::cutDown(built.walls[run], view)) << walls << " " << level << " run " << run;
                    if (runLevel != level) {
                        EXPECT_TRUE(full) << "another level keeps its full form";
                    }
                }
                // The hung object goes with its wall; the stray one's records are ignored.
                EXPECT_EQ(shown[6] != 0, !scene::cutDown(built.walls[0], view));
                EXPECT_EQ(shown[7], 1);
            }
}

TEST(VisibleInstances, WallsUpShowNoCutFormAndWallsDownOnlyTheViewedLevelsCutForms) {
    const scene::Scene built = wallScene();
    const std::vector<std::uint8_t> up = scene::visibleInstances(built, View{.walls = 0, .level = 2});
    // Read in pairs, each run gives 1, 0 for full and cut; the last two bytes are the hung and the
    // stray object.
    EXPECT_EQ(up, (std::vector<std::uint8_t>{1, 0, 1, 0, 1, 0, 1, 1}));
    const std::vector<std::uint8_t> down = scene::visibleInstances(built, View{.walls = 2, .level = 1});
    // Level 2's run lies above the viewed level and shows in neither form.
    EXPECT_EQ(down, (std::vector<std::uint8_t>{0, 1, 0, 1, 0, 0, 0, 1}));
}

TEST(VisibleInstances, FollowsEachPartsRule) {
    auto make = [](Part part, int level) {
        Instance instance;
        instance.part = part;
        instance.level = level;
        return instance;
    };
    struct Row {
        std::string name;
        Instance instance;
        View view;
        bool shown;
    };
    Instance hidden = make(Part::kScenery, 0);
    hidden.hidden = true;
    // A roof needs walls 0, roofs on and a level below the viewed one: level 1 passes here and
    // level 2 does not. Each failing roof row below breaks one of these.
    const View roofView{.walls = 0, .level = 2, .roofs = true};
    // The three grid parts differ by level once grids are on. With level 2 viewed, kGridBelow
    // shows on level 1 but not 2, and kGridLevel on 2 but not 1; kGroundGrid shows on the viewed
    // level and not above it.
    const std::vector<Row> rows{
        {"hidden", hidden, View{}, false},
        {"scenery above", make(Part::kScenery, 5), View{.level = 0}, true},
        {"roof below", make(Part::kRoof, 1), roofView, true},
        {"roof of the level", make(Part::kRoof, 2), roofView, false},
        {"roof, walls cut", make(Part::kRoof, 1), View{.walls = 1, .level = 2, .roofs = true}, false},
        {"roof, roofs off", make(Part::kRoof, 1), View{.level = 2}, false},
        {"upper floor", make(Part::kFloor, 2), View{.level = 1}, false},
        {"lower floor", make(Part::kFloor, 1), View{.level = 2}, true},
        {"skirt", make(Part::kLotSkirt, 0), View{.level = 0}, true},
        {"ground grid", make(Part::kGroundGrid, 1), View{.level = 1, .grids = true}, true},
        {"ground grid off", make(Part::kGroundGrid, 1), View{.level = 1}, false},
        {"ground grid above", make(Part::kGroundGrid, 2), View{.level = 1, .grids = true}, false},
        {"grid below, lower", make(Part::kGridBelow, 1), View{.level = 2, .grids = true}, true},
        {"grid below, same", make(Part::kGridBelow, 2), View{.level = 2, .grids = true}, false},
        {"grid level, same", make(Part::kGridLevel, 2), View{.level = 2, .grids = true}, true},
        {"grid level, lower", make(Part::kGridLevel, 1), View{.level = 2, .grids = true}, false},
        {"grid level, grids off", make(Part::kGridLevel, 2), View{.level = 2}, false},
        {"object above", make(Part::kObject, 3), View{.level = 2}, false},
    };
    for (const Row& row : rows) {
        scene::Scene built;
        built.instances = {row.instance};
        // The braces make a vector of one element holding 0 or 1, not a vector of that length.
        EXPECT_EQ(scene::visibleInstances(built, row.view), std::vector<std::uint8_t>{row.shown}) << row.name;
    }
}

TEST(VisibleInstances, ShowsUndersidesByTheirKindAndTheEyesHeight) {
    auto underside = [](Underside kind, int level, float height) {
        Instance instance;
        instance.part = Part::kFloor;
        instance.level = level;
        instance.underside = kind;
        instance.undersideHeight = height;
        return instance;
    };
    struct Row {
        std::string name;
        Instance instance;
        View view;
        bool shown;
    };
    // On or below the viewed level the kind decides: kAlwaysBelow shows regardless,
    // kWithUndersides only with undersides on. One level above, undersides must be on and the eye
    // must be lower than the underside: with a height of 6, an eye at 5 sees it and one at 7 does
    // not. Two levels above, even an eye at 0 sees nothing.
    const std::vector<Row> rows{
        {"kind 1 on the level", underside(Underside::kAlwaysBelow, 1, 3), View{.level = 1}, true},
        {"kind 1 below", underside(Underside::kAlwaysBelow, 0, 3), View{.level = 1}, true},
        {"kind 1 above", underside(Underside::kAlwaysBelow, 2, 6), View{.level = 1, .eyeHeight = 1}, false},
        {"kind 2, undersides off", underside(Underside::kWithUndersides, 1, 3), View{.level = 1}, false},
        {"kind 2, undersides on", underside(Underside::kWithUndersides, 1, 3), View{.level = 1, .undersides = true},
         true},
        {"above, eye below", underside(Underside::kWithUndersides, 2, 6),
         View{.level = 1, .undersides = true, .eyeHeight = 5}, true},
        {"above, eye over", underside(Underside::kWithUndersides, 2, 6),
         View{.level = 1, .undersides = true, .eyeHeight = 7}, false},
        {"above, undersides off", underside(Underside::kAlwaysBelow, 2, 6), View{.level = 1, .eyeHeight = 5}, false},
        {"two above", underside(Underside::kAlwaysBelow, 3, 9), View{.level = 1, .undersides = true, .eyeHeight = 0},
         false},
    };
    for (const Row& row : rows) {
        scene::Scene built;
        built.instances = {row.instance};
        EXPECT_EQ(scene::visibleInstances(built, row.view), std::vector<std::uint8_t>{row.shown}) << row.name;
    }
}

TEST(Levels, CountStoreysFromTheInstances) {
    scene::Scene roofOnly;
    Instance roof;
    roof.part = Part::kRoof;
    roof.level = 3;
    roofOnly.instances = {roof};
    // The roof on level 3 does not count as a storey, but everyLevel takes it in and gives 3 + 1 =
    // 4.
    EXPECT_EQ(scene::topLevel(roofOnly), 0);
    EXPECT_EQ(scene::everyLevel(roofOnly), 4);

    scene::Scene fences;
    fences.walls = {WallInfo{.level = 4, .notAStorey = true}, WallInfo{.level = 3}};
    // The level 4 run has only the wall marked notAStorey, so it is passed over. The level 3 run
    // also lists wall 1, which is a storey wall, and one such record is enough.
    fences.instances = {wallForm(4, {0}, false), wallForm(3, {0, 1}, false)};
    EXPECT_EQ(scene::topLevel(fences), 3) << "a run with a storey wall among its records counts";
    fences.instances.push_back(wallForm(5, {}, false));
    EXPECT_EQ(scene::topLevel(fences), 5) << "a run without records counts";

    scene::Scene levelTwo;
    Instance floor;
    floor.part = Part::kFloor;
    floor.level = 2;
    // Two floors on one level must not count twice.
    levelTwo.instances = {floor, floor};
    EXPECT_EQ(scene::everyLevel(levelTwo), 3);
    EXPECT_EQ(scene::topLevel(levelTwo), 2);

    scene::Scene empty;
    EXPECT_EQ(scene::everyLevel(empty), 1);
    EXPECT_EQ(scene::topLevel(empty), 0);
    Instance low = floor;
    // Taken as it is, -2 would give a count of -1; the results stay at the empty scene's 1 and 0.
    low.level = -2;
    empty.instances = {low};
    EXPECT_EQ(scene::everyLevel(empty), 1);
    EXPECT_EQ(scene::topLevel(empty), 0);

    // groundLevel follows this field, although the only instance lies on level -2.
    empty.groundLevel = 2;
    EXPECT_EQ(scene::groundLevel(empty), 2);
}

} // namespace
} // namespace wrn::test
