/*
 * Draws through ImGui's SDL3 platform and SDL_Renderer back-ends into a hidden window and checks
 * the pixels read back. A test hands its drawing to frame, which runs one whole ImGui frame and
 * leaves the result in the shared surface read; at then picks single pixels from that surface, so
 * frame must have run first. The last test uses the same frames to watch the SDL cursor instead.
 */
#include "imgui_impl_sdl3.h"
#include "imgui_impl_sdlrenderer3.h"

#include "support/font_files.h"
#include "support/temp_folder.h"
#include "support/x_display.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

struct Pixel {
    int r, g, b, a;
};

// Both back-ends on a hidden window's "software" renderer, a frame drawn and read back from the target.
class ImGuiRenderer : public testing::Test {
protected:
    // Null marks what SetUp has not reached. A failed ASSERT leaves SetUp early, yet gtest still
    // runs TearDown, which tests each pointer before freeing.
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ImGuiContext* context = nullptr;
    SDL_Surface* read = nullptr;

    void SetUp() override {
        ASSERT_EQ(wrn::test::displayProblem(), "");
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
        window = SDL_CreateWindow("imgui renderer", 320, 200, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = SDL_CreateRenderer(window, "software");
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        context = ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::GetIO().Fonts->AddFontFromFileTTF(wrn::test::notoSansRegularPath().c_str(), 40);
        ImGui_ImplSDL3_InitForSDLRenderer(window, renderer);
        ImGui_ImplSDLRenderer3_Init(renderer);
    }
    void TearDown() override {
        if (read != nullptr) SDL_DestroySurface(read);
        // After CreateContext nothing in SetUp returns early, so a context means that both
        // back-ends were started. They go before the renderer, because the font texture belongs to
        // it.
        if (context != nullptr) {
            ImGui_ImplSDLRenderer3_Shutdown();
            ImGui_ImplSDL3_Shutdown();
            ImGui::DestroyContext(context);
        }
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // One frame whose background list gets `draw`'s shapes, over a clear of (10, 20, 30).
    void frame(const std::function<void(ImDrawList&)>& draw) {
        ImGui_ImplSDLRenderer3_NewFrame();
        ImGui_ImplSDL3_NewFrame();
        // Comes after both back-ends, because it reads the display size and time step that the
        // platform one puts in io, and it needs a built font atlas.
        ImGui::NewFrame();
        draw(*ImGui::GetBackgroundDrawList());
        ImGui::Render();
        SDL_SetRenderDrawColor(renderer, 10, 20, 30, 255);
        SDL_RenderClear(renderer);
        ImGui_ImplSDLRenderer3_RenderDrawData(ImGui::GetDrawData(), renderer);
        if (read != nullptr) SDL_DestroySurface(read);
        // Read before the present, after which SDL no longer guarantees the back buffer's
        // contents.
        read = SDL_RenderReadPixels(renderer, nullptr);
        ASSERT_NE(read, nullptr) << SDL_GetError();
        SDL_RenderPresent(renderer);
    }
    // Steps by pitch, not by width * 4, since rows may be padded: at(70, 60) starts 60 * pitch +
    // 280 bytes in. There is no range check, so x and y must lie inside the surface.
    Pixel at(int x, int y) const {
        const auto* row = static_cast<const std::uint8_t*>(read->pixels) + static_cast<ptrdiff_t>(y) * read->pitch;
        const std::uint8_t* p = row + static_cast<ptrdiff_t>(x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

// Alpha is not compared, so the fourth number of an expected value has no effect.
void expectPixel(Pixel actual, Pixel wanted, const char* where) {
    EXPECT_EQ(actual.r, wanted.r) << where;
    EXPECT_EQ(actual.g, wanted.g) << where;
    EXPECT_EQ(actual.b, wanted.b) << where;
}

TEST_F(ImGuiRenderer, aFilledRectangleReadsBackWithItsColour) {
    // The far corner is exclusive: pixels 20 to 119 across and 30 to 89 down are filled, hence the
    // check at (119, 89).
    frame([](ImDrawList& list) { list.AddRectFilled(ImVec2(20, 30), ImVec2(120, 90), IM_COL32(200, 40, 40, 255)); });
    ASSERT_EQ(read->w, 320);
    ASSERT_EQ(read->h, 200);
    expectPixel(at(70, 60), {200, 40, 40, 255}, "inside");
    expectPixel(at(20, 30), {200, 40, 40, 255}, "first corner");
    expectPixel(at(119, 89), {200, 40, 40, 255}, "last corner");
    expectPixel(at(121, 60), {10, 20, 30, 255}, "right of it");
    expectPixel(at(70, 91), {10, 20, 30, 255}, "below it");
}

TEST_F(ImGuiRenderer, theClipRectangleCutsTheShape) {
    frame([](ImDrawList& list) {
        // At y = 60 the rectangle spans x from 20 to 120, so 45 and 85 lie within it and only the
        // clip from 50 to 80 can keep them clear.
        list.PushClipRect(ImVec2(50, 0), ImVec2(80, 200));
        list.AddRectFilled(ImVec2(20, 30), ImVec2(120, 90), IM_COL32(200, 40, 40, 255));
        list.PopClipRect();
    });
    expectPixel(at(60, 60), {200, 40, 40, 255}, "inside the clip");
    expectPixel(at(45, 60), {10, 20, 30, 255}, "left of the clip");
    expectPixel(at(85, 60), {10, 20, 30, 255}, "right of the clip");
}

// The coverage of "W" at 40 pixels blended over the clear colour: full inside the strokes, partial at their edges.
TEST_F(ImGuiRenderer, aGlyphIsBlendedOverTheClearColour) {
    frame([](ImDrawList& list) { list.AddText(ImVec2(10, 10), IM_COL32(255, 255, 255, 255), "W"); });
    int white = 0;
    int between = 0;
    for (int y = 0; y < 70; ++y) {
        for (int x = 0; x < 70; ++x) {
            const Pixel p = at(x, y);
            if (p.r == 255 && p.g == 255 && p.b == 255) ++white;
            // Red strictly between the clear value 10 and 255 marks partial coverage. At half
            // coverage red is about 132 and blue about 142, and both formulas below give about
            // 0.5; the tolerance absorbs rounding to whole values.
            if (p.r > 10 && p.r < 255) {
                ++between;
                // Blended: each channel is the same mix of white and the clear colour.
                EXPECT_NEAR((p.r - 10) / 245.0, (p.b - 30) / 225.0, 0.03) << x << "," << y;
            }
        }
    }
    EXPECT_GT(white, 20);
    EXPECT_GT(between, 10);
}

TEST_F(ImGuiRenderer, theFontTextureIsMadeAgainAfterAScaleChange) {
    frame([](ImDrawList& list) { list.AddText(ImVec2(10, 10), IM_COL32(255, 255, 255, 255), "W"); });
    ImTextureID first = ImGui::GetIO().Fonts->TexID;
    ASSERT_NE(first, nullptr);
    // Taken down between frames, as ImGui locks the atlas while a frame is open. Clear then drops
    // the 40-pixel font, so the 80-pixel one becomes the first and thus the default.
    ImGui_ImplSDLRenderer3_DestroyFontsTexture();
    EXPECT_EQ(ImGui::GetIO().Fonts->TexID, nullptr);
    ImGui::GetIO().Fonts->Clear();
    ImGui::GetIO().Fonts->AddFontFromFileTTF(wrn::test::notoSansRegularPath().c_str(), 80);
    ASSERT_TRUE(ImGui_ImplSDLRenderer3_CreateFontsTexture()) << SDL_GetError();
    ImTextureID second = ImGui::GetIO().Fonts->TexID;
    ASSERT_NE(second, nullptr);
    float w = 0;
    float h = 0;
    // The size ties the texture to the rebuilt atlas; a pointer different from first would not,
    // and a new texture may even get a freed one's address.
    ASSERT_TRUE(SDL_GetTextureSize(static_cast<SDL_Texture*>(second), &w, &h));
    int atlasWidth = 0;
    int atlasHeight = 0;
    unsigned char* pixels = nullptr;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &atlasWidth, &atlasHeight);
    EXPECT_EQ(static_cast<int>(w), atlasWidth);
    EXPECT_EQ(static_cast<int>(h), atlasHeight);
    // Making it again replaces it rather than adding one.
    ASSERT_TRUE(ImGui_ImplSDLRenderer3_CreateFontsTexture());
    frame([](ImDrawList& list) { list.AddText(ImVec2(10, 10), IM_COL32(255, 255, 255, 255), "W"); });
    int white = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 120; ++x)
            white += at(x, y).r == 255 ? 1 : 0;
    }
    // Doubling the font size gives the strokes about four times the area, so the 20 white pixels
    // asked for at size 40 become 80.
    EXPECT_GT(white, 80);
}

// The cursor ImGui asked for in a frame, as the next frame's start sets it.
TEST_F(ImGuiRenderer, theMouseCursorTakesTheShapeImGuiAskedForInTheFrameBefore) {
    EXPECT_TRUE(ImGui::GetIO().BackendFlags & ImGuiBackendFlags_HasMouseCursors);
    // Takes two frames: the first records the shape, and the platform back-end's NewFrame in the
    // second applies it before ImGui::NewFrame resets it to the arrow. A hidden cursor is returned
    // as null, which keeps it apart from the shapes.
    const auto shownAfterAsking = [&](ImGuiMouseCursor cursor) {
        frame([&](ImDrawList&) { ImGui::SetMouseCursor(cursor); });
        frame([](ImDrawList&) {});
        return SDL_CursorVisible() ? SDL_GetCursor() : nullptr;
    };
    SDL_Cursor* const text = shownAfterAsking(ImGuiMouseCursor_TextInput);
    SDL_Cursor* const hand = shownAfterAsking(ImGuiMouseCursor_Hand);
    SDL_Cursor* const arrow = shownAfterAsking(ImGuiMouseCursor_Arrow);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(arrow, nullptr);
    EXPECT_NE(text, hand);
    EXPECT_NE(text, arrow);
    EXPECT_NE(hand, arrow);
    EXPECT_EQ(shownAfterAsking(ImGuiMouseCursor_TextInput), text) << "each shape is made once";
    EXPECT_EQ(shownAfterAsking(ImGuiMouseCursor_None), nullptr) << "hidden";
    // Also shows that the cursor comes back after being hidden.
    EXPECT_EQ(shownAfterAsking(ImGuiMouseCursor_Arrow), arrow);
    ImGui::GetIO().MouseDrawCursor = true;
    EXPECT_EQ(shownAfterAsking(ImGuiMouseCursor_Arrow), nullptr) << "ImGui draws the cursor itself";
}

} // namespace
