/*
 * Checks the parts of the viewer that can be computed without drawing: the orbit that frames a
 * scene, the level and focus chosen from the arguments, the window title, and the lighting state
 * for a lot's saved hour. Small scenes, options and lots are built in memory, passed to the
 * functions under test, and the results compared with fixed values or with the content library's
 * own answer.
 */
#include "app/lot_light/saved_lighting_state.h"
#include "app/viewer/viewer_view.h"

#include "content/settings/lighting.h"
#include "sim/core/sim_globals.h"

#include <gtest/gtest.h>

#include <vector>

namespace app {
namespace {

// Builds a scene with one instance at each place and, if asked, a terrain instance far away at
// (100, 100, 0). Instances refer to meshes by index, so "terrain" must stay at 0 and "box" at 1.
wrn::scene::Scene sceneAt(const std::vector<std::array<float, 3>>& places, bool terrain) {
    wrn::scene::Scene scene;
    scene.meshes.push_back({});
    scene.meshes[0].name = "terrain";
    scene.meshes.push_back({});
    scene.meshes[1].name = "box";
    for (const auto& place : places) {
        wrn::scene::Instance instance;
        instance.mesh = places.size() == 1 ? -1 : 1; // an instance without a mesh counts too
        instance.transform = wrn::scene::Transform::at(place[0], place[1], place[2], 0);
        scene.instances.push_back(instance);
    }
    if (terrain) {
        wrn::scene::Instance ground;
        ground.mesh = 0;
        ground.transform = wrn::scene::Transform::at(100, 100, 0, 0);
        scene.instances.push_back(ground);
    }
    return scene;
}

TEST(ViewerView, framesEveryInstanceButTheTerrain) {
    // The focus lies midway between (2, 3, 0) and (12, 7, 4), which is (7, 5, 2). Were the terrain
    // counted, its place at 100, 100 would pull the focus far off.
    Orbit two = framingOrbit(sceneAt({{2, 3, 0}, {12, 7, 4}}, true));
    EXPECT_EQ(two.focus, (Orbit::Point{7, 5, 2}));
    EXPECT_FLOAT_EQ(two.distance, 12);
    EXPECT_FLOAT_EQ(framingOrbit(sceneAt({{2, 3, 0}}, true)).distance, 10);
    // With nothing but terrain there is nothing to frame, so the orbit must keep the values of a
    // default Orbit.
    const Orbit plain;
    const Orbit onlyTerrain = framingOrbit(sceneAt({}, true));
    EXPECT_EQ(onlyTerrain.focus, plain.focus);
    EXPECT_EQ(onlyTerrain.distance, plain.distance);
}

TEST(ViewerView, showsTheAskedLevelAndLowersTheFocusForEachLevelHidden) {
    wrn::scene::Scene scene;
    scene.groundLevel = 1;
    Orbit orbit;
    orbit.focus = {4, 4, 10};
    struct Row {
        std::vector<const char*> arguments;
        int level;
        Orbit::Point focus;
    };
    // The focus drops 3 units for each level hidden below level 3: level 2 gives 10 - 3 = 7 and
    // level 1 gives 10 - 6 = 4. Levels 0 and 9 lie outside 1 to 3 and both end at 3, so 0 isn't
    // raised to the ground level. A focus given with --target is used as it stands, without
    // lowering.
    const std::vector<Row> rows = {
        {{"--level", "2"}, 2, {4, 4, 7}},
        {{"--level", "0"}, 3, {4, 4, 10}},
        {{"--level", "9"}, 3, {4, 4, 10}},
        {{"--level", "1"}, 1, {4, 4, 4}},
        {{"--level", "2", "--target", "1", "2", "3"}, 2, {1, 2, 3}},
    };
    for (const Row& row : rows) {
        const std::optional<ViewerOptions> options = parseViewerOptions(row.arguments);
        ASSERT_TRUE(options.has_value());
        const ViewerView view = viewerView(scene, *options, orbit, 3);
        EXPECT_EQ(view.view.level, row.level) << row.arguments[1];
        EXPECT_EQ(view.orbit.focus, row.focus) << row.arguments[1];
    }
}

TEST(ViewerView, titlesTheWallsStoreyAndRoofs) {
    // The walls are left at their default here, which must read as "up"; 1 reads as "cutaway" and
    // 2 as "down". The roofs are mentioned only when they are off.
    ViewerView view;
    view.groundLevel = 1;
    view.topLevel = 2;
    view.view.level = 1;
    view.view.roofs = true;
    EXPECT_EQ(viewerTitle(view), "Wrenhold - walls up, storey 1 of 2");
    view.view.walls = 1;
    view.view.level = 2;
    view.view.roofs = false;
    EXPECT_EQ(viewerTitle(view), "Wrenhold - walls cutaway, storey 2 of 2, roofs off");
    view.view.walls = 2;
    EXPECT_EQ(viewerTitle(view), "Wrenhold - walls down, storey 2 of 2, roofs off");
}

TEST(SavedLightingState, takesTheStateOfTheSavedHourWithPortalsAndNoWeather) {
    const wrn::content::Lighting lighting = wrn::content::readLightingText(
        "lightingState day\nend\nlightingState evening\nend\nlightingState night\nend\nlightingState morning\nend\n"
        "lightingState nightNoPortals\nend\nlightingState vacationNight\nend\n");
    wrn::content::LightingConditions plain;
    plain.seasons = false;
    plain.vacation = false;
    plain.portals = true;
    wrn::content::Lot lot;
    // A lot without simulator globals counts as saved at hour 8. The literal "day" pins the
    // result, since comparing two computed names alone would also pass if both were wrong in the
    // same way.
    EXPECT_EQ(savedLightingState(lighting, lot),
              wrn::content::lotLightingState(lighting, wrn::sim::timeOfDay(8), plain));
    EXPECT_EQ(savedLightingState(lighting, lot), "day");
    for (const int hour : {23, 6, 18, 12}) {
        lot.simulatorGlobals.assign(6, 0);
        lot.simulatorGlobals[0] = static_cast<std::int16_t>(hour);
        EXPECT_EQ(savedLightingState(lighting, lot),
                  wrn::content::lotLightingState(lighting, wrn::sim::timeOfDay(hour), plain))
            << hour;
    }
    // The globals still hold the six entries assigned in the loop's last pass, so index 0, the
    // hour, exists.
    lot.simulatorGlobals[0] = 23;
    EXPECT_EQ(savedLightingState(lighting, lot), "night");
}

} // namespace
} // namespace app
