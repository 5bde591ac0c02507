/*
 * Drives LotDaylight frame by frame and checks when it relights the lot, what it hands the
 * renderer and how it fades from the old light to the new. An update that sees a change starts a
 * background relight; a later update finds it finished, puts it into the scene and starts the
 * fade, and updates after that move the fade by their seconds. HeldTasks decides when background
 * work may run and RecordingRenderer keeps what was handed over, so the tests depend on neither
 * real time nor thread timing. The usual order is update, releaseAll, finishes, then update(0),
 * which puts the result without moving the fade.
 */
#include "app/lot_light/lot_daylight.h"

#include "app/lot_light/light_lot.h"
#include "app/lot_light/put_lot_light.h"
#include "content/lot/lot_reader.h"
#include "scene/bounce/lit_ground.h"
#include "sim/core/sim_globals.h"
#include "support/captured_warnings.h"
#include "support/live_lot_fixture.h"
#include "support/stub_renderer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {
namespace {

namespace test = wrn::test;
using testing::HasSubstr;
using wrn::scene::Image;
using wrn::scene::ObjectLighting;
using wrn::scene::Scene;
using wrn::scene::Transform;

// The longest wait for a released task. One that never ends then fails an assertion instead of
// blocking in the wait.
constexpr auto kBound = std::chrono::minutes(1);

// Background tasks that each wait until the test lets them run; one can be made to fail instead of running.
class HeldTasks {
public:
    // The state is shared with the starter and with each task, so both can still use it after this
    // object is gone.
    HeldTasks() : state_(std::make_shared<State>()) {}
    // A future from std::async blocks in its destructor until its task ends, so a gate left closed
    // here would hang whoever holds that future.
    ~HeldTasks() { releaseAll(); }
    // A copy would share the state, and its destructor would open the gates that the original
    // still holds closed.
    HeldTasks(const HeldTasks&) = delete;
    HeldTasks& operator=(const HeldTasks&) = delete;

    // Captures the shared state and not this object. Each call makes one gate, records it and
    // launches a thread that waits at it.
    TaskStarter starter() {
        return [state = state_](std::function<void()> work) {
            auto gate = std::make_shared<std::promise<void>>();
            std::shared_future<void> open = gate->get_future().share();
            std::string failure;
            {
                // The gate is recorded, the failure taken and the gate perhaps opened under one
                // lock. A concurrent releaseAll therefore sees the task either fully or not at
                // all.
                std::lock_guard lock(state->mutex);
                state->gates.push_back({gate, false});
                // Taking the text out leaves an empty one behind, so one call of failNext spoils
                // one task.
                failure = std::exchange(state->failNext, {});
                // Once tasks are no longer held, the gate is opened before the thread exists, and
                // its wait returns at once.
                if (!state->held) release(*state);
            }
            // The launch policy is needed: a deferred task would not start by itself, and a timed
            // wait on it would never report it ready.
            return std::async(std::launch::async, [state, open, failure, work = std::move(work)] {
                open.wait();
                // The exception is kept in the future and reaches whoever calls get on it. A task
                // that fails here doesn't count as finished.
                if (!failure.empty()) throw std::runtime_error(failure);
                work();
                ++state->finished;
            });
        };
    }

    // Counts tasks handed to the starter, including those still waiting at their gate.
    std::size_t started() const {
        std::lock_guard lock(state_->mutex);
        return state_->gates.size();
    }
    int finished() const { return state_->finished; }
    // Lets every task started so far run.
    void releaseAll() {
        std::lock_guard lock(state_->mutex);
        release(*state_);
    }
    // Lets every task run, those started later at once.
    void runFromNowOn() {
        // Both steps share one lock, so a task started meanwhile is opened either by this release
        // or by its own starter.
        std::lock_guard lock(state_->mutex);
        state_->held = false;
        release(*state_);
    }
    void failNext(std::string text) {
        std::lock_guard lock(state_->mutex);
        // An empty text means no failure, so a test has to pass some words for the task to fail.
        state_->failNext = std::move(text);
    }

private:
    struct State {
        mutable std::mutex mutex;
        // The flag tells whether the gate has been opened. A promise throws when its value is set
        // twice, and releaseAll may run many times over the same gates.
        std::vector<std::pair<std::shared_ptr<std::promise<void>>, bool>> gates;
        std::string failNext;
        std::atomic<int> finished{0};
        bool held = true;
    };
    // The caller must hold the state's mutex; this doesn't lock it, because the starter calls it
    // with the lock already taken.
    static void release(State& state) {
        for (auto& [gate, open] : state.gates)
            if (!std::exchange(open, true)) gate->set_value();
    }
    std::shared_ptr<State> state_;
};

// The stub renderer, also keeping what the daylight handed it.
class RecordingRenderer : public test::StubRenderer {
public:
    std::vector<float> fades;
    std::vector<std::optional<ObjectLighting>> objectLightings;
    std::vector<std::array<float, 3>> imposterLights;
    std::vector<std::map<int, Image>> fadeFroms;
    // The instance index of each setLights call, in the order of the calls.
    std::vector<std::size_t> lit;
    // Whether each setImages call asked for the new images to be faded in.
    std::vector<bool> imageFades;

    void setLightMapFade(float fade) override {
        StubRenderer::setLightMapFade(fade);
        fades.push_back(fade);
    }
    // Keeps a copy of the pictures, so a test can still compare them after the daylight has moved
    // on.
    void setLightMapFadeFrom(const std::map<int, Image>& pictures) override {
        StubRenderer::setLightMapFadeFrom(pictures);
        fadeFroms.push_back(pictures);
    }
    void setImages(const Scene& scene, const std::vector<int>& images, bool fade) override {
        StubRenderer::setImages(scene, images, fade);
        imageFades.push_back(fade);
    }
    // Writes its own name into the call list, as it doesn't pass the call on to the stub. The
    // order of calls is checked through that list.
    void setLights(const Scene&, std::size_t instance) override {
        calls.push_back("setLights");
        lit.push_back(instance);
    }
    void setObjectLighting(std::optional<ObjectLighting> lighting) override {
        calls.push_back("setObjectLighting");
        objectLightings.push_back(lighting);
    }
    void setImposterLight(const std::array<float, 3>& light) override {
        calls.push_back("setImposterLight");
        imposterLights.push_back(light);
    }
};

// Checks running first, so that it doesn't wait on a future that holds no task. It doesn't take
// the result: the task stays running in the daylight's eyes until the next update.
template <class T> bool finishes(BackgroundTask<T>& task) {
    return task.running() && task.done.wait_for(kBound) == std::future_status::ready;
}

// The sample's live lot, its scene lit for the day once; each test relights a copy of the scene.
class LotDaylightTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        live = std::make_unique<test::LiveLotFixture>();
        lot = std::make_unique<wrn::content::Lot>(wrn::content::loadLot(live->sample().lotPackage()));
        dayLit = std::make_unique<Scene>(live->scene);
        // Lights the shared scene in place and keeps the base, from which each test's daylight
        // works out its relights.
        base = lightLot(*live->assets, *dayLit, *lot, live->sample().lotPackage(), "day", true);
    }
    static void TearDownTestSuite() {
        base.reset();
        dayLit.reset();
        lot.reset();
        live.reset();
    }
    void SetUp() override {
        // An assertion that fails in SetUp keeps the test body from running, so no test meets a
        // missing base.
        ASSERT_NE(base, nullptr);
        scene = *dayLit;
        // A time of day of 0 is the day, which agrees with the state that the daylight is built
        // with. A test changes the entry to ask for another part of the day.
        globals.assign(256, 0);
        daylight = std::make_unique<LotDaylight>(base, "day", kDayEnvironment, Transform{}, tasks.starter());
    }
    void TearDown() override { wrn::scene::litground::setOn(false); }

    // Without a live lot passed in, no lamps are asked, and changes come from the globals or from
    // relightAsked.
    void update(double seconds = 0.1, LotLife* life = nullptr) {
        daylight->update(seconds, globals, assets(), scene, renderer, life);
    }
    // One relight started, run and put.
    void relightOnce(LotLife* life = nullptr) {
        // Compares with the count before, so it can be used at any point of a test, and insists
        // that the update starts exactly one task.
        const std::size_t before = tasks.started();
        update(0.1, life);
        ASSERT_EQ(tasks.started(), before + 1);
        tasks.releaseAll();
        ASSERT_TRUE(finishes(daylight->relight));
        // Zero seconds put the finished relight while the fade stays at 0, so callers begin at the
        // very start of the fade.
        update(0, life);
        ASSERT_FALSE(daylight->relight.running());
    }
    static wrn::scene::Assets& assets() { return *live->assets; }
    static LotLife* lifeOf() { return live->life.get(); }

    // The environment colour shown at the start, from which the imposter light fades.
    static constexpr std::array<float, 3> kDayEnvironment{1, 0.9f, 0.8f};
    static std::unique_ptr<test::LiveLotFixture> live;
    static std::unique_ptr<wrn::content::Lot> lot;
    static std::unique_ptr<Scene> dayLit;
    static std::shared_ptr<LotLightBase> base;

    Scene scene;
    std::vector<std::int16_t> globals;
    RecordingRenderer renderer;
    std::unique_ptr<LotDaylight> daylight;
    // Must stay declared after the daylight. Members are destroyed in reverse order, so the gates
    // open first; otherwise the daylight's destructor would wait for a task that is still held.
    HeldTasks tasks; // let go before the daylight waits for its tasks
};

std::unique_ptr<test::LiveLotFixture> LotDaylightTest::live;
std::unique_ptr<wrn::content::Lot> LotDaylightTest::lot;
std::unique_ptr<Scene> LotDaylightTest::dayLit;
std::shared_ptr<LotLightBase> LotDaylightTest::base;

TEST(LotDaylightBlend, blendsAmbientAndTintAndDimsTheFromLightsBeforeTheBrightenedToLights) {
    ObjectLighting from;
    from.ambient = {0, 0.4f, 1};
    from.tint = {1, 1, 1};
    from.lights = {{.direction = {1, 0, 0}, .colour = {1, 2, 4}}};
    from.zoraLights = {{.colour = {2, 2, 2}, .point = true, .position = {1, 2, 3}}};
    from.ownColourShare = 0.5f;
    ObjectLighting to;
    to.ambient = {1, 0.4f, 0};
    to.tint = {0, 0.5f, 1};
    to.lights = {{.direction = {0, 1, 0}, .colour = {4, 4, 4}, .sun = true}};
    // At 0.25 the old side weighs 0.75: green tint is 0.75 × 1 + 0.25 × 0.5 = 0.875. Lights aren't
    // merged but listed side by side, the old ones scaled by 0.75 and the new by 0.25, so a colour
    // of 4 turns into 3 or 1.
    const ObjectLighting shown = blendLighting(from, to, 0.25f);
    EXPECT_EQ(shown.ambient, (std::array<float, 3>{0.25f, 0.4f, 0.75f}));
    EXPECT_EQ(shown.tint, (std::array<float, 3>{0.75f, 0.875f, 1}));
    ASSERT_EQ(shown.lights.size(), 2u);
    EXPECT_EQ(shown.lights[0].colour, (std::array<float, 3>{0.75f, 1.5f, 3}));
    EXPECT_EQ(shown.lights[0].direction, from.lights[0].direction);
    EXPECT_EQ(shown.lights[1].colour, (std::array<float, 3>{1, 1, 1}));
    EXPECT_TRUE(shown.lights[1].sun);
    ASSERT_EQ(shown.zoraLights.size(), 1u);
    EXPECT_EQ(shown.zoraLights[0].colour, (std::array<float, 3>{1.5f, 1.5f, 1.5f}));
    EXPECT_EQ(shown.zoraLights[0].position, from.zoraLights[0].position);
    // What isn't blended is a default lighting's.
    EXPECT_EQ(shown.ownColourShare, 0);
    EXPECT_FALSE(shown.overrideColour.has_value());
}

TEST(LotDaylightBlend, blendsEachByteIn256thsAndLeavesImagesOfAnotherSize) {
    const Image from{.width = 2, .height = 1, .pixels = {0, 255, 100, 7, 200, 0, 1, 255}};
    const Image to{.width = 2, .height = 1, .pixels = {255, 0, 100, 9, 0, 200, 3, 255}};
    const std::optional<Image> quarter = blendImage(from, to, 0.25);
    ASSERT_TRUE(quarter.has_value());
    std::vector<std::uint8_t> expected;
    // A share of 0.25 is 64 of 256, and the 128 rounds to the nearest value. The first byte gives
    // (0 + 64 × 255 + 128) / 256 = 64. At shares 0 and 1 one weight is 256 and the other 0, so the
    // bytes come back unchanged.
    for (std::size_t i = 0; i < from.pixels.size(); ++i)
        expected.push_back(std::uint8_t((192 * from.pixels[i] + 64 * to.pixels[i] + 128) / 256));
    EXPECT_EQ(quarter->pixels, expected);
    EXPECT_EQ(blendImage(from, to, 0)->pixels, from.pixels);
    EXPECT_EQ(blendImage(from, to, 1)->pixels, to.pixels);
    EXPECT_EQ(blendImage(from, to, 7)->pixels, to.pixels); // held to 1
    // The sizes differ, so the bytes have no partners and the answer is empty.
    const Image wider{.width = 4, .height = 1, .pixels = std::vector<std::uint8_t>(16, 1)};
    EXPECT_FALSE(blendImage(from, wider, 0.5).has_value());
}

TEST_F(LotDaylightTest, withoutABaseDoesNothingAtAllNotEvenTakeAFinishedBounceFill) {
    LotDaylight none(nullptr, "day", kDayEnvironment, Transform{}, tasks.starter());
    // Fakes a bounce fill that is under way and whose task has nothing left to do. Together with
    // relightAsked this gives the update two reasons to act, and the null base must outweigh both.
    none.objectBounce.answer = std::make_shared<std::shared_ptr<const wrn::scene::LitGround::Grid>>();
    none.objectBounce.done = std::async(std::launch::async, [] {});
    none.relightAsked = true;
    const auto ground = scene.litGround;
    for (int frame = 0; frame < 3; ++frame)
        none.update(0.1, globals, assets(), scene, renderer, lifeOf());
    EXPECT_TRUE(renderer.calls.empty());
    EXPECT_EQ(tasks.started(), 0u);
    EXPECT_TRUE(none.objectBounce.running());
    EXPECT_EQ(scene.litGround, ground);
}

TEST_F(LotDaylightTest, theFirstUpdateRelightsAndThePutReachesTheRendererInOrder) {
    wrn::scene::litground::setOn(true);
    // The state is the same as the one already shown, yet the first update relights, since the
    // lamps' levels aren't known before it.
    update(0.1, lifeOf());
    ASSERT_EQ(tasks.started(), 1u);
    EXPECT_TRUE(daylight->lampLevelsKnown);
    EXPECT_FALSE(daylight->lampLevels.empty()); // the sample's lamps were asked
    // While the relight runs, later updates stop before looking for changes.
    daylight->relightAsked = true;
    update(0.1, lifeOf());
    update(0.1, lifeOf());
    EXPECT_EQ(tasks.started(), 1u);
    EXPECT_TRUE(renderer.calls.empty());

    tasks.releaseAll();
    ASSERT_TRUE(finishes(daylight->relight));
    // Cleared so that what is found after the next update was relit by the put and not by
    // something earlier. The live lot is shared by the whole suite.
    lifeOf()->relitInstances.clear();
    update(0, lifeOf());
    // The live lot relit its objects where they stand.
    EXPECT_FALSE(lifeOf()->relitInstances.empty());
    lifeOf()->relitInstances.clear();
    ASSERT_FALSE(renderer.calls.empty());
    EXPECT_EQ(renderer.calls.front(), "setImages");
    EXPECT_EQ(renderer.imageFades, std::vector<bool>{true});
    ASSERT_GE(renderer.calls.size(), 2u);
    EXPECT_EQ(renderer.calls[1], "setLightMapFade");
    // The put itself shows the old light: the fade is handed over as 0 and grows with later
    // updates.
    EXPECT_EQ(renderer.fades, std::vector<float>{0});
    // The lamps now lit change the windows' and doors' lights, each handed on once, after the fade starts.
    EXPECT_FALSE(renderer.lit.empty());
    for (std::size_t i = 2; i < renderer.calls.size(); ++i)
        EXPECT_THAT(renderer.calls[i], testing::AnyOf("setLights", "setSkybox")) << i;
    EXPECT_EQ(daylight->fade, 0);
    EXPECT_EQ(daylight->fadeSeconds, LotDaylight::kFadeSeconds);
    EXPECT_EQ(daylight->toLighting, *dayLit->lighting); // same state, same outdoor light
    // The asked relight and a bounce fill follow the put.
    EXPECT_EQ(tasks.started(), 3u);
    EXPECT_TRUE(daylight->objectBounce.running());
    EXPECT_TRUE(daylight->relight.running());
}

TEST_F(LotDaylightTest, theFadeFollowsTheSecondsAndSettlesOnTheNewLight) {
    globals[wrn::sim::global::kTimeOfDay] = 2; // night
    relightOnce();
    EXPECT_EQ(daylight->stateName, "night");
    const ObjectLighting from = *dayLit->lighting;
    EXPECT_EQ(daylight->fromLighting, from);
    ASSERT_NE(daylight->toLighting, from);
    EXPECT_FALSE(daylight->fadeFrom.empty());
    // A new recorder drops the calls of the put, so the counts below belong to the fade alone.
    renderer = RecordingRenderer{};

    // A full fade takes 2.8 seconds, so 0.7 of them bring it to a quarter.
    update(0.7);
    EXPECT_DOUBLE_EQ(daylight->fade, 0.25);
    // The daylight counts in double but blends and hands over in float, so the expected values use
    // the same narrowed number to compare exactly.
    const auto t = static_cast<float>(daylight->fade);
    const ObjectLighting quarter = blendLighting(from, daylight->toLighting, t);
    EXPECT_EQ(scene.lighting, quarter);
    EXPECT_EQ(renderer.objectLightings, std::vector<std::optional<ObjectLighting>>{quarter});
    EXPECT_EQ(renderer.fades, std::vector<float>{t});
    const std::array<float, 3> night = assets().lighting.states.at("night").environment;
    ASSERT_EQ(renderer.imposterLights.size(), 1u);
    for (std::size_t c = 0; c < 3; ++c)
        EXPECT_FLOAT_EQ(renderer.imposterLights[0][c], kDayEnvironment[c] + (night[c] - kDayEnvironment[c]) * t);
    EXPECT_FALSE(daylight->fadeFrom.empty());

    // Adds a whole fade's time to the quarter already done; the sum of 1.25 is held to 1.
    update(2.8);
    EXPECT_EQ(daylight->fade, 1);
    EXPECT_EQ(scene.lighting, daylight->toLighting);
    EXPECT_EQ(renderer.fades.back(), 1);
    for (std::size_t c = 0; c < 3; ++c)
        EXPECT_FLOAT_EQ(renderer.imposterLights.back()[c], night[c]);
    EXPECT_TRUE(daylight->fadeFrom.empty());
    // Settled, the fade stays put.
    const std::size_t calls = renderer.calls.size();
    update(0.1);
    EXPECT_EQ(renderer.calls.size(), calls);
}

TEST_F(LotDaylightTest, aRelightPutMidFadeStartsFromTheBlendOnScreen) {
    globals[wrn::sim::global::kTimeOfDay] = 2;
    relightOnce();
    const ObjectLighting nightLight = daylight->toLighting;
    globals[wrn::sim::global::kTimeOfDay] = 0; // back to the day while the night fades in
    // Does two things at once: it moves the night's fade to 0.25 and, seeing the day again, starts
    // the second relight.
    update(0.7);
    ASSERT_DOUBLE_EQ(daylight->fade, 0.25);
    ASSERT_EQ(tasks.started(), 2u);
    const std::map<int, Image> older = daylight->fadeFrom;
    // Copied before the put overwrites the scene's images. These are the night's pictures, towards
    // which the interrupted fade was heading.
    const std::vector<Image> shown = scene.images;
    ASSERT_FALSE(older.empty());
    tasks.releaseAll();
    ASSERT_TRUE(finishes(daylight->relight));
    renderer = RecordingRenderer{};
    update(0);

    ASSERT_EQ(renderer.fadeFroms.size(), 1u);
    const std::map<int, Image>& blended = renderer.fadeFroms.front();
    EXPECT_EQ(blended.size(), older.size());
    for (const auto& [index, from] : older) {
        ASSERT_TRUE(blended.contains(index)) << index;
        const std::vector<std::uint8_t>& to = shown[std::size_t(index)].pixels;
        std::vector<std::uint8_t> expected(from.pixels.size());
        // The fade stood at 0.25, so the picture on screen was 192 parts old and 64 parts night.
        // That blend becomes the start of the new fade, which avoids a jump.
        for (std::size_t i = 0; i < expected.size(); ++i)
            expected[i] = std::uint8_t(((256 - 64) * from.pixels[i] + 64 * to[i] + 128) / 256);
        EXPECT_EQ(blended.at(index).pixels, expected) << index;
        EXPECT_EQ(daylight->fadeFrom.at(index).pixels, expected) << index;
    }
    // The pictures start from the blend, while the lighting starts from the night's full light,
    // the goal of the interrupted fade.
    EXPECT_EQ(daylight->fromLighting, nightLight);
    EXPECT_EQ(daylight->fade, 0);
}

TEST_F(LotDaylightTest, aFadedFromImageOutsideTheSceneIsLeftOutOfTheBlend) {
    globals[wrn::sim::global::kTimeOfDay] = 2;
    relightOnce();
    // An index past the end of the scene's images has no picture to blend with, so the put must
    // drop the entry and not read beyond the list.
    const int outside = int(scene.images.size()) + 3;
    daylight->fadeFrom[outside] = Image{.width = 1, .height = 1, .pixels = {1, 2, 3, 4}};
    daylight->relightAsked = true;
    // Brings the fade to 0.25 and starts the asked relight, so the put below happens in mid-fade,
    // when the old pictures have to be blended.
    update(0.7);
    tasks.releaseAll();
    ASSERT_TRUE(finishes(daylight->relight));
    update(0);
    ASSERT_EQ(renderer.fadeFroms.size(), 1u);
    EXPECT_FALSE(renderer.fadeFroms.front().contains(outside));
    EXPECT_FALSE(daylight->fadeFrom.contains(outside));
}

// What the first relight's settled state sees change, and whether it relights.
struct ChangeCase {
    const char* name;
    // Gets the daylight and the globals, so a row can change either; the room light row reaches
    // the world through its capture instead.
    std::function<void(LotDaylight&, std::vector<std::int16_t>&)> change;
    bool relights;
};

TEST_F(LotDaylightTest, relightsWhenThePartOfDayALampARoomLightOrAskingSaysSo) {
    wrn::sim::World& world = lifeOf()->simulation->world();
    // The rows build on each other, as no change is undone. The hour moves without leaving the day
    // and must not relight, and the last row shows that the causes before it were used up by their
    // relights.
    const std::vector<ChangeCase> cases{
        {"the hour within the day", [](auto&, auto& g) { g[wrn::sim::global::kHour] = 13; }, false},
        {"the part of day", [](auto&, auto& g) { g[wrn::sim::global::kTimeOfDay] = 1; }, true},
        {"a room light", [&world](auto&, auto&) { world.setRoomLightPercent(1, 0); }, true},
        {"asked", [](LotDaylight& d, auto&) { d.relightAsked = true; }, true},
        {"nothing", [](auto&, auto&) {}, false},
    };
    // The first update relights whatever has changed, so it has to be over before the rows can
    // tell one cause from another. It gets the live lot so that its lamp levels are known.
    relightOnce(lifeOf());
    for (const ChangeCase& change : cases) {
        const std::size_t before = tasks.started();
        change.change(*daylight, globals);
        update(0.1, lifeOf());
        const bool relit = tasks.started() > before && daylight->relight.running();
        EXPECT_EQ(relit, change.relights) << change.name;
        if (!relit) continue;
        tasks.releaseAll();
        ASSERT_TRUE(finishes(daylight->relight)) << change.name;
        update(0, lifeOf());
    }
    EXPECT_EQ(daylight->stateName, "evening");
}

TEST_F(LotDaylightTest, aLampSwitchedDuringARelightStartsAnotherRightAfterItIsPut) {
    update(0.1, lifeOf());
    ASSERT_EQ(tasks.started(), 1u);
    ASSERT_FALSE(daylight->lampLevels.empty());
    // Each entry pairs an object's id with the level it had when the running relight was started.
    const auto [id, level] = daylight->lampLevels.front();
    wrn::sim::SimObject* lamp = lifeOf()->simulation->world().find(std::int16_t(id));
    ASSERT_NE(lamp, nullptr);
    const float was = lamp->lightLevel;
    // Jumps to the far end of the range, so the level is sure to differ from the recorded one.
    lamp->lightLevel = level > 0.5f ? 0.0f : 1.0f;
    tasks.releaseAll();
    ASSERT_TRUE(finishes(daylight->relight));
    // One update both puts the first relight and compares the lamps again. It finds the level
    // changed since the start and begins the second relight, so the switch isn't missed.
    update(0, lifeOf());
    EXPECT_FALSE(renderer.fades.empty()); // the first was put
    EXPECT_EQ(tasks.started(), 2u);
    EXPECT_TRUE(daylight->relight.running());
    // The live lot serves the whole suite, so the lamp goes back to its old level.
    lamp->lightLevel = was;
}

TEST_F(LotDaylightTest, aLotChangeFadesOverTheStatesTransitionTimeOrShowsAtOnceWithout) {
    relightOnce();
    update(2.8);
    ASSERT_EQ(daylight->fade, 1);

    daylight->lotChanged(assets(), scene, *lot);
    EXPECT_TRUE(daylight->relightAsked);
    // The day has no transition times here, which gives an override of 0 and not an empty one: an
    // empty override would mean the usual fade time.
    EXPECT_EQ(daylight->fadeOverride, 0.0);
    relightOnce();
    EXPECT_EQ(daylight->fadeSeconds, 0);
    EXPECT_EQ(daylight->fade, 0);
    renderer = RecordingRenderer{};
    // With a fade of 0 seconds the put still leaves the fade at 0, and the next update with some
    // time in it goes straight to 1.
    update(0.01);
    EXPECT_EQ(daylight->fade, 1);
    EXPECT_EQ(scene.lighting, daylight->toLighting);
    EXPECT_EQ(renderer.fades, std::vector<float>{1});

    wrn::content::Lighting::State& day = assets().lighting.states.at("day");
    day.transitionTimes = std::pair{1.5f, 4.0f};
    daylight->lotChanged(assets(), scene, *lot);
    // The assets are shared by the suite, so the times are taken away again. That can be done
    // before the relight because lotChanged has already stored the first of the two, 1.5.
    day.transitionTimes.reset();
    EXPECT_EQ(daylight->fadeOverride, 1.5);
    relightOnce();
    EXPECT_EQ(daylight->fadeSeconds, 1.5);
    // The override serves one relight and is cleared when that is put.
    EXPECT_FALSE(daylight->fadeOverride.has_value());
}

TEST_F(LotDaylightTest, bounceRequestsDuringAFillCauseOneMoreFill) {
    wrn::scene::litground::setOn(true);
    relightOnce();
    ASSERT_EQ(tasks.started(), 2u); // the relight and the fill it started
    ASSERT_TRUE(daylight->objectBounce.running());
    // A fill is already running, so both requests leave just a mark. However many come in, one
    // more fill follows, which works from the newest scene.
    daylight->startObjectBounce(scene);
    daylight->startObjectBounce(scene);
    EXPECT_TRUE(daylight->bounceAgain);
    EXPECT_EQ(tasks.started(), 2u);
    const auto ground = scene.litGround;
    tasks.releaseAll();
    ASSERT_TRUE(finishes(daylight->objectBounce));
    update(0);
    // The fill comes in as a new ground object in place of the old, so the pointer kept above
    // differs while the columns are shared between the two.
    EXPECT_NE(scene.litGround, ground); // the fill came in
    EXPECT_EQ(scene.litGround->columns, ground->columns);
    EXPECT_EQ(tasks.started(), 3u);
    EXPECT_FALSE(daylight->bounceAgain);
    tasks.releaseAll();
    ASSERT_TRUE(finishes(daylight->objectBounce));
    update(0);
    EXPECT_EQ(tasks.started(), 3u);
    EXPECT_FALSE(daylight->objectBounce.running());
}

TEST_F(LotDaylightTest, aFailingFillKeepsTheOldLitGroundAndSaysWhy) {
    wrn::scene::litground::setOn(true);
    update(0.1);
    // Set after the relight has started, so it hits the next task, which is the fill.
    tasks.failNext("the grid ran out of room");
    tasks.releaseAll();
    ASSERT_TRUE(finishes(daylight->relight));
    update(0); // the put starts the fill, which is to fail
    ASSERT_TRUE(daylight->objectBounce.running());
    const auto ground = scene.litGround;
    tasks.releaseAll();
    ASSERT_TRUE(finishes(daylight->objectBounce));
    const std::string log = test::warned([&] { update(0); });
    EXPECT_THAT(log, HasSubstr("lot light: filling the objects' bounce light failed: the grid ran out of room"));
    // The same pointer as before: a fill that fails leaves the scene with the ground it had.
    EXPECT_EQ(scene.litGround, ground);
    EXPECT_FALSE(daylight->objectBounce.running());
}

TEST_F(LotDaylightTest, aFailingRelightSaysWhyAndIsNotTriedAgainUntilSomethingChanges) {
    // Set before the first update, so the relight itself is the task that fails.
    tasks.failNext("the light maps ran out of room");
    update(0.1);
    tasks.releaseAll();
    ASSERT_TRUE(finishes(daylight->relight));
    const std::vector<Image> before = scene.images;
    const std::string log = test::warned([&] { update(0); });
    EXPECT_THAT(log, HasSubstr("lot light: lighting the lot again failed: the light maps ran out of room"));
    EXPECT_EQ(scene.images.size(), before.size());
    for (int frame = 0; frame < 3; ++frame)
        update(0.1);
    EXPECT_EQ(tasks.started(), 1u);
    EXPECT_TRUE(renderer.fades.empty());
    daylight->relightAsked = true;
    update(0.1);
    EXPECT_EQ(tasks.started(), 2u);
}

TEST_F(LotDaylightTest, aFailingGatheringSaysWhyAndIsNotTriedAgainUntilSomethingChanges) {
    // A copy is changed, because the base itself is shared with the other tests.
    auto broken = std::make_shared<LotLightBase>(*base);
    broken->roomAt = [](int, float, float) -> short { throw std::runtime_error("the room map is gone"); };
    LotDaylight failing(broken, "day", kDayEnvironment, Transform{}, tasks.starter());
    globals[wrn::sim::global::kTimeOfDay] = 2;
    // The lights are gathered inside the update, before a task is started. The error therefore
    // shows up in this very call, and no task is counted.
    const std::string log = test::warned([&] { failing.update(0.1, globals, assets(), scene, renderer, nullptr); });
    EXPECT_THAT(log, HasSubstr("lot light: reading the lot's lights for night failed: the room map is gone"));
    // The new state is noted although the gathering failed, which keeps the next frames from
    // trying the same thing again.
    EXPECT_EQ(failing.stateName, "night");
    EXPECT_EQ(tasks.started(), 0u);
    const std::string again = test::warned([&] {
        for (int frame = 0; frame < 3; ++frame)
            failing.update(0.1, globals, assets(), scene, renderer, nullptr);
    });
    EXPECT_EQ(again.find("failed"), std::string::npos) << again;
    EXPECT_EQ(tasks.started(), 0u);
}

TEST_F(LotDaylightTest, settleWaitsForBothTasksPutsAndEndsTheFade) {
    wrn::scene::litground::setOn(true);
    globals[wrn::sim::global::kTimeOfDay] = 2;
    update(0.1);
    // settle blocks this thread, so the test would get no chance to open the gate of a fill that
    // starts while it waits.
    tasks.runFromNowOn(); // settle waits for the fill its put starts too
    daylight->settle(scene, renderer, nullptr);
    EXPECT_FALSE(daylight->relight.running());
    EXPECT_EQ(daylight->fade, 1);
    EXPECT_EQ(scene.lighting, daylight->toLighting);
    ASSERT_GE(renderer.fades.size(), 2u);
    EXPECT_EQ(renderer.fades.front(), 0); // the put
    EXPECT_EQ(renderer.fades.back(), 1);
    EXPECT_EQ(renderer.objectLightings.back(), daylight->toLighting);
    EXPECT_EQ(renderer.imposterLights.back(), assets().lighting.states.at("night").environment);
    // The fill the put started is waited for and taken.
    EXPECT_EQ(tasks.started(), 2u);
    EXPECT_FALSE(daylight->objectBounce.running());
    EXPECT_NE(scene.litGround->objects, nullptr);
}

TEST_F(LotDaylightTest, theDestructorWaitsForARunningRelight) {
    update(0.1);
    ASSERT_TRUE(daylight->relight.running());
    // Released before the reset, since the destructor waits on this same thread and nothing else
    // would open the gate. A count of 1 right after the reset shows that it did wait.
    tasks.releaseAll();
    daylight.reset();
    EXPECT_EQ(tasks.finished(), 1);
}

TEST_F(LotDaylightTest, changedLotLightSwitchesAskTheShownDaylightToRelight) {
    // The options are global, so the old ones are kept and set again before the test ends.
    const LotLightOptions was = lotLightOptions();
    // Setting equal options is no change, and a relight would be wasted work.
    setLotLightOptions(was, daylight.get());
    EXPECT_FALSE(daylight->relightAsked);
    setLotLightOptions({.heightMapShadows = !was.heightMapShadows, .portalLighting = was.portalLighting},
                       daylight.get());
    EXPECT_TRUE(daylight->relightAsked);
    daylight->relightAsked = false;
    setLotLightOptions(was, daylight.get());
    EXPECT_TRUE(daylight->relightAsked);
    EXPECT_EQ(lotLightOptions().heightMapShadows, was.heightMapShadows);
    setLotLightOptions(was, nullptr); // nothing shown: only stored
}

} // namespace
} // namespace app
