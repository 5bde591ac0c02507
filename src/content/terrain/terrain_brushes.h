#pragma once

#include "content/install/installed_packs.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// The sculpt tool's brushes: a grey profile picture from the packs' terrain package says how strongly each
// corner under a dab moves, and the raise, lower and smooth operations give a corner's new height in steps.
namespace wrn::content {

struct BrushImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> values; // a weight 0..255 per pixel, rows from the top

    // The red byte of each pixel of a TGA picture of sides up to 256; nothing for no picture or an empty one.
    static std::optional<BrushImage> fromTga(std::span<const std::uint8_t> bytes);
};

// The corners a stamp may touch, ends included.
struct BrushWindow {
    std::int32_t minX = 0;
    std::int32_t minY = 0;
    std::int32_t maxX = 0;
    std::int32_t maxY = 0;
};

inline constexpr std::uint32_t kBrushProfileType = 0x856DDBAC;
inline constexpr std::uint32_t kBrushProfileGroup = 0x4B72DA28;
inline constexpr std::uint32_t kBrushMaxSide = 256;

// The profile picture of that number from the newest pack's "Terrain"/"terrain.package" that holds one.
std::optional<BrushImage> loadBrushProfile(const std::vector<Product>& products, std::uint32_t instance);

using BrushCorner = std::function<void(int x, int y, std::uint8_t weight)>;

// Lays the profile as a square of side `size` centred on the corner (cx, cy) and hands each corner under it,
// within the window, its weight: rows ascending, then columns ascending.
void stampBrush(const BrushImage& image, float size, int cx, int cy, BrushWindow window, const BrushCorner& corner);

// A corner's new height, snapped to the step; nothing when it stays as it is. A new height that is not finite
// (a strength of "inf" or "nan" in a script) is nothing too, so it never reaches the lot.
std::optional<float> raisedHeight(float height, std::uint8_t weight, float strength, float step);
std::optional<float> loweredHeight(float height, std::uint8_t weight, float strength, float step);
std::optional<float> smoothedHeight(int x, int y, float strength, float step,
                                    const std::function<float(int x, int y)>& heightAt);

} // namespace wrn::content
