/*
 * Checks windows, displays, cursors, OpenGL attributes and the clock through SDL3 calls against a
 * real X display. The fixture starts video before each test and quits it afterwards, while the
 * tests destroy the windows they make. Several expected numbers belong to the test server, whose
 * screen is 1600 by 1200. The display scale test also changes the server's resource database,
 * which outlives SDL_Quit, so it removes its entries itself.
 */
#include <SDL3/SDL.h>

#include "support/x_display.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

using wrn::test::runProgram;

class SdlVideo : public testing::Test {
protected:
    void SetUp() override {
        // An empty text means the display can be used; otherwise the failure prints the problem,
        // and SDL isn't started.
        ASSERT_EQ(wrn::test::displayProblem(), "");
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }

    // The caller destroys the window. Flags of 0 give a shown one, which the size, position and
    // fullscreen tests use.
    SDL_Window* makeWindow(SDL_WindowFlags flags) {
        SDL_Window* window = SDL_CreateWindow("compat test", 320, 200, flags);
        EXPECT_NE(window, nullptr) << SDL_GetError();
        return window;
    }
};

TEST_F(SdlVideo, createdWindowReadsBackItsFlagsAndSize) {
    SDL_Window* window = makeWindow(SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    const SDL_WindowFlags flags = SDL_GetWindowFlags(window);
    EXPECT_TRUE(flags & SDL_WINDOW_HIDDEN);
    EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
    EXPECT_FALSE(flags & SDL_WINDOW_FULLSCREEN);
    int w = 0;
    int h = 0;
    EXPECT_TRUE(SDL_GetWindowSize(window, &w, &h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_NE(SDL_GetWindowID(window), 0u);
    SDL_DestroyWindow(window);
}

TEST_F(SdlVideo, aWindowsTitleReadsBack) {
    SDL_Window* window = makeWindow(SDL_WINDOW_HIDDEN);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "compat test");
    // Bytes outside ASCII must come back unchanged. The t is no hex digit, so it ends the \x89
    // escape.
    EXPECT_TRUE(SDL_SetWindowTitle(window, "Wrenhold \xC3\x89t\xC3\xA9"));
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Wrenhold \xC3\x89t\xC3\xA9");
    SDL_DestroyWindow(window);
    // No window gives an empty text, not a null pointer.
    EXPECT_STREQ(SDL_GetWindowTitle(nullptr), "");
}

TEST_F(SdlVideo, displayIdsCountFromOne) {
    SDL_Window* window = makeWindow(SDL_WINDOW_HIDDEN);
    const SDL_DisplayID display = SDL_GetDisplayForWindow(window);
    EXPECT_EQ(display, 1u);
    SDL_Rect usable{};
    ASSERT_TRUE(SDL_GetDisplayUsableBounds(display, &usable));
    EXPECT_EQ(usable.w, 1600); // the test server's screen
    EXPECT_EQ(usable.h, 1200);
    // With ids counting from 1, 0 names no display and is refused.
    EXPECT_FALSE(SDL_GetDisplayUsableBounds(0, &usable));
    SDL_DestroyWindow(window);
}

TEST_F(SdlVideo, fullscreenModesAreANullEndedArray) {
    SDL_Window* window = makeWindow(SDL_WINDOW_HIDDEN);
    // Starts at -1, so a call that never wrote the count would fail the check below.
    int count = -1;
    SDL_DisplayMode** modes = SDL_GetFullscreenDisplayModes(SDL_GetDisplayForWindow(window), &count);
    ASSERT_NE(modes, nullptr);
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        ASSERT_NE(modes[i], nullptr);
        EXPECT_GT(modes[i]->w, 0);
        EXPECT_GT(modes[i]->h, 0);
        EXPECT_EQ(modes[i]->displayID, 1u);
    }
    EXPECT_EQ(modes[count], nullptr);
    // One free releases the whole array; the modes in it are not freed one by one.
    SDL_free(modes);
    EXPECT_EQ(SDL_GetFullscreenDisplayModes(0, &count), nullptr);
    // The count was above 0 from the first call, so the refused call must have reset it.
    EXPECT_EQ(count, 0);
    SDL_DestroyWindow(window);
}

TEST_F(SdlVideo, syncWindowWaitsUntilTheAskedSizeAndPlaceReadBack) {
    SDL_Window* window = makeWindow(0);
    ASSERT_TRUE(SDL_SetWindowSize(window, 640, 480));
    // Two different, unusual numbers, so swapped axes or a default place would not pass.
    ASSERT_TRUE(SDL_SetWindowPosition(window, 37, 41));
    // An X server and window manager apply size and place some time after the request, so reading
    // back without this wait could still give the old values.
    EXPECT_TRUE(SDL_SyncWindow(window));
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    EXPECT_EQ(x, 37);
    EXPECT_EQ(y, 41);
    SDL_DestroyWindow(window);
}

TEST_F(SdlVideo, fullscreenIsTheDesktopsSize) {
    SDL_Window* window = makeWindow(0);
    ASSERT_TRUE(SDL_SetWindowFullscreen(window, true));
    // The flag and size are read after the sync, since the switch may take effect later than the
    // call; leaving fullscreen is checked the same way.
    EXPECT_TRUE(SDL_SyncWindow(window));
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 1600);
    EXPECT_EQ(h, 1200);
    ASSERT_TRUE(SDL_SetWindowFullscreen(window, false));
    EXPECT_TRUE(SDL_SyncWindow(window));
    EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
    SDL_DestroyWindow(window);
}

TEST_F(SdlVideo, displayScaleIsXftDpiOver96) {
    SDL_Window* window = makeWindow(SDL_WINDOW_HIDDEN);
    // With no database there is no Xft.dpi, and the scale falls back to 1.
    ASSERT_EQ(runProgram({"xrdb", "-remove"}), 0);
    EXPECT_FLOAT_EQ(SDL_GetWindowDisplayScale(window), 1.0f);
    const std::string resources = testing::TempDir() + "/compat-resources";
    // The unnamed stream closes at the end of this statement, so the text is on disk before xrdb
    // reads it.
    std::ofstream(resources) << "Xcursor.size: 24\nXft.dpi: 144\n";
    ASSERT_EQ(runProgram({"xrdb", "-nocpp", "-merge", resources}), 0);
    // 144 / 96 = 1.5, read from the same window without restarting video.
    EXPECT_FLOAT_EQ(SDL_GetWindowDisplayScale(window), 1.5f);
    runProgram({"xrdb", "-remove"});
    SDL_DestroyWindow(window);
}

TEST_F(SdlVideo, everyOfferedSystemCursorIsMadeAndOthersAreRefused) {
    std::vector<SDL_Cursor*> made;
    for (int id = SDL_SYSTEM_CURSOR_DEFAULT; id <= SDL_SYSTEM_CURSOR_POINTER; ++id) {
        SDL_Cursor* cursor = SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(id));
        EXPECT_NE(cursor, nullptr) << id << ": " << SDL_GetError();
        // Pushed even when null, so that each cursor's index stays equal to its id;
        // made[SDL_SYSTEM_CURSOR_TEXT] relies on that and on the first id being 0.
        made.push_back(cursor);
    }
    SDL_Window* window = makeWindow(SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(SDL_SetCursor(made[SDL_SYSTEM_CURSOR_TEXT]));
    EXPECT_EQ(SDL_GetCursor(), made[SDL_SYSTEM_CURSOR_TEXT]);
    // The first id past the offered range.
    EXPECT_EQ(SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(SDL_SYSTEM_CURSOR_POINTER + 1)), nullptr);
    EXPECT_STREQ(SDL_GetError(), "Invalid system cursor");
    for (SDL_Cursor* cursor : made)
        SDL_DestroyCursor(cursor);
    SDL_DestroyWindow(window);
}

TEST_F(SdlVideo, openGlAttributesAreKept) {
    // Set and read back with no window or context made, so the values have to be kept by the
    // attribute calls themselves.
    ASSERT_TRUE(SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3));
    ASSERT_TRUE(SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE));
    int value = 0;
    EXPECT_TRUE(SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &value));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &value));
    EXPECT_EQ(value, SDL_GL_CONTEXT_PROFILE_CORE);
}

TEST_F(SdlVideo, clockCountsNanosecondsForward) {
    const Uint64 before = SDL_GetTicksNS();
    SDL_Delay(3);
    const Uint64 after = SDL_GetTicksNS();
    // At least 3,000,000 ns must pass, which a clock counting in milliseconds would miss. The
    // difference is unsigned, so a clock running backwards would wrap to a huge number and fail
    // the upper bound instead.
    EXPECT_GE(after - before, 3 * SDL_NS_PER_MS);
    EXPECT_LT(after - before, 1000 * SDL_NS_PER_MS);
}

} // namespace
