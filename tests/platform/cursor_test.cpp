/*
 * Sets cursors through the platform layer and checks them against what the X server really shows.
 * The fixture opens a window and puts the pointer inside it, since the server shows a window's
 * cursor only while the pointer is there. Tests then wait in cursorOnce(), which pumps SDL's
 * events and reads the server's image again until its size fits.
 */
#include "platform/cursor.h"
#include "platform/window.h"

#include "platform_session.h"

#include "support/wait_until.h"

#include <SDL3/SDL.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <gtest/gtest.h>

#include <vector>

namespace wrn::platform {
namespace {

// The cursor image the X server shows now, as 0xAARRGGBB values, read through a connection of the test's own.
class ServerCursor {
public:
    ServerCursor() : display(XOpenDisplay(nullptr)) {}
    ~ServerCursor() {
        if (display) {
            XCloseDisplay(display);
        }
    }
    std::vector<std::uint32_t> pixels(int& width, int& height) {
        std::vector<std::uint32_t> argb;
        XFixesCursorImage* image = display ? XFixesGetCursorImage(display) : nullptr;
        width = image ? image->width : 0;
        height = image ? image->height : 0;
        for (int i = 0; image && i < width * height; ++i) {
            // XFixes gives each pixel in an unsigned long, which is 64 bits wide on 64-bit Linux,
            // so the values are narrowed one at a time and can't be copied as a block.
            argb.push_back(static_cast<std::uint32_t>(image->pixels[i]));
        }
        if (image) {
            XFree(image);
        }
        return argb;
    }

private:
    Display* display;
};

class Cursors : public test::PlatformSession {
protected:
    void SetUp() override {
        PlatformSession::SetUp();
        // A failed ASSERT in the base SetUp() leaves only that function, so without this check the
        // window would be made in a session that never started.
        if (HasFatalFailure()) {
            return;
        }
        WindowOptions options;
        options.title = "wrn cursor test";
        options.width = 200;
        options.height = 150;
        window = Window::create(options);
        SDL_SyncWindow(sdlWindow(*window));
        ASSERT_EQ(test::runProgram({"xdotool", "search", "--sync", "--name", "^wrn cursor test$", "mousemove",
                                    "--window", "%1", "50", "50"}),
                  0);
    }

    // The server's cursor once `shown` holds for its size, as SDL's requests reach the server in their own time; as
    // it is when the wait's bound has passed otherwise.
    template <typename Shown> static std::vector<std::uint32_t> cursorOnce(Shown shown, int& width, int& height) {
        ServerCursor server;
        std::vector<std::uint32_t> pixels;
        test::waitUntil([&] {
            SDL_PumpEvents();
            pixels = server.pixels(width, height);
            return shown(width, height);
        });
        return pixels;
    }

    std::unique_ptr<Window> window;
};

TEST_F(Cursors, colourCursorsTakeRedGreenBlueAlphaBytes) {
    // Two by two: red, green / blue, half-transparent white.
    const std::vector<std::uint8_t> rgba{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    CursorOwner cursor = createCursor(rgba, 2, 2, 1, 0);
    ASSERT_TRUE(cursor) << SDL_GetError();
    setCursor(cursor.get());
    EXPECT_EQ(SDL_GetCursor(), cursor.get());
    int width = 0;
    int height = 0;
    const std::vector<std::uint32_t> shown = cursorOnce([](int w, int h) { return w == 2 && h == 2; }, width, height);
    ASSERT_EQ(width, 2);
    ASSERT_EQ(height, 2);
    // The bytes 255, 0, 0, 255 are red, green, blue, alpha; with alpha moved to the top they read
    // 0xFFFF0000.
    EXPECT_EQ(shown[0], 0xFFFF0000u);
    EXPECT_EQ(shown[1], 0xFF00FF00u);
    EXPECT_EQ(shown[2], 0xFF0000FFu);
    EXPECT_EQ(shown[3] >> 24, 128u); // the server keeps colours premultiplied by alpha
}

TEST_F(Cursors, nullRestoresTheDefaultCursor) {
    const std::vector<std::uint8_t> rgba(4 * 4 * 4, 255);
    CursorOwner cursor = createCursor(rgba, 4, 4, 0, 0);
    ASSERT_TRUE(cursor);
    setCursor(cursor.get());
    int width = 0;
    int height = 0;
    const auto ours = [](int w, int h) { return w == 4 && h == 4; };
    cursorOnce(ours, width, height);
    // Without this, the last check would also pass if the 4 by 4 cursor had never appeared.
    ASSERT_TRUE(ours(width, height)) << "the server never showed the cursor";
    setCursor(nullptr);
    EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor());
    cursorOnce([&](int w, int h) { return !ours(w, h); }, width, height);
    EXPECT_FALSE(ours(width, height));
}

TEST_F(Cursors, tooFewPixelsGiveNoCursor) {
    // Four by four pixels of four bytes need 64 bytes; this is 63.
    const std::vector<std::uint8_t> rgba(4 * 4 * 4 - 1, 255);
    EXPECT_FALSE(createCursor(rgba, 4, 4, 0, 0));
}

TEST_F(Cursors, hidingKeepsProgrammaticMovesOutOfRelativeMode) {
    hideCursor();
    EXPECT_FALSE(SDL_CursorVisible());
    // With this hint on, SDL answers a warp of a hidden cursor by switching to relative mouse
    // mode.
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_EMULATE_WARP_WITH_RELATIVE), "0");
    showCursor();
    EXPECT_TRUE(SDL_CursorVisible());
}

} // namespace
} // namespace wrn::platform
