/*
 * Runs applyStyle in a fresh ImGui context and checks what it leaves behind: sizes, colors, the
 * two fonts and who owns their bytes. StyledContext applies the style and builds the atlas in its
 * constructor; the cases then read the results back through ImGui's globals and compatStyle().
 * ImGui makes a new context current only when there is none, so a case must let one StyledContext
 * go before it makes the next.
 */
#include "launcher/imgui_compat.h"
#include "launcher/launcher_style.h"

#include "ui/fonts/noto_faces.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include <cstring>
#include <span>

namespace wrn::launcher {
namespace {

// A context of its own per case, as main makes one: no ini file, the atlas cleared and the style reset first.
struct StyledContext {
    // A member initializer, so the context exists before the constructor's body calls GetIO.
    ImGuiContext* context = ImGui::CreateContext();
    LauncherFonts fonts;

    explicit StyledContext(float scale) {
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::GetIO().Fonts->Clear();
        ImGui::GetStyle() = ImGuiStyle();
        fonts = applyStyle(scale);
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        // Builds the atlas as a side effect, which is what fills in FontSize and the glyph tables
        // the cases read. The pixels themselves aren't used.
        ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~StyledContext() { ImGui::DestroyContext(context); }
    StyledContext(const StyledContext&) = delete;
    StyledContext& operator=(const StyledContext&) = delete;
};

void expectVec(ImVec2 actual, float x, float y, const char* field) {
    EXPECT_FLOAT_EQ(actual.x, x) << field;
    EXPECT_FLOAT_EQ(actual.y, y) << field;
}

TEST(ApplyStyle, sizesFollowTheClampedScale) {
    struct Row {
        float scale;
        float s; // what the sizes are multiplied by
    };
    // Scales below 1 count as 1 and those above 4 as 4: at 7 the window's horizontal padding is 24
    // * 4 = 96, not 168.
    for (const Row row : {Row{0.5f, 1}, Row{1, 1}, Row{2, 2}, Row{7, 4}}) {
        SCOPED_TRACE(row.scale);
        StyledContext styled(row.scale);
        const float s = row.s;
        ASSERT_NE(styled.fonts.regular, nullptr);
        ASSERT_NE(styled.fonts.semibold, nullptr);
        EXPECT_FLOAT_EQ(styled.fonts.regular->FontSize, 20 * s);
        EXPECT_FLOAT_EQ(styled.fonts.semibold->FontSize, 24 * s);
        const ImGuiStyle& style = ImGui::GetStyle();
        expectVec(style.WindowPadding, 24 * s, 20 * s, "WindowPadding");
        expectVec(style.FramePadding, 12 * s, 7 * s, "FramePadding");
        expectVec(style.ItemSpacing, 12 * s, 10 * s, "ItemSpacing");
        expectVec(style.ItemInnerSpacing, 10 * s, 6 * s, "ItemInnerSpacing");
        EXPECT_FLOAT_EQ(style.IndentSpacing, 32 * s);
        EXPECT_FLOAT_EQ(style.FrameRounding, 6 * s);
        EXPECT_FLOAT_EQ(style.GrabRounding, 6 * s);
        EXPECT_FLOAT_EQ(compatStyle().separatorTextBorderSize, 2 * s);
        expectVec(compatStyle().separatorTextPadding, 0, 4 * s, "separatorTextPadding");
        // Fields the page doesn't set keep ImGui's defaults, scaled.
        const ImGuiStyle defaults;
        // The multipliers are whole numbers, so ImGui's rounding down while scaling doesn't
        // disturb these products.
        EXPECT_FLOAT_EQ(style.ScrollbarSize, defaults.ScrollbarSize * s);
        EXPECT_FLOAT_EQ(style.WindowRounding, defaults.WindowRounding * s);
        ImGuiStyle dark;
        ImGui::StyleColorsDark(&dark);
        EXPECT_EQ(style.Colors[ImGuiCol_WindowBg].w, dark.Colors[ImGuiCol_WindowBg].w);
        EXPECT_EQ(style.Colors[ImGuiCol_Button].x, dark.Colors[ImGuiCol_Button].x);
    }
}

TEST(ApplyStyle, rebuildingStartsFromTheUnscaledSizes) {
    StyledContext styled(2);
    ImGui::GetIO().Fonts->Clear();
    // Resets ImGui's style but not compatStyle(), so applyStyle has to start the compat sizes over
    // itself: 2 * 3 = 6 below, where carrying on from scale 2 would give 12.
    ImGui::GetStyle() = ImGuiStyle();
    applyStyle(3);
    EXPECT_FLOAT_EQ(ImGui::GetStyle().IndentSpacing, 96);
    EXPECT_FLOAT_EQ(compatStyle().separatorTextBorderSize, 6);
}

TEST(ApplyStyle, bothFacesHoldTheRangesAndNoMore) {
    StyledContext styled(1);
    for (ImFont* font : {styled.fonts.regular, styled.fonts.semibold}) {
        for (const ImWchar present :
             {ImWchar(0x00C9), ImWchar(0x03A9), ImWchar(0x0416), ImWchar(0x2014), ImWchar(0x2122), ImWchar('A')}) {
            // The NoFallback lookup returns null for a missing glyph; FindGlyph would hand back
            // the fallback and hide the gap.
            EXPECT_NE(font->FindGlyphNoFallback(present), nullptr) << present;
        }
        EXPECT_EQ(font->FindGlyphNoFallback(ImWchar(0x4E2D)), nullptr);
    }
}

// 1.86 copies bytes the atlas isn't to own and frees only its copy, so clearing never frees the program's.
TEST(ApplyStyle, theAtlasNeverFreesTheProgramsBytes) {
    StyledContext styled(1);
    const ImVector<ImFontConfig>& configs = ImGui::GetIO().Fonts->ConfigData;
    ASSERT_EQ(configs.Size, 2);
    const std::span<const unsigned char> faces[] = {ui::notoSansRegular(), ui::notoSansSemiBold()};
    for (int i = 0; i < 2; ++i) {
        // Asserted before the memcmp, so that the comparison stays inside both buffers.
        ASSERT_EQ(configs[i].FontDataSize, static_cast<int>(faces[i].size()));
        EXPECT_NE(configs[i].FontData, faces[i].data());
        EXPECT_EQ(std::memcmp(configs[i].FontData, faces[i].data(), faces[i].size()), 0);
        // Compares pointers: ImGui keeps the address of the ranges and doesn't copy them, so the
        // array must outlive the atlas build.
        EXPECT_EQ(configs[i].GlyphRanges, launcherGlyphRanges());
    }
    ImGui::GetIO().Fonts->Clear();
    // TrueType's version 1.0 tag, still in place.
    const unsigned char tag[] = {0, 1, 0, 0};
    EXPECT_EQ(std::memcmp(ui::notoSansRegular().data(), tag, 4), 0);
}

} // namespace
} // namespace wrn::launcher
