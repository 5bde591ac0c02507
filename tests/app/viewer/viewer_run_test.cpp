/*
 * Drives the whole viewer in-process through runViewer with command-line options, then checks the
 * exit code, the captured output and the calls made on fake services and a fake renderer. Each run
 * hands runViewer an opener that makes a TracingRenderer, which writes its calls as text into the
 * trace it shares with the services, so one list holds the order of both. Values that don't fit
 * that text, such as cameras and places, go to a Drawn that outlives the renderer. Trace and Drawn
 * gather over the runs of one test, so a test with several runs has to clear what it compares as a
 * whole. Towards the end the viewer's own services replace the fake ones, once directly and once
 * behind a wrapper that notes the live lot's steps.
 */
#include "app/lot_light/saved_lighting_state.h"
#include "app/viewer/sample_neighborhood.h"
#include "app/viewer/viewer.h"
#include "app/viewer/viewer_services.h"
#include "app/viewer/viewer_view.h"
#include "content/lot/lot_reader.h"
#include "formats/nhood/simi.h"
#include "formats/package/dbpf_package.h"
#include "formats/package/package_writer.h"
#include "formats/scene/anim.h"
#include "scene/lot/lot_scene.h"
#include "scene/view/levels.h"
#include "sim/core/sim_globals.h"
#include "support/byte_builder.h"
#include "support/fake_viewer_services.h"
#include "support/lot_package_builder.h"
#include "support/sample_install.h"
#include "support/sample_lot_scene.h"
#include "support/sample_scene.h"
#include "support/stub_renderer.h"
#include "support/temp_folder.h"
#include "support/x_display.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace app {
namespace {

using wrn::test::FakeViewerServices;
using Trace = FakeViewerServices::Trace;

// What the renderer of one run was handed, kept after the run has ended it.
struct Drawn {
    std::vector<wrn::render::Camera> cameras{}; // each drawToFile's and benchmark's
    // Filled by drawToFile alone, so the indexes part from those of `cameras` once a run
    // benchmarks: with --bench there are two cameras and one size.
    std::vector<std::array<unsigned, 2>> sizes{};
    // The visibility flags of each show call, in call order, to compare with what visibleInstances
    // gives for the expected view.
    std::vector<std::vector<unsigned char>> shown{};
    std::vector<double> lotTimes{};
    std::vector<wrn::scene::Transform> places{};
    std::vector<std::vector<int>> materials{};
    // Stays empty until the opener is called, so a value here also proves that a renderer was
    // asked for.
    std::optional<wrn::platform::WindowOptions> window{};
    // What drawToFile answers. A test sets it to false before a run to play a picture that can't
    // be saved.
    bool saves = true;
};

// The stub renderer, each call the viewer makes noted in the shared trace with what identifies it.
class TracingRenderer : public wrn::test::StubRenderer {
public:
    // `drawn` is held by reference and has to outlive the renderer. The fixture owns it, so it is
    // still there after runViewer has destroyed the renderer.
    TracingRenderer(std::shared_ptr<Trace> trace, Drawn& drawn) : trace(std::move(trace)), drawn(drawn) {}

    Prepared prepare(const wrn::scene::Scene&) const override {
        // The const method can still note its call, because the trace is reached through a
        // pointer.
        trace->push_back("prepare");
        return std::make_unique<wrn::test::StubPrepared>();
    }
    void upload(Prepared) override { trace->push_back("upload"); }
    void show(std::vector<unsigned char> flags) override {
        trace->push_back("show");
        drawn.shown.push_back(std::move(flags));
    }
    bool drawToFile(const wrn::render::Camera& camera, unsigned width, unsigned height,
                    const std::filesystem::path& path) override {
        trace->push_back("drawToFile " + path.string());
        drawn.cameras.push_back(camera);
        drawn.sizes.push_back({width, height});
        return drawn.saves;
    }
    // Notes the camera but no size in `drawn`; the size and the frame count are in the trace text
    // instead.
    void benchmark(const wrn::render::Camera& camera, unsigned width, unsigned height, int frames) override {
        trace->push_back(fmt::format("benchmark {} {} {}", width, height, frames));
        drawn.cameras.push_back(camera);
    }
    void setAmbientOcclusion(float strength) override { trace->push_back(fmt::format("occlusion {}", strength)); }
    void setAmbientOcclusionHalfSize(bool on) override { trace->push_back(fmt::format("half-size {}", on)); }
    void setBumpMapping(bool on) override { trace->push_back(fmt::format("bumps {}", on)); }
    void setFloorAndWallNormalMapping(bool on) override { trace->push_back(fmt::format("wall bumps {}", on)); }
    void addMaterials(const wrn::scene::Scene&) override { trace->push_back("addMaterials"); }
    void addMeshes(const wrn::scene::Scene&) override { trace->push_back("addMeshes"); }
    void setInstance(const wrn::scene::Scene&, std::size_t instance) override {
        trace->push_back(fmt::format("setInstance {}", instance));
    }
    void setPlace(std::size_t instance, const wrn::scene::Transform& place) override {
        trace->push_back(fmt::format("setPlace {}", instance));
        drawn.places.push_back(place);
    }
    void setLights(const wrn::scene::Scene&, std::size_t instance) override {
        trace->push_back(fmt::format("setLights {}", instance));
    }
    void replaceMeshes(const wrn::scene::Scene&, const std::vector<std::size_t>& meshes) override {
        trace->push_back(fmt::format("replaceMeshes {}", fmt::join(meshes, " ")));
    }
    // The colour itself isn't kept, so the tests can tell which instance was recoloured and when,
    // but not to what.
    void setShapeColor(std::size_t instance, std::optional<std::array<float, 4>>) override {
        trace->push_back(fmt::format("setShapeColor {}", instance));
    }
    void setRefusedLook(std::size_t instance, bool refused) override {
        trace->push_back(fmt::format("setRefusedLook {} {}", instance, refused));
    }
    // The trace names the instance and `drawn.materials` takes the list. Both grow by one per
    // call, so the n-th setMaterials in the trace belongs to the n-th list.
    void setMaterials(std::size_t instance, std::vector<int> materials) override {
        trace->push_back(fmt::format("setMaterials {}", instance));
        drawn.materials.push_back(std::move(materials));
    }
    void setLotTime(double seconds) override {
        trace->push_back("setLotTime");
        drawn.lotTimes.push_back(seconds);
    }

private:
    std::shared_ptr<Trace> trace;
    Drawn& drawn;
};

// What one run left behind. Output is split by stream, because the tests expect info lines on
// stdout and errors on stderr.
struct Outcome {
    int exitCode = 0;
    std::string out;
    std::string err;
    bool rendererOpened = false;
};

// True if some line of the stream is a 13-character prefix followed by exactly this text. The
// prefix's content isn't checked, only its length, so a log format with a longer or shorter one
// makes each such check fail.
bool logged(const std::string& stream, const std::string& levelAndText) {
    // The search goes on one character after a failed match, since the same text may stand inside
    // an earlier line before it stands as a line of its own.
    for (std::size_t at = stream.find(levelAndText); at != std::string::npos; at = stream.find(levelAndText, at + 1)) {
        // With `at` 13 the line starts the stream. Otherwise the character 14 back must be the
        // newline before the line, and testing for 13 first keeps that index from running below
        // zero.
        const bool lineStart = at >= 13 && (at == 13 || stream[at - 14] == '\n');
        const std::size_t end = at + levelAndText.size();
        // The text must reach the end of its line, so "info: wrote p" doesn't match a line that
        // ends in "wrote p2".
        if (lineStart && (end == stream.size() || stream[end] == '\n')) return true;
    }
    return false;
}

// The items of `trace` that start with one of the prefixes, in order.
std::vector<std::string> only(const Trace& trace, const std::vector<std::string>& prefixes) {
    std::vector<std::string> kept;
    for (const std::string& call : trace) {
        for (const std::string& prefix : prefixes) {
            // Searching backwards from position 0 can only match at the start. "bumps" therefore
            // doesn't pick up "wall bumps true", and "update" doesn't pick up "daylight update 0.1
            // true".
            if (call.rfind(prefix, 0) == 0) {
                kept.push_back(call);
                // Keeps a call that fits two prefixes from being listed twice.
                break;
            }
        }
    }
    return kept;
}

// The sample install is made once for the suite and shared, while `services` and `drawn` are new
// for each test, as googletest builds a fresh fixture object each time. Tests may write new files
// under the shared folder but mustn't change the sample itself, or the result would depend on the
// order of the tests.
class ViewerRun : public testing::Test {
protected:
    static void SetUpTestSuite() {
        shared = std::make_unique<wrn::test::DrawnSample>();
        // Both pointers look into the object that `shared` owns, so they hold only until
        // TearDownTestSuite resets it.
        sample = &shared->sample;
        root = &shared->folder;
    }
    static void TearDownTestSuite() { shared.reset(); }
    // A fatal failure in SetUp stops googletest from running the test's body, so without a usable
    // display the tests fail here with the problem as text.
    void SetUp() override { ASSERT_EQ(wrn::test::displayProblem(), ""); }

    // Runs the viewer once as if from a command line: program name, install folder, scene, then
    // the options. Without a scene path it opens the sample lot. `with` replaces the fake
    // services, but the renderer still writes to the fake's trace, so services passed here must
    // share that trace for their calls to appear beside the renderer's.
    Outcome run(const std::vector<std::string>& options, const std::string& scenePath = "",
                ViewerServices* with = nullptr) {
        std::vector<std::string> texts = {"wrenhold", sample->install().string(),
                                          scenePath.empty() ? sample->lotPackage().string() : scenePath};
        texts.insert(texts.end(), options.begin(), options.end());
        // The pointers look into the strings of `texts`, so they are taken only after the last
        // insert; a later one could move the strings and leave the pointers dangling.
        std::vector<const char*> arguments;
        for (const std::string& text : texts)
            arguments.push_back(text.c_str());
        Outcome outcome;
        // Stands in for opening a window and a graphics device. It keeps the window options the
        // viewer asked for and leaves the window pointer untouched.
        const RendererOpener open = [&](std::unique_ptr<wrn::platform::Window>&, wrn::render::Backend,
                                        wrn::platform::WindowOptions window, const std::filesystem::path&, bool) {
            outcome.rendererOpened = true;
            drawn.window = window;
            services.note("open");
            return std::unique_ptr<wrn::render::IRenderer>(std::make_unique<TracingRenderer>(services.trace, drawn));
        };
        // Capturing surrounds runViewer alone, so each Outcome holds just its own run's output,
        // even when a test runs the viewer several times.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        outcome.exitCode = runViewer(arguments, with ? *with : services, open);
        outcome.out = testing::internal::GetCapturedStdout();
        outcome.err = testing::internal::GetCapturedStderr();
        return outcome;
    }

    // Reads the fake's trace, which goes on growing from run to run until a test clears it.
    const Trace& trace() const { return *services.trace; }

    static std::unique_ptr<wrn::test::DrawnSample> shared;
    static const wrn::test::SampleInstall* sample;
    static const wrn::test::TempFolder* root;
    FakeViewerServices services;
    Drawn drawn;
};

std::unique_ptr<wrn::test::DrawnSample> ViewerRun::shared;
const wrn::test::SampleInstall* ViewerRun::sample = nullptr;
const wrn::test::TempFolder* ViewerRun::root = nullptr;

TEST_F(ViewerRun, buildsTheLotCountsItThenSetsTheRendererUpAndUploads) {
    const Outcome outcome = run({"--shot", "p"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    // The expected counts come from building the same lot here with addLot, so the test follows
    // the sample when its contents change.
    wrn::scene::Assets assets(sample->install());
    wrn::scene::SceneBuilder builder{.assets = assets};
    const wrn::scene::LotSceneStats stats =
        wrn::scene::addLot(builder, wrn::content::loadLot(sample->lotPackage()), sample->lotPackage(), false);
    // Guards against a sample that loads almost empty, for which the comparison of the log line
    // would prove little.
    EXPECT_GT(stats.objects, 10u);
    EXPECT_TRUE(logged(outcome.out, "info: loading the game's assets")) << outcome.out;
    EXPECT_TRUE(logged(outcome.out, fmt::format("info: {} objects, {} walls, {} roofs, {} terrain paints",
                                                stats.objects, stats.walls, stats.roofs, stats.terrainPaints)))
        << outcome.out;
    // The switches have to come before prepare, and prepare before upload. The values are the
    // defaults, as no option sets them.
    EXPECT_EQ(only(trace(), {"occlusion", "half-size", "bumps", "wall bumps", "prepare", "upload"}),
              (std::vector<std::string>{"occlusion 0", "half-size true", "bumps true", "wall bumps true", "prepare",
                                        "upload"}));
    EXPECT_TRUE(logged(outcome.out, "info: drawing with stub card")) << outcome.out;
    ASSERT_TRUE(drawn.window.has_value());
    // A --shot run asks for a hidden window, at the default size of 1280 by 800.
    EXPECT_TRUE(drawn.window->hidden);
    EXPECT_EQ(drawn.window->width, 1280);
    EXPECT_EQ(drawn.window->height, 800);
}

TEST_F(ViewerRun, handsTheRendererTheGivenOcclusionAndBumpSwitches) {
    // Each value differs from the default seen in the test before, so an option that was ignored
    // would show.
    const Outcome outcome = run({"--shot", "p", "--ambient-occlusion", "0.6", "--full-size-occlusion", "--bumps", "off",
                                 "--wall-bumps", "off"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(only(trace(), {"occlusion", "half-size", "bumps", "wall bumps"}),
              (std::vector<std::string>{"occlusion 0.6", "half-size false", "bumps false", "wall bumps false"}));
}

TEST_F(ViewerRun, setsTheClockOfTheLotAndOfItsSimulation) {
    // Both numbers are out of range, so they are brought to the last valid hour and minute: 30
    // becomes 23 and 75 becomes 59.
    const Outcome outcome = run({"--shot", "p", "--clock", "30", "75"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    // Asserted rather than expected, because the lines below index the vector and would read past
    // its end if it were shorter.
    ASSERT_GE(services.lightLotGlobals.size(), 6u);
    EXPECT_EQ(services.lightLotGlobals[0], 23);
    EXPECT_EQ(services.lightLotGlobals[5], 59);
    ASSERT_EQ(services.lifeGlobals.size(), 256u);
    EXPECT_EQ(services.lifeGlobals[0], 23);
    EXPECT_EQ(services.lifeGlobals[5], 59);
    // Besides the hour in global 0 and the minute in global 5, the simulation gets global 4, which
    // is derived from the hour and has to agree with it.
    EXPECT_EQ(services.lifeGlobals[4], wrn::sim::timeOfDay(23));
    // The lot as saved: lit for its own hour.
    wrn::content::Lot lot = wrn::content::loadLot(sample->lotPackage());
    wrn::scene::Assets assets(sample->install());
    // Repeats the clock on a freshly loaded lot, which shows that the light state is chosen after
    // the clock is set and not from the saved hour.
    lot.simulatorGlobals[0] = 23;
    lot.simulatorGlobals[5] = 59;
    EXPECT_EQ(services.lightState, savedLightingState(assets.lighting, lot));
}

// The sample lot with its simulator record of a version before 18, which keeps no globals.
std::filesystem::path lotWithoutSavedGlobals(const wrn::test::SampleInstall& sample, const std::filesystem::path& to) {
    // Reads the sample package and writes the changed copy to another path, so the shared sample
    // stays as it was for the other tests.
    wrn::dbpf::Package lot(sample.lotPackage());
    std::ostringstream out;
    wrn::dbpf::PackageWriter writer(out);
    for (const wrn::dbpf::IndexEntry& entry : lot.entries) {
        // Entries are written uncompressed below, so the directory of compressed entries would no
        // longer describe the new package.
        if (entry.key.type == wrn::dbpf::kCompressionDirectoryType) continue;
        std::vector<std::uint8_t> bytes = lot.read(entry);
        // Replaces the record by one that ends soon after its version number, 17, and so has no
        // room for globals. The other records are copied with their bytes and keys unchanged.
        if (entry.key.type == wrn::test::lottype::kSimulator)
            bytes = wrn::test::ByteBuilder{}
                        .raw(std::vector<std::uint8_t>(64, 0))
                        .u32(wrn::simi::kMagic)
                        .u32(17)
                        .u32(0)
                        .bytes;
        writer.add(entry.key, bytes, wrn::dbpf::Compression::None, static_cast<std::uint32_t>(bytes.size()));
    }
    // The package is complete only after finish, so the stream's text is taken after it.
    writer.finish(0);
    wrn::test::writeFile(to, out.str());
    return to;
}

TEST_F(ViewerRun, keepsTheSavedGlobalsOfALotThatHoldsTooFewForTheClock) {
    const std::filesystem::path lot =
        lotWithoutSavedGlobals(*sample, root->path() / "Old" / "Lots" / "Old_Lot1.package");
    // Checks the premise first: were the globals still there, the test would pass through the
    // ordinary path and prove nothing about old lots.
    ASSERT_TRUE(wrn::content::loadLot(lot).simulatorGlobals.empty());
    const Outcome outcome = run({"--shot", "p", "--clock", "30", "75"}, lot.string());
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    // The clock must not grow the list to make room: a lot saved without globals is lit without
    // them.
    EXPECT_TRUE(services.lightLotGlobals.empty());
    // The simulation's globals are its own and take the clock.
    ASSERT_EQ(services.lifeGlobals.size(), 256u);
    EXPECT_EQ(services.lifeGlobals[0], 23);
    EXPECT_EQ(services.lifeGlobals[5], 59);
}

TEST_F(ViewerRun, leavesTheClockAloneWithoutTheOption) {
    // Set before the run, as the fake simulation hands these globals to the viewer. A 14 that
    // comes back unchanged shows the clock wasn't touched.
    services.simulationGlobals[0] = 14;
    const Outcome outcome = run({"--shot", "p"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(services.lightLotGlobals, wrn::content::loadLot(sample->lotPackage()).simulatorGlobals);
    EXPECT_EQ(services.lifeGlobals[0], 14);
}

TEST_F(ViewerRun, lightsTheLotWithTheSavedStateOrTheGivenOne) {
    ASSERT_EQ(run({"--shot", "p"}).exitCode, 0);
    wrn::scene::Assets assets(sample->install());
    const std::string saved = savedLightingState(assets.lighting, wrn::content::loadLot(sample->lotPackage()));
    // Makes sure the sample has a saved state to find, since two empty names would also compare
    // equal.
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(services.lightState, saved);
    EXPECT_TRUE(services.skirtLamps);
    ASSERT_EQ(run({"--shot", "p", "--light-state", "evening"}).exitCode, 0);
    EXPECT_EQ(services.lightState, "evening");
}

TEST_F(ViewerRun, startsTheLiveLotAndChoosesOnlyAChoiceOfItsMenu) {
    struct Row {
        std::vector<std::string> choose;
        std::vector<std::string> calls;
    };
    const std::vector<Row> rows = {
        {{}, {"traceIn", "setPaused false"}},
        {{"--choose", "5", "1"}, {"traceIn", "setPaused false", "pieMenu 5 false", "choose 5 1"}},
        {{"--choose", "5", "3"}, {"traceIn", "setPaused false", "pieMenu 5 false"}},
        {{"--choose", "0", "1"}, {"traceIn", "setPaused false"}},
        {{"--choose", "5", "-1"}, {"traceIn", "setPaused false"}},
    };
    for (const Row& row : rows) {
        // The rows share one trace, so without clearing it each row would also see the calls of
        // the rows before.
        services.trace->clear();
        std::vector<std::string> options = {"--shot", "p"};
        options.insert(options.end(), row.choose.begin(), row.choose.end());
        ASSERT_EQ(run(options).exitCode, 0);
        EXPECT_EQ(only(trace(), {"traceIn", "setPaused", "pieMenu", "choose"}), row.calls)
            << fmt::format("{}", fmt::join(row.choose, " "));
    }
}

TEST_F(ViewerRun, warmsUpInWholeStepsOfATenthOfASecond) {
    struct Row {
        std::vector<std::string> time;
        int steps;
    };
    // Part of a step counts as a whole one: 0.05 s gives one step and 0.25 s gives three, so the
    // lot may run slightly longer than asked. Zero seconds and no option both give none.
    const std::vector<Row> rows = {{{"--time", "0.05"}, 1}, {{"--time", "0.25"}, 3}, {{"--time", "0"}, 0}, {{}, 0}};
    for (const Row& row : rows) {
        services.trace->clear();
        std::vector<std::string> options = {"--shot", "p"};
        options.insert(options.end(), row.time.begin(), row.time.end());
        ASSERT_EQ(run(options).exitCode, 0);
        std::vector<std::string> expected;
        for (int step = 0; step < row.steps; ++step) {
            // One step is told to the live lot in milliseconds, as 100, and to the daylight in
            // seconds, as 0.1, with the live lot first.
            expected.push_back("update 100");
            expected.push_back("daylight update 0.1 true");
        }
        // The daylight settles once after the last step, and also when there was no step at all.
        expected.push_back("settle");
        EXPECT_EQ(only(trace(), {"update", "daylight", "settle"}), expected) << row.steps;
    }
}

// Scripts the changes of two steps and checks the renderer calls they turn into. The first step
// adds an instance; the second moves, relights, recolours and gives new materials.
TEST_F(ViewerRun, handsEachStepsSceneChangesToTheRendererInOrder) {
    LotChanges added;
    added.added = {7};
    added.replacedMeshes = {2, 5};
    added.recoloured = {1};
    LotChanges others;
    others.moved = {{3, wrn::scene::Transform::at(1, 2, 3, 0)}};
    others.relit = {4};
    others.recoloured = {0, 1};
    others.materials = {{5, {1, 2}}, {6, {3}}};
    // Replaced meshes are handed on only beside added instances.
    others.replacedMeshes = {9};
    // One entry per step: 0.2 s makes two steps, so `added` comes out after the first update and
    // `others` after the second.
    services.stepChanges = {added, others};
    // Instances that settling the daylight relights; they appear as setLights 8 and 9 between
    // "settle" and the posing.
    services.settleRelit = {8, 9};
    ASSERT_EQ(run({"--shot", "p", "--time", "0.2"}).exitCode, 0);
    std::vector<std::string> calls =
        only(trace(), {"update", "add", "replaceMeshes", "setInstance", "setPlace", "setLights", "setShape",
                       "setRefused", "setMaterials", "setLotTime", "settle"});
    // Posing starts with the lot time; it then places the sample's Zora, which the steps' changes don't reach.
    const auto posing = std::find(calls.begin(), calls.end(), "setLotTime");
    ASSERT_NE(posing, calls.end());
    // Cuts just behind setLotTime, keeping it in the list, so the check also proves that posing
    // follows all the step changes.
    calls.erase(posing + 1, calls.end());
    // Materials and meshes go before the instance that uses them, and an added instance gets its
    // place right after. Each recoloured instance has its refused look set as well. In the second
    // step addMaterials comes once ahead of both setMaterials calls, and mesh 9 doesn't appear.
    EXPECT_EQ(calls, (std::vector<std::string>{"update 100",
                                               "addMaterials",
                                               "addMeshes",
                                               "replaceMeshes 2 5",
                                               "setInstance 7",
                                               "setPlace 7",
                                               "setShapeColor 1",
                                               "setRefusedLook 1 false",
                                               "update 100",
                                               "setPlace 3",
                                               "setLights 4",
                                               "setShapeColor 0",
                                               "setRefusedLook 0 false",
                                               "setShapeColor 1",
                                               "setRefusedLook 1 false",
                                               "addMaterials",
                                               "setMaterials 5",
                                               "setMaterials 6",
                                               "settle",
                                               "setLights 8",
                                               "setLights 9",
                                               "setLotTime"}));
    // Instance 7 is a placed object of the sample's: its own place goes again after its instance, then the move.
    ASSERT_GE(drawn.places.size(), 2u);
    EXPECT_EQ(drawn.places[1].m, wrn::scene::Transform::at(1, 2, 3, 0).m);
    EXPECT_EQ(drawn.materials, (std::vector<std::vector<int>>{{1, 2}, {3}}));
}

TEST_F(ViewerRun, makesTheDaylightOnlyFromALightBaseWithTheStatesEnvironment) {
    ASSERT_EQ(run({"--shot", "p", "--light-state", "evening"}).exitCode, 0);
    wrn::scene::Assets assets(sample->install());
    const wrn::content::Lighting::State* evening = wrn::content::findState(assets.lighting, "evening");
    ASSERT_NE(evening, nullptr);
    // Without this the next comparison couldn't tell the state's own environment from the white
    // used for an unknown state.
    EXPECT_NE(evening->environment, (std::array<float, 3>{1, 1, 1}));
    EXPECT_EQ(services.daylightState, "evening");
    EXPECT_EQ(services.daylightEnvironment, evening->environment);

    ASSERT_EQ(run({"--shot", "p", "--light-state", "no such state"}).exitCode, 0);
    EXPECT_EQ(services.daylightEnvironment, (std::array<float, 3>{1, 1, 1}));

    services.makesLightBase = false;
    // The fake keeps what the earlier runs gave it, so the value is cleared to let has_value speak
    // for the last run alone.
    services.daylightEnvironment.reset();
    services.trace->clear();
    ASSERT_EQ(run({"--shot", "p", "--time", "0.1"}).exitCode, 0);
    EXPECT_FALSE(services.daylightEnvironment.has_value());
    // Without a light base no daylight is made, so even the steps of --time 0.1 bring neither a
    // daylight update nor a settle.
    EXPECT_EQ(only(trace(), {"makeDaylight", "daylight", "settle"}), std::vector<std::string>{});
}

TEST_F(ViewerRun, posesAtTheLiveLotsTimeOrElseAtTheGivenSeconds) {
    services.sceneMilliseconds = 12345;
    ASSERT_EQ(run({"--shot", "p"}).exitCode, 0);
    // The live lot counts milliseconds and the renderer takes seconds, so 12345 becomes 12.345.
    EXPECT_EQ(drawn.lotTimes, std::vector<double>{12.345});

    drawn.lotTimes.clear();
    // Without a simulation there is no live lot to ask for the time, and the 2.5 s from the
    // command line is used directly, with no warm-up steps.
    services.makesSimulation = false;
    services.trace->clear();
    ASSERT_EQ(run({"--shot", "p", "--time", "2.5"}).exitCode, 0);
    EXPECT_EQ(drawn.lotTimes, std::vector<double>{2.5});
    EXPECT_EQ(only(trace(), {"update", "traceIn", "makeLotLife"}), std::vector<std::string>{});
}

TEST_F(ViewerRun, namesEachActorThatPlaysAnAnimation) {
    // The actors are put in while the lot is being lit, which means that the viewer reads their
    // names from the scene after that step.
    services.lightLotAdds = [](wrn::scene::Scene& scene) {
        auto animation = std::make_shared<wrn::anim::Animation>();
        animation->name = "stand-idle";
        wrn::scene::Actor playing;
        playing.id = 12;
        playing.idle = std::make_shared<wrn::scene::RigAnimation>(wrn::scene::RigAnimation{.animation = animation});
        // Has an id but no idle animation, so no line about it may appear.
        wrn::scene::Actor still;
        still.id = 13;
        scene.actors = {playing, still};
    };
    const Outcome outcome = run({"--shot", "p"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_TRUE(logged(outcome.out, "info: Zora 12 plays stand-idle")) << outcome.out;
    EXPECT_EQ(outcome.out.find("Zora 13"), std::string::npos) << outcome.out;
}

TEST_F(ViewerRun, showsWhatTheViewOfTheOrbitSeesAndDrawsTheOrbitsCamera) {
    ASSERT_EQ(run({"--shot", "p", "0.5", "0.9", "40", "--walls", "down", "--roofs", "off"}).exitCode, 0);
    // Builds the same scene a second time. The flags are per instance, so the comparison needs the
    // instances in the same order as in the viewer's scene.
    const wrn::scene::Scene scene = wrn::test::sampleLotScene(*sample);
    ViewerOptions options;
    // Wall mode 2 is what "--walls down" stands for.
    options.wallsMode = 2;
    options.roofsShown = false;
    ViewerView view = viewerView(scene, options, framingOrbit(scene), wrn::scene::topLevel(scene));
    view.orbit.yaw = 0.5f;
    view.orbit.pitch = 0.9f;
    view.orbit.distance = 40;
    wrn::scene::View expected = view.view;
    // The horizontal direction from the orbit's eye to its target, opposite to the yaw: a yaw of 0
    // looks along (-1, 0), and 0.5 along about (-0.88, -0.48).
    expected.direction = {-std::cos(0.5f), -std::sin(0.5f)};
    // Taken after yaw, pitch and distance are set, since the height of the eye follows from them.
    expected.eyeHeight = view.orbit.camera().eye[2];
    ASSERT_EQ(drawn.shown.size(), 1u);
    EXPECT_EQ(drawn.shown[0], wrn::scene::visibleInstances(scene, expected));
    ASSERT_EQ(drawn.cameras.size(), 1u);
    const wrn::render::Camera camera = view.orbit.camera();
    EXPECT_EQ(drawn.cameras[0].eye, camera.eye);
    EXPECT_EQ(drawn.cameras[0].target, camera.target);
    EXPECT_EQ(drawn.cameras[0].fovY, camera.fovY);
    EXPECT_EQ(drawn.sizes[0], (std::array<unsigned, 2>{1280, 800}));
}

TEST_F(ViewerRun, drawsWithTheGivenFieldOfViewOrTopDownAtTheGivenSize) {
    ASSERT_EQ(run({"--shot", "p", "--fov", "60", "--size", "320", "200"}).exitCode, 0);
    ASSERT_EQ(drawn.cameras.size(), 1u);
    // The option is in degrees and the camera in radians: 60 degrees is pi / 3.
    EXPECT_FLOAT_EQ(drawn.cameras[0].fovY, std::numbers::pi_v<float> / 3);
    EXPECT_EQ(drawn.cameras[0].fovX, 0);
    EXPECT_EQ(drawn.sizes[0], (std::array<unsigned, 2>{320, 200}));

    ASSERT_EQ(run({"--shot", "p", "--top-down"}).exitCode, 0);
    // The second run's camera is the last one, as the first run's is still in the list.
    const wrn::render::Camera& top = drawn.cameras.back();
    EXPECT_EQ(top.eye, (std::array<float, 3>{32, 32, 100}));
    EXPECT_EQ(top.target, (std::array<float, 3>{32, 32, 0}));
    EXPECT_EQ(top.up, (std::array<float, 3>{0, 1, 0}));
    // Seen from height 100, near 50 and far 150 cover heights from 50 down to -50. The box of 32
    // to each side of (32, 32) covers 0 to 64 both ways.
    EXPECT_EQ(top.far, 150);
    EXPECT_EQ(top.near, 50);
    EXPECT_EQ((std::array<float, 4>{top.left, top.right, top.bottom, top.top}),
              (std::array<float, 4>{-32, 32, -32, 32}));
}

TEST_F(ViewerRun, timesFramesBeforeThePicture) {
    const Outcome outcome = run({"--shot", "p", "--bench", "3"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(only(trace(), {"benchmark", "drawToFile"}),
              (std::vector<std::string>{"benchmark 1280 800 3", "drawToFile p"}));
    // The first camera is the benchmark's and the second the picture's. Equal eyes show that the
    // timed frames are drawn from where the picture is taken.
    ASSERT_EQ(drawn.cameras.size(), 2u);
    EXPECT_EQ(drawn.cameras[0].eye, drawn.cameras[1].eye);
    EXPECT_NE(outcome.out.find("info: 3 frames timed:\n"), std::string::npos) << outcome.out;
}

TEST_F(ViewerRun, saysWhetherThePictureWasWritten) {
    Outcome outcome = run({"--shot", "p"});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(logged(outcome.out, "info: wrote p")) << outcome.out;

    // `drawn` is handed to each run's renderer by reference, so the next run's drawToFile reports
    // failure.
    drawn.saves = false;
    outcome = run({"--shot", "p"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(logged(outcome.err, "error: couldn't save p")) << outcome.err;
    EXPECT_FALSE(logged(outcome.out, "info: wrote p"));
}

TEST_F(ViewerRun, dumpsPosesWithoutOpeningTheRenderer) {
    Outcome outcome = run({"--numbers", "d.txt", "--time", "1.5"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_FALSE(outcome.rendererOpened);
    EXPECT_EQ(only(trace(), {"writePoseNumbers"}), std::vector<std::string>{"writePoseNumbers 1.5 d.txt"});

    // Two ways to end without poses. First the live lot is there but its writing fails; then
    // writing would succeed but there is no simulation. Both must give the same error and exit
    // code 1.
    for (const bool noLife : {false, true}) {
        services.dumpSucceeds = noLife;
        services.makesSimulation = !noLife;
        outcome = run({"--numbers", "d.txt"});
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_FALSE(outcome.rendererOpened);
        EXPECT_TRUE(logged(outcome.err, "error: no poses written to d.txt")) << outcome.err;
    }
}

TEST_F(ViewerRun, buildsANeighborhoodFolderThroughItsServices) {
    // The numbers differ from one another, so a count printed in the wrong place of the log line
    // would be noticed.
    services.neighborhoodStats = [] {
        wrn::scene::NeighborhoodSceneStats stats;
        stats.terrainSize = {64, 48};
        stats.terrainType = "flat";
        stats.waterLevel = 3.5f;
        stats.lotCount = 2;
        stats.imposterLotCount = 1;
        stats.plantsListed = 10;
        stats.plantsPlaced = 4;
        stats.decorationsListed = 3;
        stats.decorationsPlaced = 2;
        return stats;
    };
    const std::string folder = sample->neighborhoodFolder().string();
    Outcome outcome = run({"--shot", "p", "--seed", "7"}, folder);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_TRUE(logged(outcome.out, "info: neighborhood 64 x 48 tiles, flat, sea level 3.50, 2 lots (1 imposters), "
                                    "10 plants (4 shown), 3 decorations (2 shown)"))
        << outcome.out;
    EXPECT_EQ(services.neighborhoodInstall, sample->install());
    EXPECT_EQ(services.neighborhoodFolder, sample->neighborhoodFolder());
    EXPECT_EQ(services.neighborhoodSeed, std::optional<std::uint32_t>(7));
    EXPECT_FALSE(services.neighborhoodTimesGiven);
    EXPECT_EQ(services.imposterCache, std::filesystem::path());
    // The steps that belong to a lot are skipped altogether; of these calls just the camera is
    // left.
    EXPECT_EQ(only(trace(), {"loadSimulation", "lightLot", "makeLotLife", "neighborhoodCamera"}),
              std::vector<std::string>{"neighborhoodCamera"});
    // The fake adds nothing to the scene, so the orbit handed to neighborhoodCamera is the one
    // that frames an empty scene.
    EXPECT_EQ(services.cameraOrbitDistance, framingOrbit(wrn::scene::Scene{}).distance);
    EXPECT_EQ(outcome.out.find("Zora "), std::string::npos);

    // The fake simulation is still available here, so the error comes from opening a neighborhood,
    // which has no live lot to pose.
    outcome = run({"--numbers", "d.txt"}, folder);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(logged(outcome.err, "error: no poses written to d.txt")) << outcome.err;
}

TEST_F(ViewerRun, showsTheSampleNeighborhoodThroughThisVersionsServices) {
    // Owned here, because run takes a plain pointer and the services have to last through the
    // call.
    const std::unique_ptr<ViewerServices> real = pendingViewerServices();
    const Outcome outcome = run({"--shot", "p", "--seed", "1"}, sample->neighborhoodFolder().string(), real.get());
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_TRUE(logged(outcome.out, "info: neighborhood 40 x 24 tiles, Temperate, sea level -5.00, 2 lots (2 "
                                    "imposters), 0 plants (0 shown), 1 decorations (0 shown)"))
        << outcome.out;
    EXPECT_EQ(outcome.err.find("isn't part of this version yet"), std::string::npos) << outcome.err;
    ASSERT_EQ(drawn.cameras.size(), 1u);
    const wrn::render::Camera expected = test::sampleNeighborhoodCamera(*sample);
    // Eye and target are allowed a small rounding difference, while the field of view and far
    // distance below must match exactly.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(drawn.cameras[0].eye[i], expected.eye[i], 1e-3f) << i;
        EXPECT_NEAR(drawn.cameras[0].target[i], expected.target[i], 1e-3f) << i;
    }
    EXPECT_EQ(drawn.cameras[0].fovX, expected.fovX);
    EXPECT_EQ(drawn.cameras[0].far, expected.far);
}

TEST_F(ViewerRun, endsWithTheBuildsErrorWithoutOpeningTheRenderer) {
    // Lighting belongs to building the scene, which comes before the renderer is opened. The
    // exception's text becomes the error line and the exit code is 1.
    services.lightLotThrows = [] { throw std::runtime_error("boom"); };
    const Outcome outcome = run({"--shot", "p"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(logged(outcome.err, "error: boom")) << outcome.err;
    EXPECT_FALSE(outcome.rendererOpened);
}

// The viewer's own services, the live lot's steps noted in the trace: each update with the scene time after it,
// and each step's changes as the live lot gave them, with one recoloured instance more.
class NotingServices : public ViewerServices {
public:
    // Added to what each step changes, so a step leads to renderer calls even when the live lot
    // itself changed nothing, and the test can see that the step's changes were handed on.
    static constexpr std::size_t kRecoloured = 1;

    explicit NotingServices(std::shared_ptr<Trace> trace) : trace(std::move(trace)) {}

    // Wraps the real live lot and passes the calls through; just update and takeChanges do more.
    // It keeps a reference to the services for the trace and the times, so they have to outlive
    // it.
    class Life : public ViewerLotLife {
    public:
        Life(NotingServices& services, std::unique_ptr<ViewerLotLife> life)
            : services(services), life(std::move(life)) {}
        void traceIn(wrn::scene::Scene& scene, const wrn::scene::ScenePose& pose,
                     const std::vector<std::uint8_t>& shown) override {
            life->traceIn(scene, pose, shown);
        }
        void setPaused(bool paused) override { life->setPaused(paused); }
        std::size_t pieMenu(int object, bool extra) override { return life->pieMenu(object, extra); }
        void choose(int object, int choice) override { life->choose(object, choice); }
        void update(double milliseconds, wrn::scene::Scene& scene) override {
            // Noted before the call is passed on, so the entry marks the start of the step and
            // stands ahead of the renderer calls that follow from it.
            services.trace->push_back(fmt::format("update {}", milliseconds));
            life->update(milliseconds, scene);
            // Read after the update, so each entry is the scene time that this step reached.
            services.sceneTimes.push_back(life->sceneMilliseconds());
        }
        double sceneMilliseconds() const override { return life->sceneMilliseconds(); }
        void setCameraEye(const std::array<float, 3>& eye) override { life->setCameraEye(eye); }
        std::span<std::int16_t> globals() override { return life->globals(); }
        LotChanges takeChanges() override {
            LotChanges changes = life->takeChanges();
            // Appended behind the real changes, which stay as they are and in their order.
            changes.recoloured.push_back(kRecoloured);
            return changes;
        }
        bool writePoseNumbers(wrn::scene::Scene& scene, double seconds, const std::filesystem::path& path) override {
            return life->writePoseNumbers(scene, seconds, path);
        }

    private:
        NotingServices& services;
        std::unique_ptr<ViewerLotLife> life;
    };

    std::unique_ptr<ViewerSimulation> loadSimulation(const std::filesystem::path& install,
                                                     const std::filesystem::path& lot,
                                                     std::optional<std::uint32_t> seed) override {
        return real->loadSimulation(install, lot, seed);
    }
    std::unique_ptr<ViewerLotLife> makeLotLife(std::unique_ptr<ViewerSimulation> simulation,
                                               wrn::scene::Assets& assets) override {
        // The one place where the wrapper steps in between: the viewer gets a Life around the real
        // live lot, while the other service calls go straight to the real services.
        return std::make_unique<Life>(*this, real->makeLotLife(std::move(simulation), assets));
    }
    std::shared_ptr<const ViewerLightBase> lightLot(wrn::scene::Assets& assets, wrn::scene::Scene& scene,
                                                    const wrn::content::Lot& lot, const std::filesystem::path& package,
                                                    const std::string& state, bool lamps) override {
        return real->lightLot(assets, scene, lot, package, state, lamps);
    }
    std::unique_ptr<ViewerDaylight> makeDaylight(std::shared_ptr<const ViewerLightBase> base, const std::string& state,
                                                 const std::array<float, 3>& environment,
                                                 const wrn::scene::Transform& placement) override {
        return real->makeDaylight(std::move(base), state, environment, placement);
    }
    wrn::scene::NeighborhoodSceneStats buildNeighborhood(wrn::scene::SceneBuilder& builder,
                                                         const std::filesystem::path& install,
                                                         const std::filesystem::path& folder,
                                                         wrn::content::EffectsFiles& effects,
                                                         std::optional<std::uint32_t> seed, NeighborhoodTimes* times,
                                                         const std::filesystem::path& cache) override {
        return real->buildNeighborhood(builder, install, folder, effects, seed, times, cache);
    }
    void neighborhoodCamera(Orbit& orbit, const std::filesystem::path& install,
                            const wrn::scene::NeighborhoodSceneStats& stats) override {
        real->neighborhoodCamera(orbit, install, stats);
    }

    std::unique_ptr<ViewerServices> real = pendingViewerServices();
    // Has to be the trace the renderer writes to, or the updates and the renderer's calls couldn't
    // be compared in one order.
    std::shared_ptr<Trace> trace;
    std::vector<double> sceneTimes{};
};

TEST_F(ViewerRun, playsTheLotWithTheGamesLiveLotAndHandsOnEachStepsChanges) {
    // Declared before the run and read after it: the live lot refers to it while running, and its
    // scene times are checked below.
    NotingServices noting(services.trace);
    const Outcome outcome = run({"--shot", "p", "--time", "0.25", "--seed", "1234"}, "", &noting);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.err.find("won't come to life"), std::string::npos) << outcome.err;
    std::vector<std::string> calls = only(trace(), {"update", "setShapeColor", "setRefusedLook", "setLotTime"});
    const auto posing = std::find(calls.begin(), calls.end(), "setLotTime");
    ASSERT_NE(posing, calls.end());
    // Cuts from setLotTime onwards, unlike the test with scripted changes, so what is left is the
    // work of the steps alone.
    calls.erase(posing, calls.end());
    std::vector<std::string> expected;
    // A quarter of a second makes three steps. Each must show its update and then the recolouring
    // of instance 1, which also means that the live lot recolours nothing of its own in these
    // steps.
    for (int step = 0; step < 3; ++step)
        expected.insert(expected.end(), {"update 100", "setShapeColor 1", "setRefusedLook 1 false"});
    EXPECT_EQ(calls, expected);
    // The simulation ran: each step drew the lot later.
    ASSERT_EQ(noting.sceneTimes.size(), 3u);
    EXPECT_GT(noting.sceneTimes[0], 0.0);
    EXPECT_GT(noting.sceneTimes[1], noting.sceneTimes[0]);
    EXPECT_GT(noting.sceneTimes[2], noting.sceneTimes[1]);
}

} // namespace
} // namespace app
