/*
 * Checks the scene a lot task builds against the same steps done by hand, and tests on their own
 * the live camera, the saved view and the sea level that go with it. The task fixtures start it on
 * a second thread and wait for it, so tests read its results and the recorded calls once it has
 * ended. One Assets object, one renderer and one set of services are shared by the builds of a
 * test. The placed and night fixtures add a neighborhood, a footprint and a late hour to that
 * base, while the saved view tests write small packages of their own.
 */
#include "app/lot/lot_task.h"

#include "app/lot/lot_in_neighborhood.h"
#include "app/lot_light/saved_lighting_state.h"
#include "app/viewer/viewer_view.h"
#include "content/lot/lot_reader.h"
#include "content/settings/lighting.h"
#include "formats/package/qfs.h"
#include "scene/lot/lot_scene.h"
#include "scene/view/levels.h"
#include "support/captured_warnings.h"
#include "support/fake_lot_task_services.h"
#include "support/painted_terrain_grid.h"
#include "support/program_output.h"
#include "support/raw_package.h"
#include "support/sample_lot_scene.h"
#include "support/stub_renderer.h"
#include "support/temp_folder.h"
#include "support/ui_package.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace app {
namespace {

namespace fs = std::filesystem;
using wrn::savedcamera::ViewState;

// Minus half pi, in radians.
constexpr float kQuarterTurn = -1.5707964f;
// Each bracket lists one value per zoom level. The first holds the distances, so this camera
// ranges from 15 to 300, and the third gives the height offset of 1 that the orbit is later
// checked for.
constexpr const char* kLiveCamera = "camera Live sample\n"
                                    "zoom 1 (300 60 15) (50 40 30) (1 1 1) (900 900 900) (60 45 30) (70 55 40)\n";
// Two values in each bracket make two zoom levels, the count expected of the free camera.
constexpr const char* kFreeCamera = "camera CameraMan sample\n"
                                    "zoom 1 (40 20) (60 60) (1 1) (800 800) (10 10) (20 20)\n";

// The group stays at its default; a saved view is told apart by its type and the instance made
// from the camera's name.
wrn::test::RawEntry cameraEntry(std::uint32_t instance, std::vector<std::uint8_t> bytes) {
    wrn::test::RawEntry entry;
    entry.type = wrn::savedcamera::kType;
    entry.instance = instance;
    entry.bytes = std::move(bytes);
    return entry;
}

// Rewrites the package with one more resource after its own, in place of any of its own of the same type and
// instance (as the saved view is looked up).
void addResource(const fs::path& path, wrn::test::RawEntry added) {
    wrn::test::RawPackageBuilder builder;
    builder.indexMinorVersion = 2;
    {
        // The inner block closes the package before the same path is written over. By then the
        // builder holds its own copy of the bytes it needs.
        wrn::dbpf::Package package(path);
        for (const wrn::dbpf::IndexEntry& entry : package.entries) {
            // Entries are read out decompressed and added as plain bytes, so the old directory of
            // compressed entries would no longer describe them.
            if (entry.key.type == wrn::dbpf::kCompressionDirectoryType) continue;
            // The group isn't compared: an entry with the same type and instance goes whatever its
            // group.
            if (entry.key.type == added.type && entry.key.instance == added.instance) continue;
            wrn::test::RawEntry kept;
            kept.type = entry.key.type;
            kept.group = entry.key.group;
            kept.instance = entry.key.instance;
            kept.instanceHigh = entry.key.instanceHigh;
            kept.bytes = package.read(entry);
            builder.add(std::move(kept));
        }
    }
    builder.add(std::move(added));
    wrn::test::writeFile(path, builder.build());
}

// The stub renderer noting each `prepare`, the thread it ran on and the scene's instances.
class PreparingRenderer : public wrn::test::StubRenderer {
public:
    Prepared prepare(const wrn::scene::Scene& scene) const override {
        // Called on the task's thread while the fields belong to a fixture on the test's thread,
        // so both sides take the lock.
        const std::lock_guard<std::mutex> held(lock);
        threads.push_back(std::this_thread::get_id());
        instances = scene.instances.size();
        return std::make_unique<wrn::test::StubPrepared>();
    }
    // These are mutable because prepare is const and still has to record its calls.
    mutable std::mutex lock;
    mutable std::vector<std::thread::id> threads;
    // Holds the count of the last scene prepared, not a sum over calls.
    mutable std::size_t instances = 0;
};

// Owns what the task borrows. The inputs carry a pointer to the renderer and a future that calls
// back into the fixture, so they can't be used once the fixture is gone.
class LotTaskTest : public testing::Test {
protected:
    explicit LotTaskTest(const wrn::test::SampleInstallOptions& options = {}) : drawn(options) {}

    const wrn::test::SampleInstall& sample() const { return drawn.sample; }
    fs::path cameras() const { return sample().install() / "Base/TZData/Res/UserData/Cameras"; }

    // Inputs for a lot on its own, with no footprint and no neighborhood; tests add what they need
    // to the result. Each call makes a new future, but they all lead to the same Assets.
    LotTaskInputs inputs() {
        LotTaskInputs made;
        made.assets = std::async(std::launch::deferred, [this] { return assets(); }).share();
        made.lotPackage = sample().lotPackage();
        made.install = sample().install();
        made.renderer = &renderer;
        return made;
    }
    // Loads the install on first use and then hands out the same object. It takes no lock: the
    // task may call it through the deferred future, but build() blocks the test's thread
    // meanwhile, so two calls don't overlap.
    std::shared_ptr<wrn::scene::Assets> assets() {
        if (!shared) shared = std::make_shared<wrn::scene::Assets>(sample().install());
        return shared;
    }
    // The task on a thread of its own, as the game starts it; the thread's id is noted.
    LotBuilt build(const LotTaskInputs& given) {
        // get() waits for the task and rethrows its exception on the test's thread, which is how a
        // failed read reaches the test.
        return std::async(std::launch::async,
                          [&] {
                              // Written on the task's thread; the wait in get() makes it safe to
                              // read once build() returns.
                              taskThread = std::this_thread::get_id();
                              return buildLotScene(given, services);
                          })
            .get();
    }

    wrn::test::DrawnSample drawn;
    std::shared_ptr<wrn::scene::Assets> shared;
    PreparingRenderer renderer;
    wrn::test::RecordingLotTaskServices services;
    std::thread::id taskThread;
};

// What the task's own steps give when done by hand: the lot built under the floor question and lit.
struct HandBuiltLot {
    wrn::scene::Scene scene;
    std::vector<std::string> imageKeys;
    std::string state;
};

// Repeats the task's steps without its thread, renderer or recording services, to give the counts,
// keys and lighting state a build should match. Lighting comes last because it works on the
// finished scene and needs the state worked out from the lot.
HandBuiltLot buildByHand(wrn::scene::Assets& assets, const fs::path& package) {
    wrn::scene::SceneBuilder builder{.assets = assets};
    const wrn::content::Lot lot = wrn::content::loadLot(package);
    const wrn::sim::FloorSupport support(lot, {}, {});
    // Asks the floor support whether each grid tile may be shown. The lambda refers to the local
    // `support`, so it is only good inside this function.
    builder.gridTileShown = [&](int level, int x, int y) { return support.allowed(level, x, y); };
    wrn::scene::addLot(builder, lot, package, false);
    // Dropped once the lot is in, so the question applies to the lot's own tiles and nothing the
    // builder does later.
    builder.gridTileShown = {};
    HandBuiltLot made;
    made.state = savedLightingState(assets.lighting, lot);
    landedLotTaskServices()->lightLot(assets, builder.scene, lot, package, made.state, true);
    made.imageKeys = builder.imageKeys();
    made.scene = std::move(builder.scene);
    return made;
}

// With no footprint the lot keeps its own axes: the placement is the identity, and the counts that
// would point past a neighborhood and its skirt are all 0. The free camera is still read although
// the live one is absent.
TEST_F(LotTaskTest, buildsTheSampleLotWithoutAFootprintAsItsOwnLitFramedAndPreparedScene) {
    wrn::test::writeFile(cameras() / "free.txt", kFreeCamera);
    fs::remove(cameras() / "live.txt"); // the sample's own "Live" camera
    LotTaskInputs given = inputs();
    given.realisticSky = true;
    const LotBuilt built = build(given);

    const HandBuiltLot expected = buildByHand(*assets(), sample().lotPackage());
    EXPECT_EQ(built.scene.instances.size(), expected.scene.instances.size());
    EXPECT_GT(built.scene.instances.size(), 0u);
    EXPECT_EQ(built.imageKeys, expected.imageKeys);
    EXPECT_EQ(built.lightingState, expected.state);
    EXPECT_FALSE(built.lightingState.empty());
    EXPECT_TRUE(built.lightInputs) << "lit with the landed lighting";
    EXPECT_TRUE(built.routeModels);
    ASSERT_TRUE(built.lot);
    EXPECT_EQ(built.placement.m, wrn::scene::Transform{}.m);
    EXPECT_EQ(built.neighborhoodInstances, 0u);
    EXPECT_EQ(built.firstLotInstance, 0u);
    EXPECT_EQ(built.firstLotImage, 0u);
    EXPECT_EQ(built.skirtMargin, 0);
    EXPECT_FALSE(built.skirtSource);

    ASSERT_TRUE(built.freeCameraConfig);
    EXPECT_EQ(built.freeCameraConfig->name, "CameraMan");
    EXPECT_EQ(built.freeCameraConfig->zoomLevels.size(), 2u);
    // Without a "Live" camera the orbit is the lot view's start, and no saved view is read.
    const Orbit framed = framingOrbit(built.scene);
    EXPECT_EQ(built.orbit.focus, framed.focus);
    EXPECT_EQ(built.orbit.distance, framed.distance);
    EXPECT_FALSE(built.orbit.config);
    EXPECT_FALSE(built.savedView);
    EXPECT_EQ(built.lotView.storey, wrn::scene::topLevel(built.scene));

    ASSERT_TRUE(built.prepared);
    // Held to the end of the test, as the renderer's fields are read directly from here on.
    const std::lock_guard<std::mutex> held(renderer.lock);
    ASSERT_EQ(renderer.threads.size(), 1u) << "prepared once";
    EXPECT_EQ(renderer.threads[0], taskThread) << "on the task's thread";
    // The count seen by prepare equals that of the returned scene, so nothing was added or dropped
    // after preparing.
    EXPECT_EQ(renderer.instances, built.scene.instances.size());
    const std::vector<std::string> calls = services.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "floorSupport sky 1") << "the realistic sky is stored before the build";
    // The whole list is compared, which fixes the order and also shows that no skirt was asked
    // for.
    EXPECT_EQ(calls, (std::vector<std::string>{"floorSupport sky 1", "lightLot " + built.lightingState + " true",
                                               "readRouteModels"}));
}

// The expected text is taken from the reader itself, so the test holds whatever its wording. It
// shows that the task passes the error on unchanged and stops before it prepares anything.
TEST_F(LotTaskTest, aLotPackageThatCantBeReadEndsTheTaskWithTheReadersError) {
    LotTaskInputs given = inputs();
    given.lotPackage = sample().neighborhoodFolder() / "Lots" / "N001_Lot9.package";
    std::string expected;
    try {
        wrn::content::loadLot(given.lotPackage);
    } catch (const std::exception& error) {
        expected = error.what();
    }
    ASSERT_FALSE(expected.empty());
    try {
        build(given);
        // Reached only if build() returned; without it a task that swallowed the error would pass.
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()), expected);
    }
    EXPECT_TRUE(renderer.threads.empty());
}

// Follows both camera sources through a full build: the install's file sets the range, then the
// record in the lot's package sets the place within it. The saved distance of 1000 lies beyond the
// farthest zoom level and must end as 300.
TEST_F(LotTaskTest, theLiveCameraRangesTheOrbitAndTheLotsSavedViewPlacesIt) {
    wrn::test::writeFile(cameras() / "live.txt", kLiveCamera);
    const std::optional<wrn::camera::Config> live = wrn::content::findCamera(sample().install(), "Live");
    ASSERT_TRUE(live);
    wrn::savedcamera::Record record;
    wrn::savedcamera::Slot slot;
    slot.x = 10;
    slot.y = 20;
    slot.z = 1;
    slot.distance = 1000; // clamped to the zoom levels
    slot.yaw = 0.3f;
    slot.value = 0.4f;
    // All bits set stands for a storey of -1, meaning none is stored. The wall value beside it
    // must then be ignored too.
    slot.extra1 = 0xFFFFFFFF;
    slot.extra2 = 1;
    record.slots[0] = slot;
    addResource(sample().lotPackage(),
                cameraEntry(wrn::savedcamera::instanceOf("Live"), wrn::savedcamera::writeRecord(record)));

    const LotBuilt built = build(inputs());
    EXPECT_EQ(built.orbit.minDistance, 15);
    EXPECT_EQ(built.orbit.maxDistance, 300);
    ASSERT_TRUE(built.orbit.config);
    EXPECT_EQ(built.orbit.config->name, "Live");
    EXPECT_EQ(built.orbit.heightOffset, 1.0f);
    EXPECT_TRUE(built.orbit.steppedZoomOnXZ);
    EXPECT_TRUE(built.orbit.steppedZoomOnKeypad);
    ASSERT_TRUE(built.savedView);
    EXPECT_EQ(built.savedView->x, 10);
    // The record's x and y change places: 10, 20 becomes 20, 10, and the height stays 1.
    EXPECT_EQ(built.orbit.focus, (Orbit::Point{20, 10, 1}));
    EXPECT_EQ(built.orbit.distance, 300);
    EXPECT_EQ(built.orbit.zoomGoal, 300);
    EXPECT_EQ(built.orbit.pitchMix, 0.4f);
    // The pitch is looked up at the clamped 300, not the stored 1000, and turned from degrees into
    // radians.
    EXPECT_FLOAT_EQ(built.orbit.pitch, wrn::camera::pitchAt(*live, 300, 0.4f) * 3.1415927f / 180);
    EXPECT_EQ(built.lotView.wallMode, 0u) << "a storey of -1 leaves the wall view too";
}

// The levels run from far to near, so the range is read as 15 to 300. A start of 500 comes down to
// 300, 2 goes up to 15, and 40 stays although no level has exactly that distance.
TEST(LiveCamera, rangesTheOrbitByItsZoomLevelsAndTakesItsPitchAtTheClampedDistance) {
    wrn::camera::Config config;
    config.name = "Live";
    config.zoomLevels = {{300, 50, 1, 900, 60, 70}, {60, 40, 1, 900, 45, 55}, {15, 30, 1, 900, 30, 40}};
    const struct {
        float distance;
        float clamped;
    } rows[] = {{500, 300}, {40, 40}, {2, 15}};
    for (const auto& row : rows) {
        Orbit orbit;
        orbit.distance = row.distance;
        applyLiveCamera(config, orbit);
        EXPECT_EQ(orbit.minDistance, 15);
        EXPECT_EQ(orbit.maxDistance, 300);
        // Both the current mix and its goal are set, as are the distance and its goal, so the
        // orbit starts at rest instead of gliding towards another value.
        EXPECT_EQ(orbit.pitchMix, 0.15f);
        EXPECT_EQ(orbit.pitchMixGoal, 0.15f);
        EXPECT_EQ(orbit.heightOffset, 1.0f);
        EXPECT_EQ(orbit.distance, row.clamped) << row.distance;
        EXPECT_EQ(orbit.zoomGoal, row.clamped);
        EXPECT_FLOAT_EQ(orbit.pitch, wrn::camera::pitchAt(config, row.clamped, 0.15f) * 3.1415927f / 180);
        EXPECT_TRUE(orbit.steppedZoomOnXZ);
        EXPECT_TRUE(orbit.steppedZoomOnKeypad);
        ASSERT_TRUE(orbit.config);
        EXPECT_EQ(orbit.config->zoomLevels.size(), 3u);
    }
}

// A lot package holding one saved camera record, written with the project's writers.
class SavedViewTest : public testing::Test {
protected:
    SavedViewTest() {
        config.name = "Live";
        config.zoomLevels = {{300, 50, 1, 900, 60, 70}, {15, 30, 1, 900, 30, 40}};
    }
    fs::path packageWith(std::vector<wrn::test::RawEntry> entries) {
        // The counter gives each package a new name, so a test can write several in a loop without
        // one replacing another.
        const fs::path path = folder.path() / ("lot" + std::to_string(++written) + ".package");
        wrn::test::writePackage(path, std::move(entries));
        return path;
    }
    static std::vector<std::uint8_t> recordOf(const wrn::savedcamera::Slot& slot) {
        wrn::savedcamera::Record record;
        // Only the first slot is filled, and that is the view the tests expect to get back.
        record.slots[0] = slot;
        return wrn::savedcamera::writeRecord(record);
    }
    // The distance of 500 is deliberately past the farthest zoom level of 300. The two arguments
    // go in as raw words, so a test can pass 0xFFFFFFFF for a value that isn't stored.
    static wrn::savedcamera::Slot slotAt(std::uint32_t storey, std::uint32_t wall) {
        wrn::savedcamera::Slot slot;
        slot.x = 10;
        slot.y = 20;
        slot.z = 2;
        slot.distance = 500;
        slot.yaw = 0.3f;
        slot.value = 0.6f;
        slot.extra1 = storey;
        slot.extra2 = wall;
        return slot;
    }
    // A two-storey lot shown at its top storey with walls up and roofs.
    static LotView twoStoreys() {
        // Wall mode and roofs keep their defaults, 0 and shown, which is what rows that change
        // nothing expect to find again.
        LotView view;
        view.lowestStorey = 1;
        view.storey = 2;
        view.highestStorey = 2;
        return view;
    }

    wrn::test::TempFolder folder;
    wrn::camera::Config config;
    int written = 0;
};

// Goes through the file and back before applying, so the writer, the lookup and the change of axes
// are tested together.
TEST_F(SavedViewTest, aSavedViewPlacesTheOrbitInTheProgramsAxes) {
    const fs::path package =
        packageWith({cameraEntry(wrn::savedcamera::instanceOf("Live"), recordOf(slotAt(0xFFFFFFFF, 0)))});
    const std::optional<ViewState> saved = readSavedView(package, config);
    ASSERT_TRUE(saved);
    Orbit orbit;
    // The range is set by hand because applyLiveCamera isn't run here.
    orbit.minDistance = 15;
    orbit.maxDistance = 300;
    LotView view = twoStoreys();
    applySavedView(*saved, config, orbit, view);
    EXPECT_EQ(orbit.focus, (Orbit::Point{20, 10, 2}));
    EXPECT_FLOAT_EQ(orbit.yaw, wrn::savedcamera::swappedAxes(*saved).yaw);
    // Swapping x and y mirrors the angle about the diagonal, so a stored 0.3 becomes a quarter
    // turn less 0.3, about 1.27.
    EXPECT_NEAR(orbit.yaw, 1.5707964f - 0.3f, 1e-6f);
    EXPECT_EQ(orbit.yawGoal, orbit.yaw);
    EXPECT_EQ(orbit.pitchMix, 0.6f);
    EXPECT_EQ(orbit.pitchMixGoal, 0.6f);
    EXPECT_EQ(orbit.distance, 300);
    EXPECT_EQ(orbit.zoomGoal, 300);
    EXPECT_FLOAT_EQ(orbit.pitch, wrn::camera::pitchAt(config, 300, 0.6f) * 3.1415927f / 180);
}

// If either word is 0xFFFFFFFF, both are ignored. Otherwise each is held to its own range. A
// stored storey counts up from the lowest one: 0 shows storey 1 and 1 shows storey 2, while 9
// leaves storey 2 showing and its wall value of 1 still applies. A wall value of 4 changes neither
// the mode nor the roofs, though its storey is taken. Where a wall value applies, the roofs are
// hidden.
TEST_F(SavedViewTest, theStoredStoreyAndWallViewApplyOnlyWhenBothAreStoredAndInRange) {
    const struct {
        std::uint32_t storey;
        std::uint32_t wall;
        std::int32_t shownStorey;
        std::uint32_t wallMode;
        bool roofs;
        const char* line; // the step logged, when any
    } rows[] = {
        {1, 2, 2, 0, false, "view: walls up"}, {0xFFFFFFFF, 2, 2, 0, true, nullptr},
        {0, 0xFFFFFFFF, 2, 0, true, nullptr},  {9, 1, 2, 1, false, "view: walls cutaway"},
        {0, 4, 1, 0, true, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.storey) + " " + std::to_string(row.wall));
        const fs::path package =
            packageWith({cameraEntry(wrn::savedcamera::instanceOf("Live"), recordOf(slotAt(row.storey, row.wall)))});
        const std::optional<ViewState> saved = readSavedView(package, config);
        ASSERT_TRUE(saved);
        Orbit orbit;
        LotView view = twoStoreys();
        // The step is logged to standard output. Capture ends right after the call, so the test's
        // own messages aren't swallowed with it.
        testing::internal::CaptureStdout();
        applySavedView(*saved, config, orbit, view);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(view.storey, row.shownStorey);
        EXPECT_EQ(view.wallMode, row.wallMode);
        EXPECT_EQ(view.roofsShown, row.roofs);
        if (row.line)
            EXPECT_TRUE(wrn::test::hasLogLine(out, "step", row.line)) << out;
        else
            EXPECT_EQ(out.find("view: "), std::string::npos) << out;
    }
}

// Separates two kinds of failure. An entry that can't be read out of the package gives a warning
// and no view; an entry that reads but isn't a record, or a package without a matching one, gives
// no view and stays quiet.
TEST_F(SavedViewTest, aDamagedEntryWarnsAndAnotherCamerasRecordOrNoRecordGivesNoView) {
    // Listed as compressed, with a compressed stream that ends early.
    wrn::test::RawPackageBuilder damaged;
    const std::uint32_t live = wrn::savedcamera::instanceOf("Live");
    damaged.add(wrn::savedcamera::kType, 0, live, {0, 0, 0, 0, 0x10, 0xFB, 0, 0, 5});
    // The listing is what makes the reader try to decompress the entry and fail. Left out, the
    // bytes would just be read as they are.
    damaged.addCompressionDirectory({{.type = wrn::savedcamera::kType, .instance = live, .decompressedSize = 5}});
    const fs::path broken = folder.path() / "broken.package";
    wrn::test::writeFile(broken, damaged.build());
    std::string expected;
    try {
        // Reads the same broken package directly to learn the reader's message, which the warning
        // has to repeat after its own prefix.
        wrn::dbpf::Package package(broken);
        for (const wrn::dbpf::IndexEntry& entry : package.entries)
            package.read(entry);
    } catch (const std::exception& error) {
        expected = error.what();
    }
    ASSERT_FALSE(expected.empty());
    std::optional<ViewState> saved;
    const std::string warnings = wrn::test::warned([&] { saved = readSavedView(broken, config); });
    EXPECT_FALSE(saved);
    EXPECT_TRUE(wrn::test::hasLogLine(warnings, "warning", "lot camera: the saved view can't be read: " + expected))
        << warnings;

    const struct {
        const char* name;
        std::vector<wrn::test::RawEntry> entries;
    } rows[] = {
        {"another camera's record", {cameraEntry(wrn::savedcamera::instanceOf("CameraMan"), recordOf(slotAt(0, 0)))}},
        {"bytes that are no record", {cameraEntry(live, {1, 2, 3})}},
        {"no camera record", {}},
    };
    for (const auto& row : rows) {
        const fs::path package = packageWith(row.entries);
        std::optional<ViewState> none;
        const std::string quiet = wrn::test::warned([&] { none = readSavedView(package, config); });
        EXPECT_FALSE(none) << row.name;
        EXPECT_EQ(quiet.find("lot camera"), std::string::npos) << row.name << quiet;
    }
}

// The lot stands 2 above the neighborhood's zero, so a sea at 5 is seen from it at 5 - 2 = 3. The
// sideways move and the turn make no difference.
TEST(LotSeaLevel, isTheNeighborhoodsSeaLevelSeenFromTheLot) {
    wrn::scene::PaintedTerrain terrain;
    terrain.waterLevel = 5;
    EXPECT_FLOAT_EQ(lotSeaLevel(terrain, wrn::scene::Transform::at(100, 50, 2, kQuarterTurn)), 3);
    EXPECT_FLOAT_EQ(lotSeaLevel(terrain, wrn::scene::Transform{}), 5);
}

// The sample lot placed in a small flat neighborhood at a quarter turn, with a skirt the test makes: one ground
// piece and one pool of water, each with an image.
class PlacedLotTest : public LotTaskTest {
protected:
    explicit PlacedLotTest(const wrn::test::SampleInstallOptions& options = {}) : LotTaskTest(options) {
        neighborhood.paintedTerrain = wrn::test::flatTerrainGrid(20, 10);
        neighborhood.paintedTerrain->waterLevel = 5;
        neighborhood.instances.resize(2);
        // The footprint set below covers x 100 to 116 and y 34 to 50, so this instance lies just 4
        // past its edge.
        neighborhood.instances[0].transform = wrn::scene::Transform::at(120, 45, 0, 0); // near the lot
        neighborhood.instances[1].transform = wrn::scene::Transform::at(10, 5, 0, 0);   // far away
        neighborhood.images.resize(1);
        footprint.lotId = 1;
        footprint.placement = wrn::scene::Transform::at(100, 50, 2, kQuarterTurn);
        footprint.fromX = 100;
        footprint.toX = 116;
        footprint.fromY = 34;
        footprint.toY = 50;
        // The install's margin and the options' skirt size differ on purpose, so the margin used
        // tells which of them won.
        services.configuredMargin = 9;
        services.options.skirtSize = 3;
        // Replaces the skirt service with one that keeps the source it was given and returns a
        // known small scene. It runs on the task's thread, hence the lock. The area is worked out
        // from the margin the task passes, so a wrong margin would change which neighborhood
        // instances are kept.
        services.skirt = [this](const SkirtSource& source, std::int32_t margin) {
            const std::lock_guard<std::mutex> held(lock);
            given = source;
            BuiltSkirt skirt = skirtScene();
            skirt.area = wrn::scene::lotSkirtArea(*source.neighborhood->paintedTerrain, source.footprint, margin);
            return std::optional<BuiltSkirt>(std::move(skirt));
        };
    }
    // Built afresh on each call, so a test can move one copy into its own merge and compare the
    // result with the task's.
    static BuiltSkirt skirtScene() {
        BuiltSkirt skirt;
        skirt.scene.instances.resize(2);
        skirt.scene.instances[0].part = wrn::scene::Part::kLotSkirt;
        skirt.scene.instances[0].name = "lot skirt ground";
        skirt.scene.instances[0].transform = wrn::scene::Transform::at(110, 40, 0, 0);
        // This instance differs from the ground by its noMerge flag and carries no skirt part, and
        // the lighting checks rely on telling the two apart.
        skirt.scene.instances[1].noMerge = true; // pool water
        skirt.scene.instances[1].transform = wrn::scene::Transform::at(112, 40, 0, 0);
        skirt.scene.images.resize(1);
        return skirt;
    }
    LotBuilt placed() {
        LotTaskInputs given = inputs();
        given.footprint = footprint;
        // Passed by pointer, and the returned skirt source still points at it, so the fixture's
        // scene has to outlive the LotBuilt.
        given.neighborhood = &neighborhood;
        given.terrainType = "Temperate";
        given.poolStyleSea = true;
        // This is how the skirt size of 3 reaches the task.
        given.lotView = services.options;
        return build(given);
    }

    wrn::scene::Scene neighborhood;
    wrn::scene::LotFootprint footprint;
    std::mutex lock;
    std::optional<SkirtSource> given;
};

TEST_F(PlacedLotTest, standsInItsNeighborhoodWithItsSkirtAndItsCameraMovedThere) {
    // The same lot built without a footprint is the yardstick: the placed one should have its
    // camera and instances, only moved and set behind others.
    const LotBuilt own = build(inputs());
    const LotBuilt built = placed();

    Orbit::Point focus = own.orbit.focus;
    // The expected focus is the lot's own one carried through the placement; the yaw just gains
    // the same quarter turn.
    footprint.placement.apply(focus.data(), true);
    for (std::size_t axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(built.orbit.focus[axis], focus[axis], 1e-4f) << axis;
    EXPECT_FLOAT_EQ(built.orbit.yaw, own.orbit.yaw + kQuarterTurn);
    EXPECT_FLOAT_EQ(built.orbit.yawGoal, own.orbit.yawGoal + kQuarterTurn);
    EXPECT_EQ(built.orbit.farFloor, 2000);
    EXPECT_EQ(own.orbit.farFloor, 500);
    EXPECT_EQ(built.placement.m, footprint.placement.m);

    unsigned long kept = 0;
    unsigned long firstInstance = 0;
    unsigned long firstImage = 0;
    BuiltSkirt skirt = skirtScene();
    const wrn::scene::SkirtArea area = wrn::scene::lotSkirtArea(*neighborhood.paintedTerrain, footprint, 3);
    // Merges the neighborhood and the skirt with an empty lot. The three counts give where the
    // lot's parts would start, so they can be compared with the task's without including the lot
    // itself.
    lotInNeighborhood(neighborhood, {}, std::move(skirt.scene), footprint, area, &kept, &firstInstance, &firstImage);
    EXPECT_EQ(built.neighborhoodInstances, kept);
    EXPECT_EQ(built.firstLotInstance, firstInstance);
    EXPECT_EQ(built.firstLotImage, firstImage);
    // The lot's instances come last, after the kept neighborhood and the skirt, and none of them
    // is lost in the merge.
    EXPECT_EQ(built.scene.instances.size(), firstInstance + own.scene.instances.size());
    EXPECT_EQ(built.imageKeys, own.imageKeys) << "the lot's own scene's keys";

    EXPECT_EQ(built.skirtMargin, 3) << "the game options' skirt size beats the install's";
    ASSERT_TRUE(built.skirtSource);
    const SkirtSource& source = *built.skirtSource;
    EXPECT_EQ(source.configuredMargin, 9);
    EXPECT_EQ(source.neighborhood, &neighborhood);
    EXPECT_EQ(source.footprint.lotId, 1u);
    EXPECT_EQ(source.terrainType, "Temperate");
    EXPECT_TRUE(source.poolStyleSea);
    EXPECT_FALSE(source.smoothSkirts);
    EXPECT_EQ(source.assets, assets());
    EXPECT_EQ(source.groundStorey, 0);
    EXPECT_TRUE(source.groundLook.base.empty()) << "no ground look without smooth skirts";
    EXPECT_TRUE(std::find(services.calls().begin(), services.calls().end(), "makeSkirt 3") != services.calls().end());

    // Lit by day: the skirt's ground keeps its day tint, the pool water its day shade.
    const wrn::scene::Instance& ground = built.scene.instances[kept];
    const wrn::scene::Instance& water = built.scene.instances[kept + 1];
    EXPECT_EQ(ground.color, (std::array<float, 3>{1, 1, 1}));
    EXPECT_FLOAT_EQ(water.shade, 0.75f);
}

// The skirt is shaped from the painted terrain, so without it the service must not be called at
// all. Placement and the longer far distance depend on the footprint and stay as they were.
TEST_F(PlacedLotTest, withoutPaintedTerrainNoSkirtIsBuiltAndTheLotStillStandsInPlace) {
    neighborhood.paintedTerrain.reset();
    const LotBuilt built = placed();
    EXPECT_FALSE(built.skirtSource);
    EXPECT_EQ(built.skirtMargin, 0);
    EXPECT_EQ(built.placement.m, footprint.placement.m);
    EXPECT_EQ(built.orbit.farFloor, 2000);
    const std::vector<std::string> calls = services.calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "makeSkirt 3"), 0);
}

TEST_F(PlacedLotTest, withTheLandedServicesTheSkirtIsBuiltOverTheNeighborhoodTerrainAroundTheLot) {
    // Clearing the replacement lets the landed services build the skirt.
    services.skirt = {};
    const LotBuilt built = placed();
    ASSERT_TRUE(built.skirtSource);
    EXPECT_EQ(built.skirtMargin, 3);
    ASSERT_GT(built.firstLotInstance, built.neighborhoodInstances);
    std::vector<std::string> ring;
    // The instances between these two counts are the skirt's alone, with the neighborhood before
    // them and the lot after.
    for (std::size_t i = built.neighborhoodInstances; i < built.firstLotInstance; ++i)
        ring.push_back(built.scene.instances[i].name);
    EXPECT_NE(std::find(ring.begin(), ring.end(), "lot skirt"), ring.end()) << "the ground ring";
    EXPECT_EQ(std::find(ring.begin(), ring.end(), "terrain"), ring.end()) << "the lot's own ground comes after";
}

class NightLotTest : public PlacedLotTest {
protected:
    // The sample is saved at hour 23, which makes its lighting state a night one.
    NightLotTest() : PlacedLotTest({.hour = 23}) {}
};

TEST_F(NightLotTest, aNightStateLightsTheSkirtAndThePoolWaterForNight) {
    const LotBuilt built = placed();
    // Checked first, since the colors below mean nothing if the state isn't night.
    ASSERT_EQ(wrn::content::stateTime(built.lightingState), wrn::content::StateTime::night) << built.lightingState;
    const wrn::scene::Instance& ground = built.scene.instances[built.neighborhoodInstances];
    const wrn::scene::Instance& water = built.scene.instances[built.neighborhoodInstances + 1];
    EXPECT_NE(ground.color, (std::array<float, 3>{1, 1, 1}));
    // The same water has a shade of 0.75 by day.
    EXPECT_FLOAT_EQ(water.shade, 0.2f);
}

} // namespace
} // namespace app
