/*
 * Drives the platform's windows against a real X server and compares what they report with what
 * SDL says of the same window. The first group needs no window manager and covers the list of live
 * windows, the calls that act on the first window, and the way options become SDL flags and OpenGL
 * attributes. The last group starts a window manager before SDL, because fitting and centring
 * depend on the frame around a window. Each test starts and quits the platform layer itself, so no
 * window carries over to the next.
 */
#include "platform/window.h"

#include "platform_session.h"

#include <SDL3/SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace wrn::platform {
namespace {

class Windows : public test::PlatformSession {};

// The common starting point, 320 x 200 and hidden. Tests change only the fields they are about.
WindowOptions hiddenWindow(const char* title = "window test") {
    WindowOptions options;
    options.title = title;
    options.width = 320;
    options.height = 200;
    options.hidden = true;
    return options;
}

TEST_F(Windows, withoutAWindowTheFirstWindowQueriesGiveDefaults) {
    ASSERT_TRUE(liveWindows().empty());
    EXPECT_FLOAT_EQ(firstWindowDisplayScale(), 1.0f);
    EXPECT_FALSE(firstWindowMinimized());
    // Starting from -1 shows that the query writes the zeros itself and doesn't leave its
    // arguments untouched.
    int width = -1;
    int height = -1;
    firstWindowSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_TRUE(firstWindowDisplayModes().empty());
    resizeFirstWindow(100, 100); // nothing to do, nothing to crash
    setFirstWindowFullscreen(true);
    showFirstWindow();
}

TEST_F(Windows, windowsAreListedInOrderOfCreationUntilDestroyed) {
    auto first = Window::create(hiddenWindow("first"));
    auto second = Window::create(hiddenWindow("second"));
    auto third = Window::create(hiddenWindow("third"));
    // The list is compared by address and order. Destroying the middle window first shows that the
    // others keep their places.
    EXPECT_EQ(liveWindows(), (std::vector<Window*>{first.get(), second.get(), third.get()}));
    second.reset();
    EXPECT_EQ(liveWindows(), (std::vector<Window*>{first.get(), third.get()}));
    first.reset();
    EXPECT_EQ(liveWindows(), (std::vector<Window*>{third.get()}));
    third.reset();
    EXPECT_TRUE(liveWindows().empty());
}

// One option set and the flag bits it must lead to. Bits named in neither mask aren't checked, so
// a case lists just those it is about.
struct FlagCase {
    const char* name;
    WindowOptions options;
    SDL_WindowFlags expectedSet;
    SDL_WindowFlags expectedClear;
};

// Starts from the hidden window made visible again, so that a hidden flag in a case comes from the
// case's own change. It takes a plain function pointer, so the lambdas passed in can't capture.
WindowOptions with(void (*change)(WindowOptions&)) {
    WindowOptions options = hiddenWindow();
    options.hidden = false;
    change(options);
    return options;
}

// GoogleTest finds this by argument-dependent lookup and prints the case's name on failure instead
// of the struct's raw bytes.
void PrintTo(const FlagCase& flagCase, std::ostream* out) { *out << flagCase.name; }

class WindowFlags : public test::PlatformSession, public testing::WithParamInterface<FlagCase> {};

TEST_P(WindowFlags, optionsBecomeWindowFlags) {
    auto window = Window::create(GetParam().options);
    const SDL_WindowFlags flags = SDL_GetWindowFlags(sdlWindow(*window));
    // Masking first ignores unrelated flags that SDL may set. With an expectedSet of 0 this line
    // passes trivially and expectedClear does the checking.
    EXPECT_EQ(flags & GetParam().expectedSet, GetParam().expectedSet);
    EXPECT_EQ(flags & GetParam().expectedClear, 0u);
}

// The name of a case also becomes part of its test's name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Options, WindowFlags,
    testing::Values(
        FlagCase{"plain", with([](WindowOptions&) {}), 0,
                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL | SDL_WINDOW_HIGH_PIXEL_DENSITY},
        FlagCase{"resizable", with([](WindowOptions& o) { o.resizable = true; }), SDL_WINDOW_RESIZABLE,
                 SDL_WINDOW_HIDDEN},
        FlagCase{"hidden", with([](WindowOptions& o) { o.hidden = true; }), SDL_WINDOW_HIDDEN, 0},
        FlagCase{"highPixelDensity", with([](WindowOptions& o) { o.highPixelDensity = true; }),
                 SDL_WINDOW_HIGH_PIXEL_DENSITY, 0},
        FlagCase{"fittedIsShownAfterwards", with([](WindowOptions& o) { o.fitToScreen = true; }), 0, SDL_WINDOW_HIDDEN},
        FlagCase{"fittedAndHiddenStaysHidden", with([](WindowOptions& o) {
                     // Fitting alone ends with the window shown, so this case makes sure that an
                     // explicit request to stay hidden wins over it.
                     o.fitToScreen = true;
                     o.hidden = true;
                 }),
                 SDL_WINDOW_HIDDEN, 0},
        FlagCase{"openGl", with([](WindowOptions& o) {
                     o.gl = GlRequest{3, 3, false, 24, true};
                 }),
                 SDL_WINDOW_OPENGL, 0}),
    [](const testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

TEST_F(Windows, anOpenGlRequestSetsTheContextAttributes) {
    WindowOptions options = hiddenWindow();
    options.gl = GlRequest{2, 1, true, 16, false};
    auto window = Window::create(options);
    int major = 0;
    int minor = 0;
    int profile = 0;
    // These are the values SDL keeps for the next context to be created, so they can be read back
    // without making one.
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_EQ(major, 2);
    EXPECT_EQ(minor, 1);
    EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

TEST_F(Windows, firstWindowQueriesAnswerForTheFirstWindow) {
    auto first = Window::create(hiddenWindow());
    // The second window differs in width, so a query answering for the wrong window would give 500
    // instead of 320.
    WindowOptions larger = hiddenWindow();
    larger.width = 500;
    auto second = Window::create(larger);
    int width = 0;
    int height = 0;
    firstWindowSize(width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    second->size(width, height);
    EXPECT_EQ(width, 500);
    EXPECT_FALSE(firstWindowMinimized());
    EXPECT_FLOAT_EQ(firstWindowDisplayScale(), 1.0f);
    const std::vector<DisplayMode> modes = firstWindowDisplayModes();
    ASSERT_FALSE(modes.empty());
    // Sorting and removing duplicates must change nothing, which proves that the list already
    // comes sorted and distinct.
    EXPECT_EQ(modes, sortedDistinctModes(modes));
    EXPECT_EQ(modes.back(), (DisplayMode{1600, 1200})); // the test server's screen is its largest mode
}

TEST_F(Windows, fullscreenTakesTheWholeDisplayAndGivesItBack) {
    auto window = Window::create(with([](WindowOptions&) {}));
    setFirstWindowFullscreen(true);
    int width = 0;
    int height = 0;
    // The size is read straight after the call, so the switch to fullscreen must have taken effect
    // by the time it returns.
    firstWindowSize(width, height);
    EXPECT_EQ(width, 1600);
    EXPECT_EQ(height, 1200);
    setFirstWindowFullscreen(false);
    EXPECT_FALSE(SDL_GetWindowFlags(sdlWindow(*window)) & SDL_WINDOW_FULLSCREEN);
}

// Fitting needs window frames, so these tests run under a window manager of their own.
class ManagedWindows : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(test::displayProblem(), "");
        manager = std::make_unique<test::WindowManager>();
        ASSERT_TRUE(manager->running()) << "openbox did not start";
        // SDL looks for the window manager when it starts, so it starts after the manager.
        ASSERT_TRUE(init()) << lastError();
    }
    // Takes down in the reverse order of SetUp, so SDL quits while the window manager is still
    // running.
    void TearDown() override {
        quit();
        manager.reset();
    }

    // The display's usable area, the thickness of the frame on each side, and the window's
    // position and size without that frame.
    struct Placement {
        SDL_Rect usable{};
        int top = 0, left = 0, bottom = 0, right = 0;
        int x = 0, y = 0, width = 0, height = 0;
    };

    static Placement placementOf(const Window& window) {
        Placement placement;
        SDL_Window* handle = sdlWindow(window);
        SDL_GetDisplayUsableBounds(SDL_GetDisplayForWindow(handle), &placement.usable);
        SDL_GetWindowBordersSize(handle, &placement.top, &placement.left, &placement.bottom, &placement.right);
        SDL_GetWindowPosition(handle, &placement.x, &placement.y);
        SDL_GetWindowSize(handle, &placement.width, &placement.height);
        return placement;
    }

    // The window and its frame together must fill the usable area exactly. With 1600 x 1200 usable
    // from 0, 0 and a frame of 20 above and 1 on each other side, the window is 1598 x 1179 at 1,
    // 20. A frame of zero would leave the frame arithmetic untested, so that is ruled out first.
    static void expectFitted(const Placement& p) {
        ASSERT_GT(p.top, 0) << "the window has no frame";
        EXPECT_EQ(p.width, p.usable.w - p.left - p.right);
        EXPECT_EQ(p.height, p.usable.h - p.top - p.bottom);
        EXPECT_EQ(p.x, p.usable.x + p.left);
        EXPECT_EQ(p.y, p.usable.y + p.top);
    }

    std::unique_ptr<test::WindowManager> manager;
};

TEST_F(ManagedWindows, aWindowToFitFillsTheUsableAreaInsideItsFrame) {
    WindowOptions options = with([](WindowOptions& o) { o.fitToScreen = true; });
    auto window = Window::create(options);
    EXPECT_FALSE(SDL_GetWindowFlags(sdlWindow(*window)) & SDL_WINDOW_HIDDEN);
    // Window managers apply moves and resizes asynchronously, so pending changes are waited for
    // before the placement is measured.
    SDL_SyncWindow(sdlWindow(*window));
    expectFitted(placementOf(*window));
}

TEST_F(ManagedWindows, resizingPastTheUsableAreaFitsAndASizeThatFitsIsCentred) {
    auto window = Window::create(with([](WindowOptions&) {}));
    SDL_SyncWindow(sdlWindow(*window));
    resizeFirstWindow(400, 300);
    Placement placement = placementOf(*window);
    EXPECT_EQ(placement.width, 400);
    EXPECT_EQ(placement.height, 300);
    // Centred within the frame's own thickness.
    EXPECT_LE(std::abs(placement.x - (placement.usable.w - 400) / 2), placement.left + placement.right);
    EXPECT_LE(std::abs(placement.y - (placement.usable.h - 300) / 2), placement.top + placement.bottom);

    // Only the width is too large here, yet the window is expected to fill the usable area in both
    // directions.
    resizeFirstWindow(5000, 300);
    expectFitted(placementOf(*window));
}

} // namespace
} // namespace wrn::platform
