#include "seen_walls.h"
#include "wall_game.h"

#include "app/tools/wall_drawing.h"
#include "content/lot/build_records_writer.h"
#include "diag/timings.h"
#include "formats/package/package_image.h"
#include "scene/lot/lot_scene.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/saving/lot/lot_simulation_save.h"
#include "support/captured_warnings.h"
#include "support/sample_window.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace app::handtest {
namespace {

using mergetest::keptWalls;
using mergetest::trianglesOf;
using mergetest::wallRecords;
using wrn::scene::Part;

class WallRedraw : public WallGame {
protected:
    explicit WallRedraw(const wrn::test::SampleInstallOptions& options = {}) : WallGame(options) {}

    wrn::scene::Scene& shown() { return GameTestAccess::lotScene(*game); }

    // The lot as it is now, built whole over the same assets.
    wrn::scene::Scene fresh() {
        wrn::scene::SceneBuilder builder{.assets = life->assets};
        wrn::scene::addLot(builder, record(), lot.sample().lotPackage(), false);
        return std::move(builder.scene);
    }

    // The shown walls look as a whole build of the lot draws them: triangles, records and kept walls.
    void expectLikeFresh(const char* when) {
        SCOPED_TRACE(when);
        const wrn::scene::Scene whole = fresh();
        EXPECT_EQ(trianglesOf(shown(), {Part::kWall, Part::kWallHub}),
                  trianglesOf(whole, {Part::kWall, Part::kWallHub}));
        EXPECT_EQ(wallRecords(shown()), wallRecords(whole));
        EXPECT_EQ(keptWalls(shown()), keptWalls(whole));
    }

    std::size_t wallCount() { return shown().lotWalls->walls.size(); }

    std::optional<std::size_t> lampInstance(std::uint32_t lamp) {
        for (const wrn::scene::PlacedObject& placed : shown().placedObjects)
            if (placed.objectId == lamp && placed.instance >= 0) return static_cast<std::size_t>(placed.instance);
        return std::nullopt;
    }
};

TEST_F(WallRedraw, theStandingTestAsksTheDrawnObjectsAndTheWorld) {
    const std::uint32_t lamp = drawnObject();
    ASSERT_NE(lamp, 0u);
    const std::optional<std::size_t> instance = lampInstance(lamp);
    ASSERT_TRUE(instance);
    wrn::sim::World& world = life->simulation->world();
    wrn::scene::PlacedObject& placed =
        *std::find_if(shown().placedObjects.begin(), shown().placedObjects.end(),
                      [&](const wrn::scene::PlacedObject& p) { return p.instance == static_cast<int>(*instance); });
    struct Row {
        const char* what;
        std::function<void()> set;
        const wrn::sim::World* world;
        std::size_t instance;
        std::optional<bool> answer;
    };
    const Row rows[] = {
        {"no live lot", [] {}, nullptr, *instance, true},
        {"no placed object's instance", [] {}, &world, std::size_t{1} << 30, true},
        {"an id past the world's", [&] { placed.objectId = 40000; }, &world, *instance, std::nullopt},
        {"a live object", [&] { placed.objectId = lamp; }, &world, *instance, true},
        {"removed but kept", [&] { world.keepSold(*world.find(static_cast<std::int16_t>(lamp))); }, &world, *instance,
         false},
        {"gone",
         [&] {
             world.restoreKept(*world.findIncludingRemoved(static_cast<int>(lamp)));
             world.remove(*world.find(static_cast<std::int16_t>(lamp)));
             world.purge();
         },
         &world, *instance, std::nullopt},
    };
    for (const Row& row : rows) {
        row.set();
        EXPECT_EQ(standingTest(shown(), row.world)(row.instance), row.answer) << row.what;
    }
}

TEST_F(WallRedraw, aDrawnWallShowsAsAWholeBuildDrawsItAndUndoAndRedoFollow) {
    expectLikeFresh("as shown");
    const std::size_t before = wallCount();
    press(2, 2);
    moveTo(5.2f, 2.1f);
    release();
    EXPECT_EQ(wallCount(), before + 3);
    expectLikeFresh("built");

    ASSERT_TRUE(hand().undo(*life));
    EXPECT_EQ(wallCount(), before);
    expectLikeFresh("undone");
    ASSERT_TRUE(hand().redo(*life));
    EXPECT_EQ(wallCount(), before + 3);
    expectLikeFresh("redone");
}

// The sample with its window, whose walls are compared with a whole build of the lot as the game would save it
// now: its build records and the objects where the simulation has them. Each case runs kSeedsPerCase seeds from
// its first.
class WindowedWallRedraw : public WallRedraw, public testing::WithParamInterface<std::uint32_t> {
protected:
    WindowedWallRedraw() : WallRedraw({.window = true}) {}

    // The lot package as a save now fills it, written beside the sample's, built whole.
    wrn::scene::Scene savedAndBuilt() {
        wrn::dbpf::PackageImage image = wrn::dbpf::readImage(wrn::test::readFile(lot.sample().lotPackage()));
        wrn::sim::fillLotPackage(
            image, *life->simulation, nullptr, {}, [](std::int16_t) { return std::nullopt; },
            [](std::int16_t) { return std::nullopt; }, [](std::int16_t) { return std::vector<wrn::xobj::Effect>{}; },
            [](std::int16_t) { return std::nullopt; });
        wrn::content::putBuildRecords(image, record());
        const std::filesystem::path file = folder / "saved.package";
        wrn::test::writeFile(file, wrn::dbpf::writeImage(image));
        wrn::scene::SceneBuilder builder{.assets = life->assets};
        wrn::scene::addLot(builder, wrn::content::loadLot(file), file, false);
        return std::move(builder.scene);
    }
    void expectLikeSaved(const std::string& when) {
        SCOPED_TRACE(when);
        const wrn::scene::Scene whole = savedAndBuilt();
        EXPECT_EQ(trianglesOf(shown(), {Part::kWall, Part::kWallHub}),
                  trianglesOf(whole, {Part::kWall, Part::kWallHub}));
        EXPECT_EQ(wallRecords(shown()), wallRecords(whole));
        EXPECT_EQ(keptWalls(shown()), keptWalls(whole));
    }

    // The live windows of the lot, in id order.
    std::vector<std::uint32_t> windows() {
        std::vector<std::uint32_t> found;
        wrn::sim::World& world = life->simulation->world();
        for (std::int16_t id = 1; id <= world.highestId; ++id)
            if (const wrn::sim::SimObject* object = world.find(id);
                object && wrn::sim::guidOf(*object) == wrn::test::sample::kWindowGuid)
                found.push_back(static_cast<std::uint32_t>(id));
        return found;
    }
    // The hand's object put down on the ground storey's tile, turned to its walls; taken back where it doesn't fit.
    // The route point takes the lot's axes the other way round.
    void putDown(std::array<int, 2> tile) {
        hand().moved(*life, {life->scenePointAt(float(tile[1]) + 0.5f, float(tile[0]) + 0.5f, 1, scene()), 1});
        if (hand().click(*life, 0).kind == BuyHand::Paid::refused || hand().held != 0) hand().cancel(*life);
    }

    wrn::test::TempFolder folder;
};

constexpr std::uint32_t kSeedsPerCase = 10;

// Seeded runs of mixed steps through the game: wall drags, demolitions, windows bought and moved with the hand along
// the rooms' north and south walls, the front door carried off and put back, undo and redo. After each step's
// redraw and recut the shown walls, with the windows' and the door's holes, look as a whole build of the lot as a
// save would write it draws them. A run starts where the one before left the game, all its steps undone.
TEST_P(WindowedWallRedraw, mixedStepsLeaveTheShownWallsAsAWholeBuildOfTheSavedLotDrawsThem) {
    for (const char* facing : {"n", "s", "e", "w"})
        life->assets.materialNames.push_back(std::string("sample-door_0_0_0_") + facing + "_wallmask_txmt");
    wrn::sim::setFunds(life->globals(), 1000000);
    const auto door = static_cast<std::uint32_t>(lot.sample().frontDoor());
    game->recutWalls();
    expectLikeSaved("as shown");
    ASSERT_EQ(windows().size(), 1u);
    std::size_t held = 0;
    for (std::uint32_t seed = GetParam(); seed < GetParam() + kSeedsPerCase; ++seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> coordinate(2, 14);
        std::uniform_int_distribution<int> alongWall(2, 13);
        std::uniform_int_distribution<int> kind(0, 6);
        for (int step = 0; step < 8; ++step) {
            const int what = kind(random);
            const std::array<int, 2> from{coordinate(random), coordinate(random)};
            const std::array<int, 2> to{coordinate(random), coordinate(random)};
            // By the north wall's inside or the south wall's, clear of the wall between the rooms (a window beside it
            // may be turned to it).
            int along = alongWall(random);
            if (along == 7 || along == 8) along += 4;
            const std::array<int, 2> wallTile{along, random() % 2 == 0 ? 14 : 1};
            modifiers = {what == 1, false, false}; // Control demolishes
            if (what <= 1) drag(from, to);
            if (what == 2) {
                hand().buy(*life, wrn::test::sample::kWindowGuid, {});
                putDown(wallTile);
            }
            if (what == 3 && !windows().empty()) {
                const std::vector<std::uint32_t> standing = windows();
                hand().click(*life, standing[random() % standing.size()]);
                held += hand().held != 0 ? 1 : 0;
                life->update(0, shown());
                game->recutWalls();
                putDown(wallTile);
            }
            if (what == 4) {
                hand().held = door;
                game->recutWalls();
                hand().held = 0;
            }
            if (what == 5) hand().undo(*life);
            if (what == 6) hand().redo(*life);
            modifiers = {};
            life->update(0, shown()); // the frame draws the objects where they now stand, then the walls are cut
            game->recutWalls();
            expectLikeSaved("seed " + std::to_string(seed) + " step " + std::to_string(step));
            if (HasFailure()) return;
        }
        while (hand().undo(*life)) {
        }
        hand().redoList.clear();
    }
    EXPECT_GT(held, 0u) << "windows were picked up";
}

// A hundred seeds in cases short enough for a loaded machine.
INSTANTIATE_TEST_SUITE_P(Seeds, WindowedWallRedraw, testing::Range(1u, 101u, kSeedsPerCase));

TEST_F(WallRedraw, aRedrawTimesItsStepsAndSendsOnlyWhatChanged) {
    game->startWallManager();
    ASSERT_TRUE(walls().add(kStyle, "plaster", "plaster", segment(2, 2, 3, 2)));
    GameTestAccess::litRail(*game) = 3;
    renderer.calls.clear();
    renderer.replacedMeshes.clear();
    wrn::diag::setTimings(true);
    wrn::diag::takeTimings();
    GameTestAccess::wallsChanged(*game);
    const std::string timings = wrn::diag::takeTimings();
    wrn::diag::setTimings(false);
    for (const char* step :
         {"walls: draw again:", "walls: build again:", "walls: put in the scene:", "walls: upload:", "walls: show:"})
        EXPECT_EQ(wrn::test::occurrences(timings, step), 1u) << step << "\n" << timings;
    EXPECT_FALSE(GameTestAccess::litRail(*game)) << "the merge moves instances";

    std::vector<std::string> upload;
    for (const std::string& call : renderer.calls)
        if (call != "setShapeColor" && call != "setRefusedLook") upload.push_back(call);
    ASSERT_GE(upload.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(upload.begin(), upload.begin() + 3),
              (std::vector<std::string>{"addMaterials", "addMeshes", "replaceMeshes"}));
    ASSERT_EQ(renderer.replacedMeshes.size(), 1u);
    const std::vector<std::size_t> replaced = renderer.replacedMeshes[0];
    EXPECT_FALSE(replaced.empty()) << "the new wall's mesh";
    EXPECT_LT(replaced.size(), shown().lotWalls->instances.size()) << "only what changed";
    EXPECT_TRUE(std::is_sorted(replaced.begin(), replaced.end()));
    EXPECT_EQ(std::adjacent_find(replaced.begin(), replaced.end()), replaced.end());
    EXPECT_EQ(std::count(upload.begin(), upload.end(), "setImages"), 0) << "the light map was tall enough";
    EXPECT_EQ(renderer.shown.size(), shown().instances.size()) << "shown again";

    // Nothing changed since: no new material or picture, no mesh sent again.
    const std::size_t materials = shown().materials.size();
    const std::size_t pictures = shown().images.size();
    renderer.replacedMeshes.clear();
    GameTestAccess::wallsChanged(*game);
    EXPECT_EQ(shown().materials.size(), materials);
    EXPECT_EQ(shown().images.size(), pictures);
    ASSERT_EQ(renderer.replacedMeshes.size(), 1u);
    EXPECT_TRUE(renderer.replacedMeshes[0].empty());
}

} // namespace
} // namespace app::handtest
