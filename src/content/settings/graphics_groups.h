#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The graphics page's choices that are plain data: the game's nine quality groups, each choosing a level of one
// Graphics Rules option, and the steps the program's own display options may take.
namespace wrn::content {

// One quality group of the game's Graphics panel script.
struct GraphicsGroup {
    struct Button {
        std::uint32_t control = 0;
        std::int32_t level = 0;
    };

    std::uint32_t control = 0; // the group window
    const char* option = "";   // the Graphics Rules option, saved under "option" + its name
    std::size_t buttonCount = 0;
    std::array<Button, 3> buttons{};
    std::int32_t defaultLevel = 0;
    const char* tip = nullptr; // of every button; none keeps the script's own
};

inline constexpr const char* kSavedButNothingTip =
    "Not working in Wrenhold yet. The choice is saved, but changes nothing.";
inline constexpr const char* kBumpMapsOnlyTip =
    "In Wrenhold this only changes bump maps so far. The rest of it is not working yet.";

inline constexpr std::array<GraphicsGroup, 9> kGraphicsGroups{{
    {0x90, "Shadows", 3, {{{0x91, 1}, {0x92, 2}, {0x93, 3}}}, 3, nullptr},
    {0x80, "LightingQuality", 3, {{{0x81, 1}, {0x82, 2}, {0x83, 3}}}, 3, nullptr},
    {0x50, "EffectsQuality", 3, {{{0x51, 1}, {0x52, 2}, {0x53, 3}}}, 3, nullptr},
    {0x60, "ObjectDetail", 2, {{{0x61, 2}, {0x62, 3}}}, 3, kSavedButNothingTip},
    {0xA0, "ObjectHiding", 2, {{{0xA1, 0}, {0xA2, 1}}}, 0, kSavedButNothingTip},
    {0x30, "SnowOnGround", 2, {{{0xC1, 0}, {0xC2, 1}}}, 1, kSavedButNothingTip},
    {0x40, "MaterialDetail", 3, {{{0x41, 1}, {0x42, 2}, {0x43, 3}}}, 3, kBumpMapsOnlyTip},
    {0x70, "Reflection", 2, {{{0x71, 0}, {0x72, 1}}}, 1, nullptr},
    {0x20, "OpaqueUI", 2, {{{0x21, 1}, {0x22, 0}}}, 0, nullptr},
}};

// Samples per pixel of the smooth-edges rows, and the UI sizes in percent, in row order.
inline constexpr std::array<std::int32_t, 4> kSmoothEdgeSamples{1, 2, 4, 8};
inline constexpr std::array<std::int32_t, 5> kUiScales{100, 125, 150, 175, 200};

// The group whose option has this name, or null.
const GraphicsGroup* graphicsGroupNamed(std::string_view option);

} // namespace wrn::content
