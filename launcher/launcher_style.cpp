/*
 * Loads the page's two faces into ImGui's current font atlas and writes its sizes and dark colours
 * into ImGui's global style. The faces are loaded at their scaled size, while the style's sizes
 * are set for scale 1 and multiplied afterwards. That is why colours and sizes are written before
 * the scaling.
 */
#include "launcher/launcher_style.h"

#include "launcher/imgui_compat.h"
#include "ui/fonts/noto_faces.h"

#include <algorithm>
#include <span>

namespace wrn::launcher {
namespace {

// The atlas keeps this pointer, not a copy, until it is built, so the array needs static storage.
constexpr ImWchar glyphRanges[] = {
    0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x052F, 0x2000, 0x206F, 0x2122, 0x2122, 0,
};

ImFont* addFace(std::span<const unsigned char> bytes, float pixels) {
    ImFontConfig config;
    // The bytes are the program's own; the atlas must not free them.
    config.FontDataOwnedByAtlas = false;
    // 1.86 takes a writable pointer but only reads through it.
    void* data = const_cast<unsigned char*>(bytes.data());
    return ImGui::GetIO().Fonts->AddFontFromMemoryTTF(data, static_cast<int>(bytes.size()), pixels, &config,
                                                      glyphRanges);
}

void setSizes(ImGuiStyle& style) {
    style.WindowPadding = ImVec2(24, 20);
    style.FramePadding = ImVec2(12, 7);
    style.ItemSpacing = ImVec2(12, 10);
    style.ItemInnerSpacing = ImVec2(10, 6);
    style.IndentSpacing = 32;
    style.FrameRounding = 6;
    style.GrabRounding = 6;
}

} // namespace

const ImWchar* launcherGlyphRanges() { return glyphRanges; }

LauncherFonts applyStyle(float scale) {
    // A scale of 1.5 gives faces of 30 and 36 pixels; 0.5 is raised to 1 and gives 20 and 24.
    const float s = std::clamp(scale, 1.0f, 4.0f);
    LauncherFonts fonts;
    fonts.regular = addFace(ui::notoSansRegular(), 20 * s);
    fonts.semibold = addFace(ui::notoSansSemiBold(), 24 * s);
    ImGuiStyle& style = ImGui::GetStyle();
    ImGui::StyleColorsDark(&style);
    setSizes(style);
    CompatStyle& separators = compatStyle();
    separators = CompatStyle{};
    style.ScaleAllSizes(s);
    separators.scaleAllSizes(s);
    return fonts;
}

} // namespace wrn::launcher
