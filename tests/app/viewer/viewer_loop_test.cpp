/*
 * Tests the viewer's loop in two ways. One fixture builds a loop directly over the sample scene, a
 * real shown window and a renderer that notes its calls, then feeds it key and mouse events and
 * frame times by hand, so each step depends on the given clock and not on real time. Checks read
 * the fixture's own view, titles and call list, which the loop changes as it runs. The other
 * fixture runs the whole program loop with the same noting renderer handed in through an opener,
 * and judges it by exit code, error text, frame count and time taken.
 */
#include "app/viewer/viewer.h"
#include "app/viewer/viewer_loop.h"
#include "app/viewer/viewer_view.h"
#include "platform/events.h"
#include "platform/lifecycle.h"
#include "platform/window.h"
#include "scene/lot/lot_scene.h"
#include "scene/view/levels.h"

#include "platform/platform_session.h"
#include "support/fake_viewer_services.h"
#include "support/sample_lot_scene.h"
#include "support/sample_scene.h"
#include "support/stub_renderer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The one instance whose placing the renderer below notes: the lot's first, which posing never places.
constexpr std::size_t kNotedPlace = 0;

// The stub renderer noting the frame's calls in order, with what the draw answers or throws.
class FrameRenderer : public wrn::test::StubRenderer {
public:
    // Keeps a reference to the caller's list, so the list must outlive the renderer. This lets a
    // test read the calls after the renderer itself is gone.
    explicit FrameRenderer(std::vector<std::string>& calls) : noted(calls) {}

    // Holds only the latest flags, unlike the times and cameras, which gather one entry per call.
    void show(std::vector<unsigned char> flags) override {
        noted.push_back("show");
        shown = std::move(flags);
    }
    void setLotTime(double seconds) override {
        noted.push_back("setLotTime");
        lotTimes.push_back(seconds);
    }
    void setTime(float seconds) override {
        noted.push_back("setTime");
        times.push_back(seconds);
    }
    // Every placing still reaches the stub. Only the note is filtered, so posing other instances
    // cannot disturb an exact comparison of the call list.
    void setPlace(std::size_t instance, const wrn::scene::Transform& place) override {
        if (instance == kNotedPlace) noted.push_back(fmt::format("setPlace {}", instance));
        StubRenderer::setPlace(instance, place);
    }
    void setShapeColor(std::size_t instance, std::optional<std::array<float, 4>> color) override {
        noted.push_back(fmt::format("setShapeColor {}", instance));
        StubRenderer::setShapeColor(instance, color);
    }
    void setRefusedLook(std::size_t instance, bool refused) override {
        noted.push_back(fmt::format("setRefusedLook {}", instance));
        StubRenderer::setRefusedLook(instance, refused);
    }
    // The call and its camera are stored before onDraw runs. A callback that counts cameras
    // therefore already includes the current frame, and a callback that throws still leaves its
    // draw noted.
    bool draw(const wrn::render::Camera& camera) override {
        noted.push_back("draw");
        cameras.push_back(camera);
        if (onDraw) onDraw();
        return draws;
    }

    std::vector<std::string>& noted;
    std::vector<unsigned char> shown{};
    std::vector<double> lotTimes{};
    std::vector<float> times{};
    std::vector<wrn::render::Camera> cameras{};
    bool draws = true;
    std::function<void()> onDraw{};
};

using wrn::platform::Event;
using wrn::platform::EventKind;
using wrn::platform::Key;

Event keyDown(Key key) {
    Event event;
    event.kind = EventKind::KeyDown;
    event.key = key;
    event.physicalKey = key;
    return event;
}

// The sample lot (two storeys) with its default view, and the loop over it on a shown window.
class ViewerLoopTest : public wrn::test::PlatformSession {
protected:
    // The scene is built once for the suite and shared by its tests, while the view, pose and
    // renderer are made afresh for each test. Teardown drops the scene before the sample it was
    // built from.
    static void SetUpTestSuite() {
        sample = std::make_unique<wrn::test::DrawnSample>();
        sampleScene = std::make_unique<wrn::scene::Scene>(wrn::test::sampleLotScene(sample->sample));
    }
    static void TearDownTestSuite() {
        sampleScene.reset();
        sample.reset();
    }

    void SetUp() override {
        PlatformSession::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before a window is opened on a platform that did not start.
        if (HasFatalFailure()) return;
        wrn::platform::WindowOptions options = viewerWindow(ViewerOptions{});
        window = wrn::platform::Window::create(options);
        ASSERT_TRUE(window);
        wrn::platform::Event event;
        // Empties the queue of whatever opening the window put there. The tests hand their events
        // to the loop directly.
        while (wrn::platform::pollEvent(event)) {
        }
        view =
            viewerView(*sampleScene, ViewerOptions{}, framingOrbit(*sampleScene), wrn::scene::topLevel(*sampleScene));
    }
    // The loop goes first because its title callback uses the window, and the window goes before
    // the platform session that it was opened in.
    void TearDown() override {
        loop.reset();
        window.reset();
        PlatformSession::TearDown();
    }

    // Makes a fresh loop over the fixture's own view, renderer and pose, so a test can set the
    // view beforehand and read it afterwards. The lot time counts from `now`: started at 100, a
    // frame at 101 has a lot time of 1 second. Calling it again replaces the loop and with it any
    // ending state, but keeps the view, titles and calls gathered so far.
    ViewerLoop& start(ViewerLotLife* life = nullptr, double now = 100) {
        loop = std::make_unique<ViewerLoop>(ViewerLoopParts{.scene = *sampleScene,
                                                            .view = view,
                                                            .renderer = renderer,
                                                            .pose = pose,
                                                            .life = life,
                                                            .setTitle =
                                                                [this](const std::string& title) {
                                                                    titles.push_back(title);
                                                                    window->setTitle(title);
                                                                }},
                                            now);
        return *loop;
    }

    static std::unique_ptr<wrn::test::DrawnSample> sample;
    static std::unique_ptr<wrn::scene::Scene> sampleScene;
    std::unique_ptr<wrn::platform::Window> window;
    std::vector<std::string> calls;
    // Bound to `calls`, which is declared above it and so is destroyed after it.
    FrameRenderer renderer{calls};
    wrn::scene::ScenePose pose;
    ViewerView view;
    std::vector<std::string> titles;
    std::unique_ptr<ViewerLoop> loop;
};

std::unique_ptr<wrn::test::DrawnSample> ViewerLoopTest::sample;
std::unique_ptr<wrn::scene::Scene> ViewerLoopTest::sampleScene;

TEST_F(ViewerLoopTest, theViewKeysChangeWhatTheTitleSays) {
    start();
    // Starting the loop sets the title once by itself, before any key arrives.
    ASSERT_EQ(titles, std::vector<std::string>{"Wrenhold - walls up, storey 2 of 2"});
    const float focus = view.orbit.focus[2];
    struct Row {
        Key key;
        std::optional<std::string> title; // none: nothing changes and no title is set
        float focusChange = 0;
    };
    // The rows run in order on one loop, each from the state the row before left: three Tabs go
    // from walls up through cutaway and down back to up. The focus change is measured from the
    // start and not from the previous row, so the second PageDown, which does nothing on the
    // lowest storey, still expects -3.
    const Row rows[] = {
        {Key::Digit2, "Wrenhold - walls cutaway, storey 2 of 2"},
        {Key::Digit3, "Wrenhold - walls down, storey 2 of 2"},
        {Key::Digit1, "Wrenhold - walls up, storey 2 of 2"},
        {Key::Tab, "Wrenhold - walls cutaway, storey 2 of 2"},
        {Key::Tab, "Wrenhold - walls down, storey 2 of 2"},
        {Key::Tab, "Wrenhold - walls up, storey 2 of 2"},
        {Key::R, "Wrenhold - walls up, storey 2 of 2, roofs off"},
        {Key::R, "Wrenhold - walls up, storey 2 of 2"},
        {Key::PageDown, "Wrenhold - walls up, storey 1 of 2", -3},
        {Key::PageDown, std::nullopt, -3},
        {Key::PageUp, "Wrenhold - walls up, storey 2 of 2", 0},
        {Key::PageUp, std::nullopt, 0},
        {Key::X, std::nullopt},
        {Key::F, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.key));
        const std::size_t before = titles.size();
        loop->take(keyDown(row.key));
        if (row.title) {
            // Exactly one title per change: a key that set the same title twice would fail here.
            ASSERT_EQ(titles.size(), before + 1);
            EXPECT_EQ(titles.back(), *row.title);
        } else {
            EXPECT_EQ(titles.size(), before);
        }
        EXPECT_FLOAT_EQ(view.orbit.focus[2], focus + row.focusChange);
        // Checked for ignored keys too, so the last title set always matches the view's current
        // state.
        EXPECT_EQ(viewerTitle(view), titles.back());
    }
    EXPECT_FALSE(loop->ending());
}

TEST_F(ViewerLoopTest, theTurnKeysSnapTheYawAndTurnItAQuarterForGood) {
    struct Row {
        float yaw;
        Key key;
        float turned;
    };
    // The yaw first snaps to a diagonal and then turns by a quarter. From 0 the snap gives pi/4,
    // so E ends at 3pi/4 and Q at -pi/4; 0.1 snaps to the same diagonal. A yaw of -pi/4 is already
    // on one and just turns.
    const Row rows[] = {
        {-kPi / 4, Key::E, kPi / 4},          {-kPi / 4, Key::Period, kPi / 4}, {-kPi / 4, Key::Q, -3 * kPi / 4},
        {-kPi / 4, Key::Comma, -3 * kPi / 4}, {0, Key::E, 3 * kPi / 4},         {0, Key::Q, -kPi / 4},
        {0.1f, Key::E, 3 * kPi / 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(fmt::format("{} {}", row.yaw, static_cast<int>(row.key)));
        view.orbit.yaw = row.yaw;
        // Yaw and goal are set alike so that no turn is under way when the key arrives.
        view.orbit.yawGoal = row.yaw;
        start();
        loop->take(keyDown(row.key));
        EXPECT_NEAR(view.orbit.yaw, row.turned, 1e-5f);
        // The goal is kept within one positive turn while the yaw itself is not: -3pi/4 has the
        // goal 5pi/4.
        const float wrapped = std::fmod(row.turned + 2 * kPi, 2 * kPi);
        EXPECT_NEAR(view.orbit.yawGoal, wrapped, 1e-5f);
        // One second of frames, to show that easing toward the goal does not carry the yaw away
        // from where the key put it.
        for (int frame = 1; frame <= 60; ++frame)
            loop->frame(100 + frame / 60.0);
        // Compares directions and not numbers, since -3pi/4 and 5pi/4 are a full turn apart yet
        // face the same way.
        EXPECT_NEAR(std::remainder(view.orbit.yaw - row.turned, 2 * kPi), 0, 1e-4f);
    }
}

TEST_F(ViewerLoopTest, otherEventsGoToTheOrbitAndQuitOrEscapeEndAfterTheFrame) {
    view.orbit.distance = 30;
    start();
    Event wheel;
    wheel.kind = EventKind::Wheel;
    wheel.wheel = 1;
    loop->take(wheel);
    // One wheel step takes a tenth off the distance: 30 becomes 27.
    EXPECT_FLOAT_EQ(view.orbit.distance, 27);

    const float yaw = view.orbit.yaw;
    Event drag;
    drag.kind = EventKind::MouseMotion;
    drag.buttons = wrn::platform::kMiddleHeld;
    drag.dx = 40;
    loop->take(drag);
    loop->frame(100.05);
    EXPECT_NE(view.orbit.yaw, yaw);
    EXPECT_FALSE(loop->ending());

    // The first pass sends a default-made Event, which the loop takes as a quit; the second sends
    // Escape. Each starts a new loop, as the first pass leaves its loop ending.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        start();
        loop->take(escape ? keyDown(Key::Escape) : Event{});
        EXPECT_TRUE(loop->ending());
        calls.clear();
        loop->frame(100.1);
        EXPECT_EQ(calls.back(), "draw"); // the frame it arrived in is still drawn
    }
}

TEST_F(ViewerLoopTest, eachFrameStepsTheOrbitShowsWhatItSeesPosesAndDraws) {
    start(nullptr, 100);
    view.orbit.yaw = view.orbit.yawGoal = 0.3f;
    calls.clear();
    ASSERT_TRUE(loop->frame(101));
    EXPECT_EQ(calls, (std::vector<std::string>{"show", "setLotTime", "setTime", "draw"}));
    // Works on a copy of the view, faced by the orbit as it stands after the frame, so the
    // expected flags come from the stepped camera.
    wrn::scene::View seen = view.view;
    faceOrbit(seen, view.orbit);
    EXPECT_EQ(renderer.shown, wrn::scene::visibleInstances(*sampleScene, seen));
    EXPECT_DOUBLE_EQ(renderer.lotTimes.back(), 1.0); // the seconds since the loop started
    // The renderer's own time is the clock value as given, not the seconds since the start.
    EXPECT_FLOAT_EQ(renderer.times.back(), 101.0f);
    EXPECT_EQ(renderer.cameras.back().eye, view.orbit.camera().eye);

    // With a live lot: its eye, then its step in milliseconds, and the poses at its scene time.
    wrn::test::FakeViewerServices services;
    services.sceneMilliseconds = 12345;
    wrn::test::FakeViewerServices::Life life(
        services, std::make_unique<wrn::test::FakeViewerServices::Simulation>(std::vector<std::int16_t>(256, 0)));
    start(&life, 200);
    ASSERT_TRUE(loop->frame(200.0625));
    ASSERT_TRUE(loop->frame(201.5)); // a stall of over a second steps a tenth
    // The first step is 200.0625 - 200 = 0.0625 seconds, a value binary floats hold exactly, so
    // its text is plainly 62.5. The second gap is 1.4375 seconds and is cut to a tenth. That limit
    // is a float, so the expected text is made from 0.1f widened to double, which is not exactly
    // 100.
    EXPECT_EQ(*services.trace, (std::vector<std::string>{"setCameraEye", "update 62.5", "setCameraEye",
                                                         fmt::format("update {}", static_cast<double>(0.1f) * 1000)}));
    // The scene time of 12345 milliseconds replaces the seconds since the start as the lot time.
    EXPECT_DOUBLE_EQ(renderer.lotTimes.back(), 12.345);
}

TEST_F(ViewerLoopTest, handsEachFramesLotChangesToTheRendererAfterTheUpdate) {
    wrn::test::FakeViewerServices services;
    LotChanges changes;
    changes.moved = {{kNotedPlace, wrn::scene::Transform::at(1, 2, 3, 0)}};
    // One recoloured instance leads to two renderer calls, its shape colour and then its refused
    // look.
    changes.recoloured = {2};
    services.stepChanges = {changes};
    wrn::test::FakeViewerServices::Life life(
        services, std::make_unique<wrn::test::FakeViewerServices::Simulation>(std::vector<std::int16_t>(256, 0)));
    start(&life, 200);
    calls.clear();
    ASSERT_TRUE(loop->frame(200.05));
    ASSERT_TRUE(loop->frame(200.1)); // the second update changed nothing
    // The changes land after the visible flags and before the poses and the draw, so they show in
    // the same frame. The second frame has only the four usual calls, so changes are not handed
    // over twice.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"show", "setPlace 0", "setShapeColor 2", "setRefusedLook 2", "setLotTime",
                                        "setTime", "draw", "show", "setLotTime", "setTime", "draw"}));
    EXPECT_EQ(std::count(services.trace->begin(), services.trace->end(), "setCameraEye"), 2);
}

// The run of the program's loop: a draw that answers false is followed by a wait, a quit event ends the run with
// 0, and a draw that throws ends it with the error and 1.
class ViewerLoopRun : public testing::Test {
protected:
    static void SetUpTestSuite() { sample = std::make_unique<wrn::test::DrawnSample>(); }
    static void TearDownTestSuite() { sample.reset(); }
    // A failed assertion here keeps the test body from running, and the message carries the
    // problem's text.
    void SetUp() override { ASSERT_EQ(wrn::test::displayProblem(), ""); }

    // Runs the whole viewer on the sample lot with neither a simulation nor a light base. `setUp`
    // adjusts the renderer before the program receives it. Returns the exit code, puts the error
    // output in `err` and leaves the number of draws in `frames`.
    int runWith(const std::function<void(FrameRenderer&)>& setUp, std::string& err) {
        wrn::test::FakeViewerServices services;
        services.makesSimulation = false;
        services.makesLightBase = false;
        const std::string install = sample->sample.install().string();
        const std::string lot = sample->sample.lotPackage().string();
        // The arguments point into the two strings above, which must therefore stay alive and
        // unchanged until the run ends.
        const std::vector<const char*> arguments = {"wrenhold", install.c_str(), lot.c_str()};
        std::vector<std::string> runCalls;
        const RendererOpener open = [&](std::unique_ptr<wrn::platform::Window>&, wrn::render::Backend,
                                        wrn::platform::WindowOptions options, const std::filesystem::path&, bool) {
            EXPECT_FALSE(options.hidden);
            auto made = std::make_unique<FrameRenderer>(runCalls);
            setUp(*made);
            return std::unique_ptr<wrn::render::IRenderer>(std::move(made));
        };
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const int code = runViewer(arguments, services, open);
        testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        // Counted from the list kept here, since the program owns the renderer and the test has no
        // hold on it after the run.
        frames = std::count(runCalls.begin(), runCalls.end(), "draw");
        return code;
    }
    static std::unique_ptr<wrn::test::DrawnSample> sample;
    std::ptrdiff_t frames = 0;
};

std::unique_ptr<wrn::test::DrawnSample> ViewerLoopRun::sample;

TEST_F(ViewerLoopRun, endsWithZeroOnAQuitAndWaitsAfterAFrameThatDrewNothing) {
    std::string err;
    const auto started = std::chrono::steady_clock::now();
    const int code = runWith(
        [](FrameRenderer& renderer) {
            renderer.draws = false;
            // The callback may refer to the renderer because moving its unique_ptr does not move
            // the object. The signal is raised once, during the third draw.
            renderer.onDraw = [&renderer] {
                // The platform turns the signal into a quit event in its queue.
                if (renderer.cameras.size() == 3) std::raise(SIGTERM);
            };
        },
        err);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(code, 0) << err;
    EXPECT_EQ(frames, 4); // the quit arrives before the fourth frame, which is still drawn
    // The time includes start-up, so only a lower bound holds: four frames that each wait at least
    // 16 milliseconds make 64.
    EXPECT_GE(took, std::chrono::milliseconds(4 * 16));
}

TEST_F(ViewerLoopRun, endsWithTheErrorOfADrawThatThrows) {
    std::string err;
    const int code =
        runWith([](FrameRenderer& renderer) { renderer.onDraw = [] { throw std::runtime_error("gone"); }; }, err);
    // The exception does not leave runViewer; it comes back as an exit code and a line on the
    // error output.
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("error: gone\n"), std::string::npos) << err;
}

} // namespace
} // namespace app
