/*
 * Prepares a frame's UI for the renderer: quads become sprites in window pixels, and the sprites
 * then decide which pending textures are uploaded first. spritesFromQuads therefore has to run
 * before takeUploads in a frame.
 */
#include "app/game/ui_sprites.h"

#include <cmath>
#include <cstdint>

namespace app {
namespace {

using wrn::ui::Quad;

// Floor, ceiling and rounding half away from zero, exact for every float and inlined (the library's are calls on
// this target): from 2^23 up a float is whole, and NaN falls through untouched.
constexpr float kWhole = 8388608.0f;

// Call it only behind the kWhole test: converting NaN or a float beyond the int32 range is
// undefined.
float truncated(float x) { return static_cast<float>(static_cast<std::int32_t>(x)); }

// Truncation moves negative values up, hence the step down: -1.5 truncates to -1 and becomes -2.
float floorOf(float x) {
    if (!(std::fabs(x) < kWhole)) return x;
    const float t = truncated(x);
    return t > x ? t - 1 : t;
}

float ceilOf(float x) {
    if (!(std::fabs(x) < kWhole)) return x;
    const float t = truncated(x);
    return t < x ? t + 1 : t;
}

float roundOf(float x) {
    if (!(std::fabs(x) < kWhole)) return x;
    const float t = truncated(x);
    const float rest = x - t; // exact below 2^23
    if (rest >= 0.5f) return t + 1;
    if (rest <= -0.5f) return t - 1;
    return t;
}

// One axis of a quad: its scaled edges snapped, the texture span following them.
void snapAxis(float& low, float& high, float& texLow, float& texHigh, bool roundLow, bool roundHigh) {
    // At scale 1.5 a seam at 3 lies at 4.5, and both neighbours round it to 5, so they meet
    // without gap or overlap. Off a seam, an axis from 1.5 to 4.5 widens to 1 and 5.
    const float snappedLow = roundLow ? roundOf(low) : floorOf(low);
    const float snappedHigh = roundHigh ? roundOf(high) : ceilOf(high);
    // An empty or reversed axis keeps its texture span, which also avoids dividing by zero.
    // Otherwise 1.5 to 4.5 with texture 0 to 0.75 gives 0.25 a pixel, and the span becomes -0.125
    // to 0.875.
    if (high > low) {
        const float perPixel = (texHigh - texLow) / (high - low);
        texLow += (snappedLow - low) * perPixel;
        texHigh += (snappedHigh - high) * perPixel;
    }
    low = snappedLow;
    high = snappedHigh;
}

void spriteOf(const Quad& quad, float scale, wrn::render::Sprite& sprite) {
    sprite.x0 = quad.left * scale;
    sprite.y0 = quad.top * scale;
    sprite.x1 = quad.right * scale;
    sprite.y1 = quad.bottom * scale;
    sprite.u0 = quad.texLeft;
    sprite.v0 = quad.texTop;
    sprite.u1 = quad.texRight;
    sprite.v1 = quad.texBottom;
    if (scale > 1) {
        snapAxis(sprite.x0, sprite.x1, sprite.u0, sprite.u1, quad.edges & Quad::kLeft, quad.edges & Quad::kRight);
        snapAxis(sprite.y0, sprite.y1, sprite.v0, sprite.v1, quad.edges & Quad::kTop, quad.edges & Quad::kBottom);
    }
    sprite.texture = quad.texture;
    sprite.red = quad.color[0];
    sprite.green = quad.color[1];
    sprite.blue = quad.color[2];
    sprite.alpha = quad.color[3];
}

bool hasPixels(const std::vector<wrn::tga::Pixels>& textures, int slot) {
    // The sign is tested first, because a negative slot cast to size_t would turn into a huge
    // index.
    return slot >= 0 && static_cast<std::size_t>(slot) < textures.size() &&
           textures[static_cast<std::size_t>(slot)].width > 0;
}

} // namespace

void spritesFromQuads(std::span<const Quad> quads, float scale, std::vector<wrn::render::Sprite>& sprites) {
    // Sprites kept from the last frame still hold their old values, so spriteOf has to assign
    // every field that can differ between quads.
    sprites.resize(quads.size());
    for (std::size_t i = 0; i < quads.size(); ++i)
        spriteOf(quads[i], scale, sprites[i]);
}

void takeUploads(std::set<int>& pending, std::span<const wrn::render::Sprite> sprites,
                 const std::vector<wrn::tga::Pixels>& textures, std::vector<int>& uploads) {
    // Cleared even when nothing is pending, or the last frame's uploads would be repeated.
    uploads.clear();
    if (pending.empty()) return;
    for (const wrn::render::Sprite& sprite : sprites) {
        auto at = pending.find(sprite.texture);
        if (at == pending.end()) continue;
        // Erasing at the first use keeps a texture shared by several sprites from being listed
        // twice.
        pending.erase(at);
        if (hasPixels(textures, sprite.texture)) uploads.push_back(sprite.texture);
    }
    // A slot without pixels uses up one of the spare turns too.
    for (std::size_t spare = 0; spare < kSpareUploads && !pending.empty(); ++spare) {
        const int slot = *pending.begin();
        pending.erase(pending.begin());
        if (hasPixels(textures, slot)) uploads.push_back(slot);
    }
}

} // namespace app
